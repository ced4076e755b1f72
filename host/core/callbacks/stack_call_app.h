// The one way in which host code calls application code: callbacks, user
// file systems, user memory managers, thread entries and timers.
#pragma once

#include <cstdint>

// Calls `function` with five argument words, with the API lock released;
// returns its result (both words of a 64-bit result pass through).
uint64_t qvoStackCallApp(const void* function, uintptr_t a1 = 0, uintptr_t a2 = 0,
                         uintptr_t a3 = 0, uintptr_t a4 = 0, uintptr_t a5 = 0);
