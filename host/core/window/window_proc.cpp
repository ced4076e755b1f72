// The main window's procedure, on the OS thread: input to the keyboard and
// pointer devices, closing to a quit request, activation, sizing, the
// fullscreen toggle, and the host's own messages.
#include "common/cp1251/cp1251.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/window/fullscreen.h"
#include "host/core/window/main_window.h"
#include "host/core/window/window_hooks.h"
#include "host/core/window/window_platform.h"
#include "host/core/window/window_state.h"

namespace {

enum PointerButton : int32_t {
  BUTTON_LEFT = 0,
  BUTTON_RIGHT = 1,
  BUTTON_MIDDLE = 2,
  BUTTON_WHEEL_UP = 3,
  BUTTON_WHEEL_DOWN = 4,
};

struct MouseButtonMessage {
  uint32_t message;
  int32_t button;
  bool down;
};

constexpr MouseButtonMessage kMouseButtons[] = {
    {QVO_WM_LBUTTONDOWN, BUTTON_LEFT, true},    {QVO_WM_LBUTTONUP, BUTTON_LEFT, false},
    {QVO_WM_RBUTTONDOWN, BUTTON_RIGHT, true},   {QVO_WM_RBUTTONUP, BUTTON_RIGHT, false},
    {QVO_WM_MBUTTONDOWN, BUTTON_MIDDLE, true},  {QVO_WM_MBUTTONUP, BUTTON_MIDDLE, false},
};

// The mouse router: true when it consumed the message. The window system
// reports the pointer leaving a window by itself, so a button press needs
// no request to be told.
bool routeMouse(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  const qvoWindowHooks& hooks = qvoWindowHooksGet();
  if (message == QVO_WM_MOUSELEAVE) {
    hooks.pointerReleaseAll();
    return false;
  }
  if (!hooks.pointerMouseEnabled()) return false;
  if (message == QVO_WM_MOUSEMOVE) {
    hooks.pointerOnMotion(qvoLowWord(lParam), qvoHighWord(lParam));
    return true;
  }
  if (message == QVO_WM_MOUSEWHEEL) {
    const int32_t button = qvoSignedHighWord(wParam) > 0 ? BUTTON_WHEEL_UP : BUTTON_WHEEL_DOWN;
    hooks.pointerOnButton(button, 1, -1, -1);
    hooks.pointerOnButton(button, 0, -1, -1);
    return true;
  }
  for (const MouseButtonMessage& row : kMouseButtons) {
    if (row.message != message) continue;
    hooks.pointerOnButton(row.button, row.down ? 1 : 0, qvoLowWord(lParam), qvoHighWord(lParam));
    return true;
  }
  return false;
}

void onSize(uintptr_t kind, intptr_t lParam) {
  if (kind != QVO_SIZE_RESTORED && kind != QVO_SIZE_MAXIMIZED) return;
  qvoWindowState& state = qvoWindowStateGet();
  // Restored from the taskbar: a fullscreen-only game goes back to fullscreen.
  if (state.firstSizeSeen.load() && state.fullscreenOnly.load()) qvoWindowToggleFullscreen();
  state.firstSizeSeen.store(true);
  qvoWindow children[QVO_WINDOW_MAX_CHILDREN];
  const int count = qvoWindowChildren_platform(state.main.load(), children, QVO_WINDOW_MAX_CHILDREN);
  for (int i = 0; i < count; ++i)
    qvoWindowSetChildBounds_platform(children[i], 0, 0, qvoLowWord(lParam), qvoHighWord(lParam));
}

void onKey(uintptr_t virtualKey, intptr_t flags, bool down) {
  const qvoWindowHooks& hooks = qvoWindowHooksGet();
  const uint32_t refined = hooks.keyboardTranslateVirtualKey(uint32_t(virtualKey), uint32_t(flags));
  hooks.keyboardOnVirtualKey(refined, down ? 1 : 0);
}

void onMinMaxInfo(intptr_t lParam) {
  auto* info = reinterpret_cast<qvoMinMaxInfo*>(lParam);
  if (!info) return;
  // A client area of 1 x 1.
  int32_t frameWidth = 0, frameHeight = 0;
  qvoWindowFrameSize_platform(qvoWindowStateGet().mainStyle.load(), &frameWidth, &frameHeight);
  info->minTrackSize[0] = frameWidth + 1;
  info->minTrackSize[1] = frameHeight + 1;
}

}  // namespace

intptr_t qvoMainWndProc(qvoWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  const qvoWindowHooks& hooks = qvoWindowHooksGet();
  if (hooks.cameraCommandFilter(window, message, wParam, lParam)) return 0;
  if (routeMouse(message, wParam, lParam)) return 0;

  switch (message) {
    case QVO_WM_CREATE:
    case QVO_WM_MOVE:
    case QVO_WM_ERASEBKGND:
    case QVO_WM_EXITSIZEMOVE:
    case QVO_WM_PAINT:  // nothing to paint: the children fill the client area
      return 0;
    case QVO_WM_SIZE:
      onSize(wParam, lParam);
      return 0;
    case QVO_WM_SETFOCUS:
    case QVO_WM_KILLFOCUS:
      hooks.keyboardReset(1);
      hooks.pointerReleaseAll();
      return 0;
    case QVO_WM_CLOSE:
      // The window stays; the game decides when to end.
      hooks.deviceRequestQuit();
      return 0;
    case QVO_WM_ACTIVATEAPP:
      qvoWindowActivate(wParam != 0);
      break;
    case QVO_WM_GETMINMAXINFO:
      onMinMaxInfo(lParam);
      break;
    case QVO_WM_KEYDOWN:
    case QVO_WM_SYSKEYDOWN:
      onKey(wParam, lParam, true);
      break;
    case QVO_WM_KEYUP:
    case QVO_WM_SYSKEYUP:
      onKey(wParam, lParam, false);
      break;
    case QVO_WM_CHAR: {
      // The main window is an ANSI window of the Windows-1251 page: the
      // window system's UTF-16 units reach the keyboard as that page's
      // bytes, and a character the page lacks is not sent.
      const int32_t character = qvoCp1251FromUnicode(uint32_t(wParam));
      if (character < 0) return 0;
      for (intptr_t repeat = lParam & 0xFF; repeat > 0; --repeat) hooks.keyboardOnChar(uint32_t(character));
      return 0;
    }
    case QVO_WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == QVO_SC_KEYMENU && lParam == 13 && qvoWindowStateGet().allowAltEnter.load())
        qvoWindowToggleFullscreen();
      break;
    case QVO_WM_APP_SUSPEND_RESUME:
      hooks.deviceRequestPause(true);
      hooks.deviceRequestResume(true);
      break;
    case QVO_WM_APP_MINIMISE:
      qvoWindowMinimise(window);
      break;
    case QVO_WM_SOCKET_NOTIFY:
      qvoThreadWake(nullptr);
      break;
    case QVO_WM_MEDIA_EVENT:
      if (lParam) hooks.mediaDeviceEvent(reinterpret_cast<void*>(lParam));
      break;
    default:
      break;
  }
  return qvoWindowDefaultProc(window, message, wParam, lParam);
}
