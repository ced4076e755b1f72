// What the debugger output needs from the platform.
#pragma once

#include <cstddef>

// A debugger traces the process. Async-signal-safe.
bool qvoDebuggerAttached_platform();
// Stops in the attached debugger.
void qvoDebugBreak_platform();

// The debugger output's log file, in the writable folder.
inline constexpr char qvoDebugOutputLogName[] = "debug_output.log";
// The log's cap: what passes it is dropped, with one line that says so.
inline constexpr size_t qvoDebugOutputLogLimit = 4u << 20;

// Where the debugger output goes from now on: standard error when
// QVO_DEBUG_OUTPUT is 1 or while a debugger is attached, else the log file
// in `folder`, made afresh and holding at most `limit` bytes (none is made
// when the variable asks for standard error). False, with the output left
// on standard error, when the log cannot be made. Until this is called (a
// test program, a tool) the output goes to standard error.
bool qvoDebugOutputRoute_platform(const char* folder, size_t limit);
// Back to standard error; the log is closed.
void qvoDebugOutputUnroute_platform();

// Hands a text unchanged to the debugger output, at once and
// async-signal-safe.
int qvoDebugWriteRaw_platform(const char* text);
// Hands a text meant for whoever runs the game to standard error, and to
// the log when the debugger output goes there. Async-signal-safe.
int qvoDebugNoticeRaw_platform(const char* text);
