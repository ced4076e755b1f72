// The pointer device's state and API. The OS thread's window procedure
// writes the current buttons and position; the engine thread latches and
// reads them. One lock guards the state; events are queued after it is let
// go, in the order the state changed.
#include "host/devices/input/pointer.h"
#include "host/devices/input/pointer_internal.h"

#include <atomic>
#include <mutex>

#include "host/core/api/device/device_api.h"
#include "host/core/callbacks/callbacks.h"
#include "host/core/config/config.h"
#include "host/core/error/error.h"
#include "host/core/surface/surface.h"
#include "host/core/system/state_blocks.h"
#include "host/core/system/subsystems.h"
#include "host/core/window/main_window.h"
#include "host/devices/input/keyboard.h"

std::atomic<qvoPointerSurfaceSizeFn> qvoPointerSurfaceSize{qvoPointerSurfaceSizeDefault};

namespace {

// State block 26.
struct PointerBlock {
  uint8_t latched[QVO_POINTER_BUTTON_COUNT];
  uint8_t current[QVO_POINTER_BUTTON_COUNT];
  int32_t latchedX, latchedY;
  int32_t currentX, currentY;
  uint8_t capToSurface;
  uint8_t latchedOnce;  // until the first update every move is latched at once
  uint8_t active;       // the handlers' view of the subsystem bit
};

std::mutex g_pointerLock;
PointerBlock g_pointer;
std::atomic<bool> g_pointerActive{false};  // read by the window procedure for every mouse message

// The platform's cursor display count: shown while 0 or more. It belongs
// to the process, not to the device, so it outlives a restart.
std::atomic<int32_t> g_cursorCount{0};

bool pointerActive() { return qvoSubsystemIsActive(QVO_SUBSYSTEM_POINTER); }

void pointerUnavailable() {
  qvoErrorRecord(QVO_DEVICE_POINTER, QVO_POINTER_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, nullptr);
}
void pointerParamError() { qvoErrorRecord(QVO_DEVICE_POINTER, QVO_POINTER_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr); }

// Events made while the lock is held, queued once it is let go. A release
// of every button makes the most: a move and a button event for each.
class PendingEvents {
 public:
  void motion(int32_t x, int32_t y) {
    if (count_ < kCapacity) events_[count_++] = {QVO_POINTER_CALLBACK_MOTION, {x, y, 0, 0}};
  }
  void button(int32_t button, int32_t pressed, int32_t x, int32_t y) {
    if (count_ < kCapacity) events_[count_++] = {QVO_POINTER_CALLBACK_BUTTON, {button, pressed, x, y}};
  }
  void queue() const {
    qvoErrorSuspendScope internal;
    for (int i = 0; i < count_; ++i) {
      const Event& e = events_[i];
      if (e.id == QVO_POINTER_CALLBACK_MOTION) {
        qvoPointerMotionEvent record{e.words[0], e.words[1]};
        qvoCallbacksQueue(QVO_DEVICE_POINTER, e.id, &record, sizeof record, 0, 0, nullptr, nullptr);
      } else {
        qvoPointerButtonEvent record{e.words[0], e.words[1], e.words[2], e.words[3]};
        qvoCallbacksQueue(QVO_DEVICE_POINTER, e.id, &record, sizeof record, 0, 0, nullptr, nullptr);
      }
    }
  }

