#include "host/stand_in/win_api/win_api_ext.h"

#include "host/core/error/identity.h"
#include "host/core/ext/ext_kit.h"
#include "host/core/window/fullscreen.h"
#include "host/core/window/main_window.h"

namespace {

// The full-screen size the game chose in this process (slot 4); forgotten
// when the extension stops.
struct ChosenSize {
  bool set = false;
  int32_t width = 0;
  int32_t height = 0;
};
ChosenSize g_chosen;

// The desktop is the fall-back full-screen size while it lies in the range
// the game accepts; else a size every display offers.
constexpr qvoDesktopSize kFallbackMin{640, 480};
constexpr qvoDesktopSize kFallbackMax{2048, 1536};
constexpr qvoDesktopSize kFallbackDefault{1024, 768};

int32_t doesNothing() { return 0; }

int32_t storeFullscreenSize(int32_t width, int32_t height, int32_t fullscreen) {
  if (fullscreen) g_chosen = {true, width, height};
  return 0;
}

qvoDesktopSize clientSize() {
  qvoDesktopSize size{0, 0};
  if (qvoWindowGetClientSize(qvoWindowGetMain(), &size.width, &size.height) != 0) return {0, 0};
  return size;
}
int32_t windowWidth() { return clientSize().width; }
int32_t windowHeight() { return clientSize().height; }

qvoDesktopSize fullscreenSize() {
  if (g_chosen.set) return {g_chosen.width, g_chosen.height};
  const qvoDisplayMode stored = qvoWindowGetStoredMode();
  return {stored.width, stored.height};
}
int32_t fullscreenWidth() { return fullscreenSize().width; }
int32_t fullscreenHeight() { return fullscreenSize().height; }

qvoDesktopSize fallbackSize() {
  const qvoDesktopSize desktop = qvoDesktopGetSize();
  const bool fits = desktop.width >= kFallbackMin.width && desktop.width <= kFallbackMax.width &&
                    desktop.height >= kFallbackMin.height && desktop.height <= kFallbackMax.height;
  return fits ? desktop : kFallbackDefault;
}
int32_t fallbackWidth() { return fallbackSize().width; }
int32_t fallbackHeight() { return fallbackSize().height; }

// The main window's client area in the middle of the desktop, as the
// window opens.
int32_t centreWindow() {
  const qvoDesktopSize desktop = qvoDesktopGetSize();
  const qvoDesktopSize client = clientSize();
  return qvoWindowMove(qvoWindowGetMain(), desktop.width / 2 - client.width / 2,
                       desktop.height / 2 - client.height / 2);
}

// A full-screen game leaves full screen first, as the window extension's
// minimise does; it enters it again when it comes back.
int32_t minimiseMain(int32_t minimise) {
  if (!minimise) return 0;
  if (qvoWindowGetFullscreenWindow()) qvoWindowSetFullscreen(nullptr, 0);
  return qvoWindowMinimise(qvoWindowGetMain());
}

void winApiTerminate() { g_chosen = {}; }

}  // namespace

const qvoExtFunction qvoWinApiFunctions[QVO_WIN_API_FUNCTION_COUNT] = {
    qvoExtEntry(doesNothing), qvoExtEntry(doesNothing), qvoExtEntry(doesNothing), qvoExtEntry(doesNothing),
    qvoExtEntry(storeFullscreenSize),
    qvoExtEntry(windowWidth),     qvoExtEntry(windowHeight),
    qvoExtEntry(fullscreenWidth), qvoExtEntry(fullscreenHeight),
    qvoExtEntry(fallbackWidth),   qvoExtEntry(fallbackHeight),
    qvoExtEntry(centreWindow),    qvoExtEntry(minimiseMain),
};

const qvoExtBuiltin qvoWinApiExtension = {
    QVO_WIN_API_EXT_NAME, nullptr, qvoWinApiFunctions, sizeof qvoWinApiFunctions, nullptr, nullptr, winApiTerminate, 0};
