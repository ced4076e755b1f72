#include "host/core/callbacks/stack_call_app.h"

#include "host/core/device/error.h"

uint64_t qvoStackCallApp(const void* function, uintptr_t a1, uintptr_t a2, uintptr_t a3,
                         uintptr_t a4, uintptr_t a5) {
  // Application functions take up to five word arguments; the x86-64 calling
  // convention lets us pass all five whatever the callee declares.
  using AppFunction = uint64_t (*)(uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t);
  auto target = reinterpret_cast<AppFunction>(const_cast<void*>(function));

  qvoThreadDeviceState* state = qvoDeviceThreadState();
  const void* savedApiFunction = state ? state->currentApiFunction : nullptr;
  uint8_t savedInYield = state ? state->inYield : 0;
  if (state) state->inYield = 0;  // events raised meanwhile are queued

  qvoCallbackLeaveApi();
  uint64_t result = target(a1, a2, a3, a4, a5);
  qvoCallbackEnterApi();

  if (state) {
    state->currentApiFunction = savedApiFunction;
    state->inYield = savedInYield;
  }
  return result;
}
