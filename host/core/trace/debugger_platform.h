// What the debugger output needs from the platform.
#pragma once

// A debugger traces the process. Async-signal-safe.
bool qvoDebuggerAttached_platform();
// Stops in the attached debugger.
void qvoDebugBreak_platform();

// Hands a text unchanged to the debugger output (standard error here), at
// once and async-signal-safe.
int qvoDebugWriteRaw_platform(const char* text);
