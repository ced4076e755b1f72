// The window system is used from the OS thread only: SDL's video and
// event functions are not safe from any other thread, and a window belongs
// to the thread that made it. Every SDL call site of the host is wrapped in
// QVO_SDL (so is every Xlib call on SDL's X connection), which counts and
// reports a call made anywhere else. Other threads wake the OS thread
// through a queue of its own (sdl_queue.cpp), never through SDL.
#pragma once

#include <cstdint>

// Counts and reports a call made off the OS thread.
void qvoSdlCheckThread(const char* call);

#define QVO_SDL(call) (qvoSdlCheckThread(#call), call)
