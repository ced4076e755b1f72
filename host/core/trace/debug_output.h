// The debugger output: what the host and the game trace for a developer,
// below every service that traces. It reaches standard error only when
// asked for or while a debugger is attached, else a log file in the
// writable folder. Notices are the lines for whoever runs the game: they
// always reach standard error.
#pragma once

#include <cstdint>

// Writes a text to the debugger output, ended with a line feed: a text
// without one is cut to 511 characters and gets one. Quiet inside the
// host's own internal calls.
void qvoDebugOutputString(const char* text);
// A text to the debugger output, as qvoDebugOutputString.
void qvoDebugTraceLine(const char* text);
// A formatted trace line to the debugger output.
void qvoDebugTraceFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line for whoever runs the game (a save that fails, no sound, a close
// from outside, a crash): standard error, and the log when the debugger
// output goes there; whole, ended with a line feed, never quiet.
void qvoDebugNotice(const char* text);
void qvoDebugNoticeFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Whether a debugger is attached to the process.
uint8_t qvoDebugIsDebuggerPresent();