 private:
  static constexpr int kCapacity = 2 * QVO_POINTER_BUTTON_COUNT;
  struct Event {
    int32_t id;
    int32_t words[4];
  };
  Event events_[kCapacity];
  int count_ = 0;
};

// What a move needs to know from outside the device, asked before the lock
// is taken: the surface size and the screen rotation.
struct Surroundings {
  bool sized = false;
  int32_t width = 0, height = 0;
  int32_t rotation = 0;
};

Surroundings surroundings() {
  Surroundings s;
  qvoErrorSuspendScope internal;
  const qvoPointerSurfaceSizeFn source = qvoPointerSurfaceSize.load();
  s.sized = source && source(&s.width, &s.height) && s.width > 0 && s.height > 0;
  s.rotation = qvoDeviceGetScreenRotation() & 3;
  return s;
}

// The message's 16-bit words are signed: a captured mouse left of or above
// the window has a negative position, which reads as 0 rather than 65535.
int32_t clientCoordinate(int32_t word) {
  const int32_t value = word >= 0x8000 && word <= 0xFFFF ? word - 0x10000 : word;
  return value < 0 ? 0 : value;
}

// ---- the steps of a move (lock held) ------------------------------------------------------------

void setPosition(int32_t x, int32_t y, PendingEvents& events) {
  if (x == -1) x = g_pointer.currentX;
  if (y == -1) y = g_pointer.currentY;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  if (x == g_pointer.currentX && y == g_pointer.currentY) return;
  g_pointer.currentX = x;
  g_pointer.currentY = y;
  if (!g_pointer.latchedOnce) {
    g_pointer.latchedX = x;
    g_pointer.latchedY = y;
  }
  events.motion(x, y);
}

void move(int32_t x, int32_t y, const Surroundings& s, PendingEvents& events) {
  if (g_pointer.capToSurface && s.sized) {
    if (x >= s.width) x = s.width - 1;
    if (y >= s.height) y = s.height - 1;
  }
  const int32_t w = s.width, h = s.height;
  int32_t rx = x, ry = y;
  switch (s.rotation) {
    case 1: rx = y, ry = w - 1 - x; break;
    case 2: rx = w - 1 - x, ry = h - 1 - y; break;
    case 3: rx = h - 1 - y, ry = x; break;
    default: break;
  }
  setPosition(rx, ry, events);
}

void showCursorStep(bool show) {
  const int32_t count = g_cursorCount.fetch_add(show ? 1 : -1) + (show ? 1 : -1);
  qvoWindowShowCursor(count >= 0);
}

}  // namespace

// ---- the subsystem ----------------------------------------------------------------------------

int qvoPointerInit() {
  bool cap;
  {
    qvoErrorSuspendScope internal;
    cap = qvoSettingGetBoolDefault("PointCapTouchArea", false);
  }
  std::lock_guard<std::mutex> hold(g_pointerLock);
  qvoStateBlockInit(QVO_STATE_BLOCK_POINTER, &g_pointer, sizeof g_pointer);
  g_pointer.capToSurface = cap ? 1 : 0;
  g_pointer.active = 1;
  g_pointerActive.store(true);
  return 0;
}

int qvoPointerTerminate() {
  {
    qvoErrorSuspendScope internal;
    qvoCallbacksUnRegisterDevice(QVO_DEVICE_POINTER, 0);
  }
  std::lock_guard<std::mutex> hold(g_pointerLock);
  g_pointerActive.store(false);
  qvoStateBlockRelease(QVO_STATE_BLOCK_POINTER, &g_pointer, sizeof g_pointer);
  return 0;
}

// ---- fed by the window procedure ----------------------------------------------------------------

bool qvoPointerMouseEnabled() { return g_pointerActive.load(); }

void qvoPointerOnMotion(int32_t x, int32_t y) {
  const Surroundings s = surroundings();
  PendingEvents events;
  {
    std::lock_guard<std::mutex> hold(g_pointerLock);
    if (!g_pointer.active) return;
    move(clientCoordinate(x), clientCoordinate(y), s, events);
  }
  events.queue();
}

void qvoPointerOnButton(int32_t button, int32_t down, int32_t x, int32_t y) {
  if (button < 0 || button >= QVO_POINTER_BUTTON_COUNT) return;
  const bool positioned = x != -1 && y != -1;
  const Surroundings s = positioned ? surroundings() : Surroundings{};
  PendingEvents events;
  {
    std::lock_guard<std::mutex> hold(g_pointerLock);
    if (!g_pointer.active) return;
    if (positioned) move(clientCoordinate(x), clientCoordinate(y), s, events);
    uint8_t& state = g_pointer.current[button];
    const bool wheel = button >= QVO_POINTER_BUTTON_WHEEL_UP;
    // A held button's second press is nothing; a wheel step always is one.
    const bool repeat = down && (state & QVO_INPUT_DOWN) && !wheel;
    if (!repeat) {
      if (down)
        state |= QVO_INPUT_DOWN | QVO_INPUT_PRESSED;
      else
        state = uint8_t((state & ~QVO_INPUT_DOWN) | QVO_INPUT_RELEASED);
      events.button(button, down ? 1 : 0, g_pointer.currentX, g_pointer.currentY);
    }
  }
  events.queue();
}

