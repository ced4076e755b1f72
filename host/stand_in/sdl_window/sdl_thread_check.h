// The window system is used from the OS thread only: SDL's video and
// event functions are not safe from any other thread, and a window belongs
// to the thread that made it. Every SDL call site of the host is wrapped in
// QVO_SDL (so is every Xlib call on SDL's X connection), which counts and
// reports a call made anywhere else. The one exception is SDL_PushEvent,
// which SDL makes safe from any thread: it is how other threads wake the
// OS thread.
#pragma once

#include <cstdint>

// Counts and reports a call made off the OS thread.
void qvoSdlCheckThread(const char* call);
// Calls seen off the OS thread since the process started.
uint32_t qvoSdlThreadViolations();

#define QVO_SDL(call) (qvoSdlCheckThread(#call), call)
