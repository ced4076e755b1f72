// The posted-call slot: one call at a time handed from an application
// thread to the OS thread. It lives in the thread core's state block; the
// thread core creates its lock and semaphore at its start and closes them
// at its stop.
#pragma once

#include <atomic>
#include <cstdint>

struct qvoLock;
struct qvoSemaphore;
struct qvoThreadRecord;

// A posted function: a 32-bit result and 12 argument words (six register
// and six stack words on x86-64). A function that declares fewer
// parameters may be posted: the calling convention lets it ignore the rest.
using qvoOSThreadFunction = int32_t (*)(uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                                        uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t);
constexpr int QVO_OS_THREAD_MAX_WORDS = 12;

struct qvoPostedCallSlot {
  qvoLock* postLock;        // one poster at a time
  qvoSemaphore* done;       // released once by the OS thread after each call
  // Written by the poster before it publishes the function and stable until
  // the call's completion (or its retraction); words beyond a post's count
  // keep earlier values.
  uintptr_t words[QVO_OS_THREAD_MAX_WORDS];
  // Read by an asynchronous poster while the OS thread may write it.
  std::atomic<int32_t> result;
  uint8_t async;            // of the most recent post
  // An asynchronous call was handed over and its done count is not taken
  // yet: the next poster takes it first.
  uint8_t doneOwed;
  qvoThreadRecord* poster;
  // Published last; taken (exchanged for null) by the OS thread or, when
  // the wake-up failed, back by the poster.
  std::atomic<qvoOSThreadFunction> function;
  // The semaphore the OS thread blocks on in qvoOSThreadWaitServing.
  std::atomic<qvoSemaphore*> waiting;
};

// The thread core's start and stop.
int qvoPostedCallSlotCreate(qvoPostedCallSlot& slot);  // 0 or 1
void qvoPostedCallSlotClose(qvoPostedCallSlot& slot);
