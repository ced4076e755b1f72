// The one way in which host code calls application code: callbacks, user
// file systems, user memory managers, thread entries and timers.
#pragma once

#include <cstdint>

// Calls `function` with five argument words, with the API lock released and,
// when the host was entered from the application stack, back on that stack;
// returns its result (both words of a 64-bit result pass through). The
// thread's current API function and in-yield flag are kept across the call.
// A null function is not called and gives 0.
uint64_t qvoStackCallApp(const void* function, uintptr_t a1 = 0, uintptr_t a2 = 0, uintptr_t a3 = 0,
                         uintptr_t a4 = 0, uintptr_t a5 = 0) noexcept;
