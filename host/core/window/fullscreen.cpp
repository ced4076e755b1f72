// Fullscreen requests and switches, the display modes they choose from,
// and activation.
#include "host/core/window/fullscreen.h"

#include <algorithm>

#include "host/core/device/device_core.h"
#include "host/core/error/error.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/window/main_window.h"
#include "host/core/window/window_ext.h"
#include "host/core/window/window_hooks.h"
#include "host/core/window/window_platform.h"
#include "host/core/window/window_state.h"

namespace {

// Bounds the modes read from the display hook; listModes and its callers use stack arrays of this
// size.
constexpr int kMaxModes = 256;

qvoWindowState& state() { return qvoWindowStateGet(); }
const qvoWindowHooks& hooks() { return qvoWindowHooksGet(); }

bool inFullscreen() { return state().fullscreen.load() != nullptr; }

// The modes of the primary display at its current refresh rate; -1 when
// the display cannot be read.
int listModes(qvoDisplayMode* out, int capacity) {
  // The current mode supplies the refresh rate every kept mode must have; each kept mode is
  // rewritten as 32 bits per pixel, and listing stops at capacity.
  qvoDisplayMode current;
  if (hooks().displayCurrent(&current) != 0) return -1;
  qvoDisplayMode all[kMaxModes];
  const int available = hooks().displayModes(all, kMaxModes);
  if (available < 0) return -1;
  int count = 0;
  for (int i = 0; i < available && count < capacity; ++i) {
    if (all[i].refreshRate != current.refreshRate) continue;
    out[count++] = {all[i].width, all[i].height, 32, all[i].refreshRate, 0};
  }
  return count;
}

// A registered application thread and a ready GL are both needed to switch at once; otherwise the
// request waits for the next buffer swap.
bool applyNowPossible() { return qvoThreadGetCurrent() != nullptr && hooks().glIsReady(); }

}  // namespace

bool qvoWindowIsFullscreenPending() { return state().pending.load() != QVO_SWITCH_NONE; }
bool qvoWindowIsFullscreenOnly() { return state().fullscreenOnly.load(); }
qvoWindow qvoWindowGetFullscreenWindow() { return state().fullscreen.load(); }
qvoDisplayMode qvoWindowGetStoredMode() { return state().storedMode; }
void qvoWindowSetStoredMode(const qvoDisplayMode& mode) { state().storedMode = mode; }
void qvoWindowSetFullscreenOnly(bool only) { state().fullscreenOnly.store(only); }

void qvoWindowRequestToggle() { state().toggleRequested.store(true); }
// exchange reads and clears in one atomic step, so one request is taken once.
bool qvoWindowTakeToggleRequest() { return state().toggleRequested.exchange(false); }

int32_t qvoWindowDisplayRefreshRate() {
  qvoDisplayMode current;
  return hooks().displayCurrent(&current) == 0 ? current.refreshRate : 0;
}

int qvoWindowGetDisplayModes(qvoDisplayMode* list, int32_t* count) {
  if (!count) return 1;
  qvoDisplayMode modes[kMaxModes];
  const int listed = listModes(modes, kMaxModes);
  if (listed < 0) return 1;
  if (!list) {
    *count = listed;
    return 0;
  }
  // A negative count copies nothing; count 5 with 3 listed copies 3 and sets count to 3.
  const int copied = std::max(0, std::min(*count, listed));
  std::copy(modes, modes + copied, list);
  *count = copied;
  return 0;
}

bool qvoWindowIsDisplayModeValid(const qvoDisplayMode& mode) {
  qvoDisplayMode modes[kMaxModes];
  const int listed = listModes(modes, kMaxModes);
  // When the display cannot be read, listed is -1 and no mode is valid.
  for (int i = 0; i < listed; ++i) {
    if (modes[i].width != mode.width || modes[i].height != mode.height) continue;
    // Every listed mode has the current refresh rate, so a nonzero rate only matches that one.
    if (mode.refreshRate == 0 || modes[i].refreshRate == mode.refreshRate) return true;
  }
  return false;
}

