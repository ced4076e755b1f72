// Per-thread records that other parts of the host keep for each application
// thread. The thread core attaches and detaches them at these points; each
// part fills its own hook when it is built, and until then a hook has no
// work.
#pragma once

#include "host/core/callbacks/callbacks.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/thread/timers/timers.h"

struct qvoThreadTlsBlock;

// Stack switching: the fibre block and the stack-switch record.
inline void qvoThreadHookAttachFibre() {}
inline void qvoThreadHookDetachFibre() {}
inline void qvoThreadHookAttachStackSwitch(qvoThreadTlsBlock*) {}
inline void qvoThreadHookDetachStackSwitch(qvoThreadTlsBlock*) {}
// Timers: the thread's timer list (while Timer runs).
inline void qvoThreadHookAttachTimers() { qvoTimerThreadInit(); }
inline void qvoThreadHookDetachTimers() { qvoTimerThreadTerminate(); }
// Memory: the thread's memory record (while Memory runs).
inline void qvoThreadHookAttachMemory() {}
inline void qvoThreadHookDetachMemory() {}
// GL: the GL thread record (while GL runs).
inline void qvoThreadHookAttachGL() {}
inline void qvoThreadHookDetachGL() {}
// Callbacks: the thread's registrations are removed and the events queued
// for it dropped.
inline void qvoThreadHookRemoveCallbacks() { qvoCallbacksThreadEnd(qvoThreadGetCurrent()); }

// Device API: the pause hand-off step of a thread that ends.
inline void qvoThreadHookPauseHandOff() {}
