#include "host/stand_in/posix_crash/test/crashing_mains.h"

#include "host/core/error/error.h"

namespace crash_test {

const void* const kApiFunction = reinterpret_cast<const void*>(uintptr_t{0x5a5a1234});

void enterApiFunction() {
  if (qvoThreadDeviceState* state = qvoDeviceThreadState()) state->currentApiFunction = kApiFunction;
}

int* volatile g_badPointer = reinterpret_cast<int*>(uintptr_t{0x10});

const char* badPointerMain(const void*) {
  *g_badPointer = 1;
  return nullptr;
}

QVO_TRAPPING_DIVISION const char* divideByZeroMain(const void*) {
  enterApiFunction();
  volatile int zero = 0;
  volatile int quotient = 7 / zero;
  (void)quotient;
  return nullptr;
}

const char* illegalInstructionMain(const void*) {
  enterApiFunction();
  // ud2, as __builtin_trap gives, but kept inside the function (the
  // compiler moves a trap to a cold section of its own).
  asm volatile("ud2");
  return nullptr;
}

const char* quietMain(const void*) { return nullptr; }

}  // namespace crash_test
