// The X11 connection EGL draws through: its own, so that the library's
// requests from the engine thread never mix with SDL's on the OS thread
// (Xlib was made thread-safe before SDL started). Its loss ends the run in
// order, as the window system's does.
#include <X11/Xlib.h>

#include <mutex>

#include "host/devices/gl/gl_device.h"
#include "host/stand_in/sdl_window/x11_connection_loss.h"

namespace {
// Kept for the life of the process: EGL displays made on it outlive
// eglTerminate.
Display* g_display = nullptr;
std::once_flag g_opened;
}  // namespace

void* qvoGLNativeDisplay_platform() {
  std::call_once(g_opened, [] {
    g_display = XOpenDisplay(nullptr);
    qvoX11LossWatch(g_display);
  });
  return g_display;
}

bool qvoGLNativeDisplayLost_platform() {
  // Mesa's X11 swap meets a connection that failed with a request size of
  // 0 and loops for ever: it must not start on a server that has gone.
  return qvoX11LossSeen() || qvoX11ConnectionClosed(g_display);
}
