// The OS thread's message queue on the window system that stands in for
// the platform's: the thread's own messages, window messages translated
// from the window system's events, and the wake-ups of other threads.
#pragma once

#include <cstdint>

struct qvoNativeWindow;

// A message as the OS thread takes it: no window for thread messages.
struct qvoOSMessage {
  qvoNativeWindow* window;
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
};

// On the OS thread, first: brings the window system up. 0 when windows can
// be made; else 1, and only the message queue works (the reason is kept for
// qvoOSThreadWindowSystemError).
int qvoOSThreadPlatformStart();
// On the OS thread, last: every window destroyed, the window system down.
void qvoOSThreadPlatformStop();
const char* qvoOSThreadWindowSystemError();  // "" when the window system is up

// Any thread: queues a thread message for the OS thread. 0, or an error
// number when it could not be queued.
int qvoOSThreadPostMessage_platform(uint32_t message, uintptr_t wParam, intptr_t lParam);

// On the OS thread: waits for the next message. 1 with a message, 0 for
// the quit message, -1 on failure. Every message taken passes the hook
// first (qvoOSThreadHook), whichever loop takes it.
int qvoOSThreadGetMessage_platform(qvoOSMessage* out);
// On the OS thread: hands a window message to its window's procedure.
void qvoOSThreadDispatch_platform(const qvoOSMessage& message);

// Seen by every message the OS thread removes from its queue.
void qvoOSThreadHook(const qvoOSMessage& message);

// Any thread but the OS thread: runs trampoline(context) on the OS thread
// and waits for it, outside the posted-call slot. False when the request
// could not be queued.
bool qvoOSThreadRequest_platform(int32_t (*trampoline)(void*), void* context, int32_t* result);
