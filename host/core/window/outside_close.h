// Closes that come from outside the game's window: a signal that asks the
// program to end, or the loss of the display. Each ends the game as the
// main window's close button does (the game saves what it saves at a
// normal quit, and the host shuts down in order), and says so in one line
// on standard error. While the game runs a close is made at once; one that
// comes before the game runs is kept and made as it starts.
#pragma once

// The OS thread: one close, `cause` naming it in the line ("SIGTERM").
void qvoWindowCloseFromOutside(const char* cause);
// The engine thread, as the game's main starts (the kept closes are made)
// and after it has returned.
void qvoWindowSetGameRunning(bool running);
