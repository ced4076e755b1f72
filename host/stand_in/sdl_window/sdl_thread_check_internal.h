// Shared by the thread check and its tests.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/stand_in/sdl_window/sdl_thread_check.h"

// Calls seen off the OS thread since the process started.
extern std::atomic<uint32_t> qvoSdlThreadViolations;
