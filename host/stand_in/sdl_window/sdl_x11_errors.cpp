/*
 * Puts an X error handler in front of whatever was installed before it, dropping one kind of error
 * and passing every other on. g_installed makes a repeated install or remove do nothing.
 */
#include "host/stand_in/sdl_window/sdl_x11_errors.h"

#include <X11/Xproto.h>

namespace {

XErrorHandler g_previous = nullptr;
bool g_installed = false;

}  // namespace

int qvoSdlXErrorFilter(Display* display, XErrorEvent* error) {
  // Returning 0 tells Xlib the error has been handled.
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return g_previous ? g_previous(display, error) : 0;
}

void qvoSdlXErrorsInstall() {
  if (g_installed) return;
  g_previous = XSetErrorHandler(qvoSdlXErrorFilter);
  g_installed = true;
}

void qvoSdlXErrorsRemove() {
  if (!g_installed) return;
  // A handler put in after ours stays.
  const XErrorHandler current = XSetErrorHandler(g_previous);
  if (current != qvoSdlXErrorFilter) XSetErrorHandler(current);
  g_previous = nullptr;
  g_installed = false;
}
