// What tests read of the SDL stand-in's thread check.
#pragma once

#include "host/stand_in/sdl_window/sdl_thread_check.h"

// Calls seen off the OS thread since the process started.
uint32_t qvoSdlThreadViolations();
