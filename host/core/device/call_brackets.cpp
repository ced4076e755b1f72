// The brackets around calls between application code and the system layer.
#include "host/core/device/call_brackets.h"
#include "host/core/error/error.h"
#include "host/core/system/api_lock.h"
#include "host/core/thread/stack/stack_switch.h"
#include "host/core/thread/threads/thread_core.h"

void qvoDeviceLoaderCallStart(int32_t lock, const void* function) {
  // Threads marked for direct calls (the sound threads) never take the lock.
  if (qvoStackThunkMode() == QVO_THUNK_DIRECT) return;
  if (lock) qvoApiLock();
  qvoThreadCancellationPoint();
  if (qvoThreadDeviceState* state = qvoDeviceThreadState()) state->currentApiFunction = function;
}

void qvoDeviceLoaderCallDone(int32_t lock) {
  if (qvoStackThunkMode() == QVO_THUNK_DIRECT) return;
  if (lock) qvoApiUnlock();
  if (qvoThreadDeviceState* state = qvoDeviceThreadState()) state->currentApiFunction = nullptr;
}

void qvoCallbackLeaveApi() { qvoApiUnlock(); }

void qvoCallbackEnterApi() { qvoApiLock(); }
