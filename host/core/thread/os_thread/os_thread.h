// The OS thread: started first and stopped last; it owns every window,
// takes every window-system message and runs the calls that other threads
// post to it.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "host/core/thread/threads/posted_call.h"

struct qvoThreadRecord;
struct qvoSemaphore;

// A posted function (qvoOSThreadFunction) takes 12 words: posted_call.h.

// Result of a post that was refused (more than 12 words) or could not wake
// the OS thread; the error is recorded on the device DEVICE.
constexpr int32_t QVO_OS_THREAD_POST_FAILED = -1;

// Thread messages of the OS thread.
constexpr uint32_t QVO_MSG_QUIT = 0x0012;
constexpr uint32_t QVO_MSG_POSTED_CALL = 0x8400;  // a posted call is pending
constexpr uint32_t QVO_MSG_WAIT_SEM = 0x8401;     // wParam qvoThreadSem, lParam time-out (-1 none)

// ---- life ---------------------------------------------------------------------------
// Creates the OS thread and waits until its window system is up (or has
// failed: the thread then still serves posted calls). 0, or 1 when the
// thread could not be created, or QVO_OS_THREAD_WINDOW_SYSTEM_LATE when the
// window system neither came up nor failed within 10 s (an X server that
// takes the connection and does not answer): the thread is then stuck
// inside the window system, and no window can be had; this is reported.
constexpr int QVO_OS_THREAD_WINDOW_SYSTEM_LATE = 2;
int qvoOSThreadStart();
// Posts the quit message and gives the thread at most 200 ms to end.
void qvoOSThreadStop();
// Waits, at most 5 s, for a thread the stop left behind to end: nothing
// that sets the host up again (the next start, the next test) may run
// beside its last steps.
void qvoOSThreadAwaitLeftBehind();
bool qvoOSThreadRunning();
// Whether the caller is the OS thread.
bool qvoOSThreadIsCurrent();

// ---- posted calls ----------------------------------------------------------------------
// The words are read as uintptr_t: pass pointers, uintptr_t or intptr_t.
// On a thread that is no application thread (the OS thread itself, sound
// threads, threads of outside libraries) and while ThreadCore is off, the
// function runs at once on the calling thread, synchronously even when
// asynchronous was asked for.
int32_t qvoOSThreadRun(qvoOSThreadFunction function, int32_t count, ...);
void qvoOSThreadRunAsync(qvoOSThreadFunction function, int32_t count, ...);
// The worker behind the extension kit's run-on-OS-thread calls.
int32_t qvoOSThreadRunV(qvoOSThreadFunction function, int32_t async, int32_t count, const uintptr_t* words);
// The posting protocol itself; any thread but the OS thread may use it.
int32_t qvoOSThreadPost(qvoOSThreadFunction function, int32_t async, int32_t count, const uintptr_t* words);
// On the OS thread: runs the pending posted call, if any.
bool qvoOSThreadRunPending();
// The poster of the posted call that runs on the calling thread, null
// outside one: registrations the call makes belong to it.
void qvoOSThreadSetPostedCallOwner(qvoThreadRecord* poster);
qvoThreadRecord* qvoOSThreadPostedCallOwner();
// On the OS thread: waits for `semaphore` (timeoutMs -1: no limit) while
// still serving posted calls.
void qvoOSThreadWaitServing(qvoSemaphore* semaphore, int32_t timeoutMs);
// The handler of thread message 0x8401: 0, or 1 for an invalid descriptor.
int32_t qvoOSThreadWaitSem(int32_t descriptor, int32_t timeoutMs);
// Calls `function` with 12 words: the first `count` from `words`, the rest 0.
int32_t qvoCallWithArgs(qvoOSThreadFunction function, int32_t count, const uintptr_t* words);

// The extension kit's run-on-OS-thread calls (API slots 539 and 540): the
// words come from the extension's argument list. The variadic form is the
// host-side one that forwards to the synchronous call.
int32_t qvoEdkThreadRunOnOSAsyncV(qvoOSThreadFunction function, int32_t count, va_list args);
int32_t qvoEdkThreadRunOnOSV(qvoOSThreadFunction function, int32_t count, va_list args);
int32_t qvoEdkThreadRunOnOS(qvoOSThreadFunction function, int32_t count, ...);

// ---- host-internal marshalling ------------------------------------------------------------
// Runs `body` on the OS thread and returns its result: at once on the OS
// thread, by a synchronous post from an application thread, and for any
// other thread by a request of its own, so that window-system calls never
// run elsewhere. `ran` (when given) is false when there is no OS thread;
// the body then does not run and the result is `fallback`.
int32_t qvoOSThreadCallInternal(int32_t (*trampoline)(void*), void* context, int32_t fallback, bool* ran);

template <typename Body>
int32_t qvoOSThreadInvoke(Body&& body, int32_t fallback = 0, bool* ran = nullptr) {
  using Stored = std::remove_reference_t<Body>;
  auto trampoline = [](void* context) -> int32_t {
    if constexpr (std::is_void_v<decltype((*static_cast<Stored*>(context))())>) {
      (*static_cast<Stored*>(context))();
      return 0;
    } else {
      return int32_t((*static_cast<Stored*>(context))());
    }
  };
  return qvoOSThreadCallInternal(trampoline, const_cast<void*>(static_cast<const void*>(&body)), fallback, ran);
}

// The wake-up of the OS thread for a posted call: returns 0 when the
// wake-up was sent, else an error number.
using qvoOSThreadWakeFn = int (*)();