int qvoWindowSetFullscreen(const qvoDisplayMode* mode, int32_t notify) {
  qvoWindowState& s = state();
  // One switch at a time: a pending switch rejects new requests.
  if (s.pending.load() != QVO_SWITCH_NONE) return 1;
  if (mode) {
    // Changing mode while fullscreen first leaves fullscreen at once, which needs an application
    // thread; a nonzero result is passed back.
    if (inFullscreen()) {
      if (!qvoThreadGetCurrent()) return 1;
      s.notifyAfterSwitch.store(false);
      s.pending.store(QVO_SWITCH_TO_WINDOWED);
      if (const int left = qvoWindowApplyFullscreen(); left != 0) return left;
    }
    if (!qvoWindowIsDisplayModeValid(*mode)) {
      qvoErrorRecord(QVO_WINDOW_EXT_ID, QVO_ERR_PARAM, QVO_SEVERITY_CALLER,
                     "qvoWindowSetFullscreen was passed an invalid display mode (%d x %d, %d Hz, %d bpp)", mode->width,
                     mode->height, mode->refreshRate, mode->bitsPerPixel);
      return 1;
    }
    if (notify) return 1;
  } else if (!inFullscreen()) {
    return 0;
  }
  if (!hooks().glIsEs2Flavour()) return 1;
  s.notifyAfterSwitch.store(notify != 0);
  // A windowed request keeps the stored mode for a later toggle back.
  if (mode) s.storedMode = *mode;
  s.pending.store(mode ? QVO_SWITCH_TO_FULLSCREEN : QVO_SWITCH_TO_WINDOWED);
  // Returns 0 with the request still pending when it cannot be applied now.
  return applyNowPossible() ? qvoWindowApplyFullscreen() : 0;
}

void qvoWindowToggleFullscreen() {
  qvoWindowState& s = state();
  if (s.pending.load() != QVO_SWITCH_NONE) return;
  if (!inFullscreen()) {
    // Enters fullscreen through qvoWindowSetFullscreen with the stored mode and no notify.
    const qvoDisplayMode stored = s.storedMode;
    qvoWindowSetFullscreen(&stored, 0);
    return;
  }
  if (!hooks().glIsEs2Flavour()) return;
  s.notifyAfterSwitch.store(false);
  s.pending.store(QVO_SWITCH_TO_WINDOWED);
  if (applyNowPossible()) qvoWindowApplyFullscreen();
}

int qvoWindowApplyFullscreen() {
  qvoWindowState& s = state();
  if (!qvoThreadGetCurrent()) return 1;
  const uint8_t pending = s.pending.load();
  if (pending == QVO_SWITCH_NONE) return 1;
  int32_t result;
  if (pending == QVO_SWITCH_TO_FULLSCREEN) {
    const qvoDisplayMode stored = s.storedMode;
    result = hooks().glSwitchFullscreen(&stored);
    if (result == 0) {
      // This window is what inFullscreen and qvoWindowGetFullscreenWindow report.
      s.fullscreen.store(hooks().glWindow());
      hooks().notify(QVO_WINDOW_FULLSCREEN_ENTERED);
    }
  } else {
    result = hooks().glSwitchFullscreen(nullptr);
    if (result == 0) {
      s.fullscreen.store(nullptr);
      hooks().notify(QVO_WINDOW_FULLSCREEN_LEFT);
    }
  }
  // Cleared on failure too, so a failed switch is not retried at the next swap.
  s.pending.store(QVO_SWITCH_NONE);
  if (result != 0) return result;
  // Follow-up work goes to the OS thread: qvoWindowActivate(false) when notify was asked for, else
  // raising the main window, captured by value.
  if (s.notifyAfterSwitch.exchange(false)) {
    qvoOSThreadInvoke([] { qvoWindowActivate(false); });
  } else {
    const qvoWindow main = s.main.load();
    qvoOSThreadInvoke([main] { return qvoWindowRaise_platform(main); });
  }
  return 0;
}

void qvoWindowActivate(bool active) {
  // Activation changes are ignored while fullscreen.
  if (inFullscreen()) return;
  if (!active) {
    hooks().notify(QVO_WINDOW_APP_DEACTIVATED);
    return;
  }
  // A paused engine is asked to resume before the activated notification goes out.
  if (qvoEngineState() == QVO_ENGINE_PAUSED) hooks().deviceRequestResume(false);
  hooks().notify(QVO_WINDOW_APP_ACTIVATED);
}
