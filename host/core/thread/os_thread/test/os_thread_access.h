// What tests reach of the OS thread beyond its face: its kernel id and the
// wake of its posted calls.
#pragma once

#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/thread/os_thread/os_thread_internal.h"

struct qvoOSThreadTestAccess {
  // Its kernel thread id, 0 while there is none.
  static uint32_t Id() { return qvoOSThreadState().threadId.load(); }
  // Replaces the wake-up of posted calls; null restores the message.
  static void SetWake(qvoOSThreadWakeFn wake) { qvoOSThreadState().wake.store(wake ? wake : qvoOSThreadWakeByMessage); }
};
