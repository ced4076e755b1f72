// The X11 connection EGL draws through: its own, so that the library's
// requests from the engine thread never mix with SDL's on the OS thread
// (Xlib is made thread-safe before either starts). Its loss ends the run
// in order, as the window system's does.
#include <X11/Xlib.h>
#include <sys/socket.h>

#include <mutex>

#include "host/devices/gl/gl_device.h"
#include "host/stand_in/sdl_window/sdl_video_driver.h"
#include "host/stand_in/sdl_window/x11_connection_loss.h"

namespace {
// Kept for the life of the process: EGL displays made on it outlive
// eglTerminate.
Display* g_display = nullptr;
std::once_flag g_opened;

// A software renderer's swap sends the whole picture as one image request.
// With the socket's default send buffer (about 200 KB) that request goes
// out in small pieces, each waiting for the server to read the last, which
// made the swap of a 1024 x 768 frame take about 4 ms; a buffer that holds
// a screenful lets the swap hand the picture over at once (the system's
// limit on send buffers still applies).
void holdAScreenful(Display* display) {
  const int screen = DefaultScreen(display);
  const int bytes = DisplayWidth(display, screen) * DisplayHeight(display, screen) * 4;
  int current = 0;
  socklen_t size = sizeof current;
  const int socket = ConnectionNumber(display);
  if (getsockopt(socket, SOL_SOCKET, SO_SNDBUF, &current, &size) == 0 && current < bytes)
    setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
}

}  // namespace

void* qvoGLNativeDisplay_platform() {
  std::call_once(g_opened, [] {
    g_display = XOpenDisplay(nullptr);
    qvoX11LossWatch(g_display);
    if (g_display) holdAScreenful(g_display);
  });
  return g_display;
}

bool qvoGLNativeDisplayLost_platform() {
  // Mesa's X11 swap meets a connection that failed with a request size of
  // 0 and loops for ever: it must not start on a server that has gone.
  return qvoX11LossSeen() || qvoX11ConnectionClosed(g_display);
}

void qvoGLNativeAwaitServer_platform() {
  // A round trip: the answer comes after every request sent before it.
  if (g_display && !qvoGLNativeDisplayLost_platform()) XSync(g_display, False);
}

void* (*qvoGLWarmUpDisplaySource_platform())() {
  // On X11 the GL window is an X11 window drawn through this connection;
  // on another driver the game's display is the library's default, which
  // is not started ahead.
  if (!qvoSdlVideoTriesX11()) return nullptr;
  // Before the first Xlib call of any thread: the warm-up's thread opens
  // this connection while the OS thread opens SDL's.
  XInitThreads();
  return qvoGLNativeDisplay_platform;
}
