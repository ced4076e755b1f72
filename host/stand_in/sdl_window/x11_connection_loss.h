// A lost X connection (the server ended, or the link to it broke) ends the
// run in order. Xlib's default would end the process with exit(1) from
// whichever thread met the loss first, while the others still run; the
// process's exit handlers then tear down what those threads use, and the
// game saves nothing.
//
// Here the thread that meets the loss only notes it and wakes the OS
// thread, which closes the game as the close button does. A watched
// connection is left dead: every later call on it returns at once.
// Xlib keeps its exit(1) for a connection that is not watched (SDL's
// wake-up connection, which nothing here uses, and a message box's own),
// so every connection the host talks through is watched before its first
// request can fail.
#pragma once

#include <X11/Xlib.h>

// Once per process, before any connection is opened: the I/O error handler.
void qvoX11LossInstall();
// A connection whose loss ends the run in order (installs first).
void qvoX11LossWatch(Display* display);
// Whether some connection was lost (for the rest of the process).
bool qvoX11LossSeen();
// Whether the server has closed the connection (it ended or crashed),
// looked at without a request, so before any library meets it; a closed
// connection is noted as lost.
bool qvoX11ConnectionClosed(Display* display);
// Called once, on the thread that met the loss, when it is first seen.
void qvoX11LossSetWake(void (*wake)());
