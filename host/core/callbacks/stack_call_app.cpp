#include "host/core/callbacks/stack_call_app.h"

#include <atomic>

#include "host/core/device/call_brackets.h"
#include "host/core/device/thread_state.h"
#include "host/core/error/error.h"
#include "host/core/thread/stack/stack_switch.h"

uint64_t qvoStackCallApp(const void* function, uintptr_t a1, uintptr_t a2, uintptr_t a3, uintptr_t a4,
                         uintptr_t a5) noexcept {
  if (!function) return 0;
  qvoThreadDeviceState* state = qvoDeviceThreadState();
  qvoThreadYieldState* yield = qvoDeviceYieldState();
  const void* savedApiFunction = state ? state->currentApiFunction : nullptr;
  const uint8_t savedInYield = yield ? yield->inYield : 0;
  // Events raised meanwhile are queued. Wake-ups read the flag from other
  // threads.
  if (yield) std::atomic_ref<uint8_t>(yield->inYield).store(0);

  qvoCallbackLeaveApi();
  uint64_t result;
  if (qvoStackInHostCall()) {
    result = qvoStackCallOnAppStack(function, a1, a2, a3, a4, a5);
  } else {
    // Host code that the application did not enter through a thunk (boot,
    // a thread's start and end) has no application stack to go back to.
    // The calling convention lets us pass five words whatever the callee
    // declares.
    using AppFunction = uint64_t (*)(uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t);
    result = reinterpret_cast<AppFunction>(const_cast<void*>(function))(a1, a2, a3, a4, a5);
  }
  qvoCallbackEnterApi();

  if (state) state->currentApiFunction = savedApiFunction;
  if (yield) std::atomic_ref<uint8_t>(yield->inYield).store(savedInYield);
  return result;
}
