// The X error handler of the window system while SDL runs on X11.
#pragma once

#include <X11/Xlib.h>

// SDL wakes its waiting event loop with an event sent to one of its
// windows; a wake-up that races that window's destruction fails with
// BadWindow, and Xlib's default handler would end the process for it.
// The filter drops exactly that error and hands every other one to the
// handler that was installed before it.
void qvoSdlXErrorsInstall();
void qvoSdlXErrorsRemove();
int qvoSdlXErrorFilter(Display* display, XErrorEvent* error);
