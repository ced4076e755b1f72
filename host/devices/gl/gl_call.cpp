// The GL call routine: the in-use marker and the private GL stack.
#include "host/devices/gl/gl_call.h"

#include <atomic>

#include "host/core/error/error_report.h"
#include "host/core/thread/stack/stack_switch.h"

extern "C" {
// Assembly: calls body(context) with the stack pointer at `top`.
__attribute__((visibility("hidden"))) void qvo_gl_call_on_stack(void* top, void (*body)(void*), void* context);
}

alignas(64) unsigned char qvoGLStack[QVO_GL_STACK_SIZE];
std::atomic<bool> qvoGLCallInUse{false};

bool qvoGLCallBegin() {
  bool expected = false;
  if (qvoGLCallInUse.compare_exchange_strong(expected, true, std::memory_order_acquire)) return true;
  // The one save area cannot serve two calls: the second is refused.
  qvoErrorReport("egl cdecl->stdcall wrapping has gone wrong - multithreaded calls to egl?");
  return false;
}

void qvoGLCallEnd() { qvoGLCallInUse.store(false, std::memory_order_release); }
void qvoGLCallReset() { qvoGLCallInUse.store(false, std::memory_order_release); }

void qvoGLRunOnGLStack(void (*body)(void*), void* context) {
  if (qvoStackSwitchEnabled()) {
    // The game's calls arrive on the calling thread's own stack already.
    body(context);
    return;
  }
  // 8 bytes below the top, as a call would leave it; the assembly aligns.
  qvo_gl_call_on_stack(qvoGLStack + QVO_GL_STACK_SIZE - 8, body, context);
}
