// The debugger output (standard error here): what the host and the game
// trace for a developer, below every service that traces.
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
// Whether a debugger is attached to the process.
uint8_t qvoDebugIsDebuggerPresent();
