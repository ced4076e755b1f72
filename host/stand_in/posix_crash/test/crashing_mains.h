// The game's code that crashes, for the crash reports' tests: mains that
// fault in each way the guard tells apart, one that returns at once, and
// the system-layer function the game is "in" when it faults.
#pragma once

#include <cstdint>

// The divisions by zero of these tests are the point: no
// undefined-behaviour check may stop them before they trap.
#define QVO_TRAPPING_DIVISION __attribute__((no_sanitize("integer-divide-by-zero")))

namespace crash_test {

// The system-layer function "being executed" when the game crashes
// (0x5a5a1234): enterApiFunction makes it the calling thread's.
extern const void* const kApiFunction;
void enterApiFunction();

// Address 0x10, hidden from the compiler's bounds checks.
extern int* volatile g_badPointer;

// A write through g_badPointer.
const char* badPointerMain(const void*);
// An integer division by zero, then an illegal instruction, each inside
// kApiFunction.
const char* divideByZeroMain(const void*);
const char* illegalInstructionMain(const void*);
// Returns at once.
const char* quietMain(const void*);

}  // namespace crash_test