void qvoPointerReleaseAll() {
  const Surroundings s = surroundings();
  PendingEvents events;
  {
    std::lock_guard<std::mutex> hold(g_pointerLock);
    if (!g_pointer.active) return;
    for (int32_t button = 0; button < QVO_POINTER_BUTTON_COUNT; ++button) {
      if (!(g_pointer.latched[button] & QVO_INPUT_DOWN)) continue;
      move(0, 0, s, events);
      g_pointer.current[button] = uint8_t((g_pointer.current[button] & ~QVO_INPUT_DOWN) | QVO_INPUT_RELEASED);
      events.button(button, 0, g_pointer.currentX, g_pointer.currentY);
    }
  }
  events.queue();
}

// ---- API ------------------------------------------------------------------------------------------

int32_t qvoPointerUpdate() {
  if (!pointerActive()) return 1;
  std::lock_guard<std::mutex> hold(g_pointerLock);
  g_pointer.latchedX = g_pointer.currentX;
  g_pointer.latchedY = g_pointer.currentY;
  for (int32_t button = 0; button < QVO_POINTER_BUTTON_COUNT; ++button) {
    g_pointer.latched[button] = g_pointer.current[button];
    g_pointer.current[button] &= QVO_INPUT_DOWN;
  }
  g_pointer.latchedOnce = 1;
  return 0;
}

int32_t qvoPointerGetState(int32_t button) {
  if (!pointerActive()) return 0;
  if (button < 0 || button >= QVO_POINTER_BUTTON_COUNT) return QVO_POINTER_NO_SUCH_BUTTON;
  std::lock_guard<std::mutex> hold(g_pointerLock);
  return g_pointer.latched[button];
}

int32_t qvoPointerGetTouchState(int32_t touchId) {
  if (!pointerActive()) return 0;
  if (touchId != 0) return QVO_POINTER_NO_SUCH_BUTTON;
  std::lock_guard<std::mutex> hold(g_pointerLock);
  return g_pointer.latched[QVO_POINTER_BUTTON_LEFT];
}

int32_t qvoPointerGetX() { return qvoPointerGetTouchX(0); }
int32_t qvoPointerGetY() { return qvoPointerGetTouchY(0); }

int32_t qvoPointerGetTouchX(int32_t touchId) {
  if (!pointerActive()) {
    pointerUnavailable();
    return 0;
  }
  if (touchId != 0) return 0;
  std::lock_guard<std::mutex> hold(g_pointerLock);
  return g_pointer.latchedX;
}

int32_t qvoPointerGetTouchY(int32_t touchId) {
  if (!pointerActive()) {
    pointerUnavailable();
    return 0;
  }
  if (touchId != 0) return 0;
  std::lock_guard<std::mutex> hold(g_pointerLock);
  return g_pointer.latchedY;
}

int32_t qvoPointerGetInt(int32_t property) {
  switch (property) {
    case QVO_POINTER_AVAILABLE: return pointerActive() ? 1 : 0;
    case QVO_POINTER_CURSOR: return g_cursorCount.load() >= 0 ? 1 : 0;
    case 2:
    case 3: return 1;
    case QVO_POINTER_MULTI_TOUCH_AVAILABLE: return 0;
    default: break;
  }
  pointerParamError();
  return -1;
}

int32_t qvoPointerSetInt(int32_t property, int32_t value) {
  if (property != QVO_POINTER_CURSOR) {
    pointerParamError();
    return 1;
  }
  // Steps nest as the platform's display count does: two hides need two shows.
  showCursorStep(value == 0);
  return 0;
}

int32_t qvoPointerRegister(int32_t id, qvoCallback function, void* userData) {
  return qvoCallbacksRegister(QVO_DEVICE_POINTER, QVO_POINTER_CALLBACK_IDS, id, function, userData, 0);
}

int32_t qvoPointerUnRegister(int32_t id, qvoCallback function) {
  return qvoCallbacksUnRegister(QVO_DEVICE_POINTER, QVO_POINTER_CALLBACK_IDS, id, qvoCallbackAddress(function), 0);
}

// ---- the surface size --------------------------------------------------------------------------

// The device size: the surface window's client size, before any rotation
// of the application's image. The surface rebuilds it on the OS thread,
// where the window procedure asks.
bool qvoPointerSurfaceSizeDefault(int32_t* width, int32_t* height) {
  *width = qvoSurfaceGetInt(QVO_SURFACE_PROP_DEVICE_WIDTH);
  *height = qvoSurfaceGetInt(QVO_SURFACE_PROP_DEVICE_HEIGHT);
  return *width > 0 && *height > 0;
}
