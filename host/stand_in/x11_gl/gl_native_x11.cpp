// The X11 connection EGL draws through: its own, so that the library's
// requests from the engine thread never mix with SDL's on the OS thread
// (Xlib was made thread-safe before SDL started).
#include <X11/Xlib.h>

#include <mutex>

#include "host/devices/gl/gl_device.h"

void* qvoGLNativeDisplay_platform() {
  static std::once_flag opened;
  static Display* display = nullptr;
  // Kept for the life of the process: EGL displays made on it outlive
  // eglTerminate.
  std::call_once(opened, [] { display = XOpenDisplay(nullptr); });
  return display;
}
