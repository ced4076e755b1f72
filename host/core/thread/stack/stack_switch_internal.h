// What the stack-switching files share with each other and with the
// assembly file. Layouts here are read by the assembly at fixed offsets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/core/thread/stack/fibre.h"
#include "host/core/thread/stack/stack_switch.h"

#define QVO_HIDDEN __attribute__((visibility("hidden")))

// The calling thread's record, null before qvoStackThreadInit and after
// qvoStackThreadTerminate.
extern thread_local qvoStackSwitchRecord* qvoStackCurrentRecord;

// One thunk: its target and lock flag. The stub at the same index passes
// the entry's address to the common handler.
struct qvoThunkEntry {
  const void* target;  // null: the entry is free
  intptr_t lock;       // 1: the call takes the API lock
};
static_assert(sizeof(qvoThunkEntry) == 16);

// The handler's frame on the caller's stack: the argument registers as the
// caller left them, then the target's result registers.
struct alignas(16) qvoThunkFrame {
  uint64_t rdi, rsi, rdx, rcx, r8, r9, rax, pad;
  uint8_t xmm[8][16];
  uint64_t resultRax, resultRdx;
  uint8_t resultXmm0[16], resultXmm1[16];
};
static_assert(offsetof(qvoThunkFrame, xmm) == 64);
static_assert(offsetof(qvoThunkFrame, resultRax) == 192);
static_assert(offsetof(qvoThunkFrame, resultXmm0) == 208);
static_assert(sizeof(qvoThunkFrame) == 240);

// A call onto the application stack.
struct qvoAppCall {
  const void* function;
  uintptr_t args[6];
  void* appStackPointer;     // the application's stack point; the call runs below it
  void** hostStackPointer;   // receives the host stack point, for nested thunk calls
};
static_assert(offsetof(qvoAppCall, appStackPointer) == 56);
static_assert(offsetof(qvoAppCall, hostStackPointer) == 64);

// Returned by qvoThunkEnter in rax:rdx.
struct qvoThunkEnterResult {
  void* hostStackPointer;  // null: the call stays on the current stack
  void* previousAppStackPointer;
};

extern "C" {
// Assembly.
QVO_HIDDEN extern const unsigned char qvo_thunk_stubs[];
QVO_HIDDEN extern qvoThunkEntry qvo_thunk_table[QVO_THUNK_COUNT];
QVO_HIDDEN void qvo_ctx_switch(void** saveStackPointer, void* loadStackPointer);
QVO_HIDDEN void qvo_fibre_start();
QVO_HIDDEN uint64_t qvo_call_on_app_stack(const qvoAppCall* call);
QVO_HIDDEN void qvo_thunk_invoke(const void* target, qvoThunkFrame* frame, const uintptr_t* stackWords);

// Called by the assembly.
QVO_HIDDEN qvoThunkEnterResult qvoThunkEnter(void* appStackPointer) noexcept;
QVO_HIDDEN void qvoThunkDispatch(const qvoThunkEntry* entry, qvoThunkFrame* frame,
                                 const uintptr_t* stackWords) noexcept;
QVO_HIDDEN void qvoThunkLeave(void* previousAppStackPointer, void* switched) noexcept;
[[noreturn]] QVO_HIDDEN void qvoFibreStartEntry() noexcept;
}

constexpr size_t QVO_THUNK_STUB_SIZE = 16;

// State block 23 (Fibre): the settings read at boot. The single-threaded
// flag they imply is kept by the thread core, which refuses threads by it.
struct qvoStackSwitchState {
  uint8_t stackSwitch;     // SysStackSwitch
  uint8_t errorStrings;    // SysErrorStrings
  uint8_t disableThunks;   // DisableThunks
};
qvoStackSwitchState& qvoStackSwitchStateBlock() noexcept;

// Active bounds from a context's stack, or the thread's own stack for the
// main context.
void qvoStackActivateContextBounds(const qvoFibreContext* context) noexcept;
