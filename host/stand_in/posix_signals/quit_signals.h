// The signals that ask a program to end (SIGTERM, SIGINT, SIGHUP) close the
// game as its window's close button does, so that it saves and shuts down
// in order. The handler only notes the signal in a pipe; the OS thread
// watches the pipe's read end and turns each signal into a close. When the
// first close has waited 5 s, a further such signal ends the process at
// once, with a line on standard error and the status 128 + the signal.
#pragma once

// At the process's start: the handlers in place, except for a signal the
// process was started to ignore. Later calls do nothing. SIGPIPE is caught
// and dropped too: a write to a peer that has gone (the X server among
// them) fails with EPIPE instead of ending the process unsaved.
void qvoQuitSignalsInstall();
// Readable while signals wait to be taken; -1 before the install.
int qvoQuitSignalsFd();
// Takes up to `capacity` waiting signals, in the order they came: their
// numbers into `out`, their count back (0 when none waits).
int qvoQuitSignalsTake(int* out, int capacity);
// "SIGTERM", "SIGINT", "SIGHUP"; "a signal" for any other number.
const char* qvoQuitSignalName(int signal);
