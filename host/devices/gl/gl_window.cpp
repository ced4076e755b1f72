// The GL window: a hidden child filling the main window's client area until
// eglInitialize shows it, and while in full screen a top-level popup of the
// mode's size standing in for it. Windows are made and destroyed on the OS
// thread; the full-screen switches run on the application thread inside
// its buffer swap.
#include <atomic>

#include "host/core/error/identity.h"
#include "host/core/surface/surface.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/util/qvo_string.h"
#include "host/core/window/fullscreen.h"
#include "host/core/window/main_window.h"
#include "host/core/window/window_platform.h"
#include "host/devices/gl/gl_device.h"

namespace {

constexpr uint32_t kClipChildren = 0x02000000u;

qvoGLWindowState g_window;
// Written by the window procedure on the OS thread, taken by the swap.
std::atomic<bool> g_resized{false};

void mainCaption(char* out, size_t size) {
  qvoMainWindowLayout layout;
  qvoWindowMainLayout(qvoDesktopGetSize(), &layout);
  qvoStrLCopy(out, layout.caption, size);
}

void resizeSurfaceWindow(int32_t width, int32_t height) {
  if (const qvoWindow surface = qvoSurfaceGetWindow()) qvoWindowResizeClient(surface, width, height);
}

int32_t enterFullscreen(const qvoDisplayMode& mode) {
  qvoGLWindowState& w = g_window;
  const qvoWindow main = qvoWindowGetMain();
  w.wasMaximised = qvoOSThreadInvoke([main] { return qvoWindowIsMaximised_platform(main) ? 1 : 0; }) != 0;
  qvoWindowShow(main, false);
  char title[1025];
  mainCaption(title, sizeof title);
  const qvoWindow popup = qvoWindowCreate(QVO_GL_WINDOW_CLASS, title, QVO_WS_POPUP | QVO_WS_VISIBLE, 0, 0, mode.width,
                                          mode.height, nullptr, nullptr, nullptr, nullptr);
  if (!popup) {
    // Nothing changed for the game: the windowed GL window stays.
    qvoWindowShow(main, true);
    return 1;
  }
  const qvoDisplayMode wanted = mode;
  qvoOSThreadInvoke([popup, wanted] { return qvoWindowSetFullscreen_platform(popup, &wanted); });
  w.windowed = w.window;
  w.window = popup;
  resizeSurfaceWindow(mode.width, mode.height);
  // The new window is in place: the game rebuilds its surface on it.
  qvoGLSendSuspendResume();
  return 0;
}

int32_t leaveFullscreen() {
  qvoGLWindowState& w = g_window;
  if (!w.windowed) return 1;
  const qvoWindow popup = w.window;
  w.window = w.windowed;
  w.windowed = nullptr;
  // Sent while the popup still exists: the game lets go of its surface on
  // it before it goes.
  qvoGLSendSuspendResume();
  qvoWindowDestroy(popup);
  const qvoWindow main = qvoWindowGetMain();
  if (!qvoWindowIsFullscreenOnly()) {
    qvoWindowShow(main, true);
    if (w.wasMaximised) qvoOSThreadInvoke([main] { return qvoWindowMaximise_platform(main); });
  }
  int32_t width = 0, height = 0;
  if (qvoWindowGetClientSize(main, &width, &height) == 0) resizeSurfaceWindow(width, height);
  g_resized.store(true);
  if (qvoWindowIsFullscreenOnly()) qvoWindowPostMessage(main, QVO_WM_APP_MINIMISE, 0, 0);
  return 0;
}

}  // namespace

qvoGLWindowState& qvoGLWindowStateGet() { return g_window; }
qvoWindow qvoGLGetWindow() { return g_window.window; }
bool qvoGLTakeResizedFlag() { return g_resized.exchange(false); }

int qvoGLCreateWindow() {
  if (g_window.window) return 1;
  if (qvoWindowRegisterClass(QVO_GL_WINDOW_CLASS, qvoGLWndProc) != 0) return 1;
  const qvoWindow main = qvoWindowGetMain();
  int32_t width = 0, height = 0;
  if (!main || qvoWindowGetClientSize(main, &width, &height) != 0) return 1;
  char title[1025];
  mainCaption(title, sizeof title);
  g_window.window = qvoWindowCreate(QVO_GL_WINDOW_CLASS, title, QVO_WS_CHILD | kClipChildren, 0, 0, width, height,
                                    main, nullptr, nullptr, nullptr);
  return g_window.window ? 0 : 1;
}

int32_t qvoGLSetFullscreen(const qvoDisplayMode* mode) {
  if (!qvoThreadGetCurrent()) return 1;
  return mode ? enterFullscreen(*mode) : leaveFullscreen();
}

intptr_t qvoGLWndProc(qvoWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (qvoWindowIsChildInput(message)) return qvoMainWndProc(window, message, wParam, lParam);
  switch (message) {
    case QVO_WM_SIZE:
      g_resized.store(true);
      break;
    case QVO_WM_ACTIVATEAPP:
      // Only the popup is a top-level window: losing the focus in full
      // screen goes back to a window at the next buffer swap.
      if (wParam == 0 && !qvoWindowIsFullscreenPending()) qvoWindowSetFullscreen(nullptr, 1);
      break;
    default:
      break;
  }
  return qvoWindowDefaultProc(window, message, wParam, lParam);
}
