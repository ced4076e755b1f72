/*
 * Makes and frees each thread's yield state beside its error state. Init leaves the thread with
 * both or with neither, and terminate drops the yield state before the error state, the reverse of
 * their creation.
 */
#include "host/core/device/thread_state.h"

#include "host/core/error/error.h"
#include "host/core/error/thread_slot.h"
#include "host/core/thread/locks/semaphore.h"

namespace {

void freeYieldState(qvoThreadYieldState* state) {
  qvoSemClose(state->wakeSemaphore);
  delete state;
}

thread_local qvoThreadSlotBlock<qvoThreadYieldState, freeYieldState> t_yield;

}  // namespace

int qvoDeviceThreadInit() {
  if (qvoErrorThreadInit() != 0) return 1;
  if (t_yield.make() == 0) return 0;
  qvoErrorThreadTerminate();
  return 1;
}

void qvoDeviceThreadTerminate() {
  t_yield.drop();
  qvoErrorThreadTerminate();
}

qvoThreadYieldState* qvoDeviceYieldState() { return t_yield.get(); }
