// Per-thread records that other parts of the host keep for each application
// thread. The thread core attaches and detaches them at these points; each
// part fills its own hook when it is built, and until then a hook has no
// work.
#pragma once

#include "host/core/api/memory/memory_api.h"
#include "host/core/callbacks/callbacks.h"
#include "host/core/device/api/device_api.h"
#include "host/core/memory/memory.h"
#include "host/core/thread/stack/fibre.h"
#include "host/core/thread/stack/stack_switch.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/thread/timers/timers.h"

// Stack switching: the fibre block and the stack-switch record.
inline void qvoThreadHookAttachFibre() { qvoFibreThreadInit(); }
inline void qvoThreadHookDetachFibre() { qvoFibreThreadTerminate(); }
inline void qvoThreadHookAttachStackSwitch(qvoThreadTlsBlock* tls) {
  if (tls) tls->stackSwitchRecord = qvoStackThreadInit();
}
inline void qvoThreadHookDetachStackSwitch(qvoThreadTlsBlock* tls) {
  qvoStackThreadTerminate();
  if (tls) tls->stackSwitchRecord = nullptr;
}
// Timers: the thread's timer list (while Timer runs).
inline void qvoThreadHookAttachTimers() { qvoTimerThreadInit(); }
inline void qvoThreadHookDetachTimers() { qvoTimerThreadTerminate(); }
// Memory: the thread's memory record (while Memory runs).
inline void qvoThreadHookAttachMemory() { qvoMemoryThreadInit(); }
inline void qvoThreadHookDetachMemory() { qvoMemoryThreadTerminate(); }
// GL: the GL thread record (while GL runs).
inline void qvoThreadHookAttachGL() {}
inline void qvoThreadHookDetachGL() {}
// Callbacks: the thread's registrations are removed and the events queued
// for it dropped.
inline void qvoThreadHookRemoveCallbacks() { qvoCallbacksThreadEnd(qvoThreadGetCurrent()); }

// Device API: the pause hand-off step of a thread that ends.
inline void qvoThreadHookPauseHandOff() { qvoDeviceWaitWhilePaused(); }
