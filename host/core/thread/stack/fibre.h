// The Fibre subsystem: a small per-thread context switcher of the host's
// own, with three contexts per thread (the thread's own context among them).
// A switch exchanges the stack pointer and the active stack bounds, which
// the crash handler reads to tell which stack a fault happened on.
#pragma once

#include <cstdint>

using qvoFibreEntry = int32_t (*)(void* userData);

// One execution context.
struct qvoFibreContext {
  void* savedStackPointer;  // where it stood when it last switched away, or its start frame
  uintptr_t stackBase;      // lowest address of its stack
  int64_t stackSize;        // -1: the thread's own context before its first switch
  uint8_t guarded;          // the stack came from the guarded allocator
  uint8_t ownsStack;        // the context allocated its stack and frees it
  qvoFibreEntry entry;
  void* userData;
  int32_t exitValue;
  uint8_t finished;
  qvoFibreContext* parent;  // receives control when this one exits without a target
};

constexpr int QVO_FIBRE_CONTEXTS = 3;

// One per thread.
struct qvoFibreThreadBlock {
  qvoFibreContext* current;
  qvoFibreContext* main;  // the thread's own context
  uint8_t inUse[QVO_FIBRE_CONTEXTS];
  qvoFibreContext contexts[QVO_FIBRE_CONTEXTS];
  uint32_t counter;  // a new context takes the first free of (counter + i) mod 3
};

// Subsystem Fibre (bit 0x2000000): state block 23 and the stack-switch
// state. Terminate also empties the calling thread's block.
int qvoFibreInit();
int qvoFibreTerminate();

// The calling thread's block with its main context (a second call keeps the
// first): 0, or 1 when out of memory. Terminate frees the owned stacks of
// every context but the current and the main one, then the block.
int qvoFibreThreadInit() noexcept;
void qvoFibreThreadTerminate() noexcept;
qvoFibreThreadBlock* qvoFibreThreadBlockGet() noexcept;

// Null on a thread without a block.
qvoFibreContext* qvoFibreCurrent() noexcept;
qvoFibreContext* qvoFibreMain() noexcept;

// A context that runs entry(userData) on `size` bytes: stackMemory when
// given, else its own stack (guarded: from the guarded allocator, named
// "Stack"). Null when no entry is free or no stack can be had.
qvoFibreContext* qvoFibreCreate(qvoFibreEntry entry, uint32_t size, void* userData, void* stackMemory,
                                bool guarded) noexcept;
// Runs the context until it has finished, then frees it: its exit value, or
// -1 for a context that is not an unfinished entry of this thread.
int32_t qvoFibreRun(qvoFibreContext* context) noexcept;
// Ends the current context with `value` and switches to `target` (null: its
// parent, or the main context) for good. Does nothing when the target is not
// an in-use entry, is finished or is the current context, or when the
// current context is a main context that never switched.
void qvoFibreExit(qvoFibreContext* target, int32_t value) noexcept;
// Switches to an in-use, unfinished context other than the current one.
void qvoFibreResume(qvoFibreContext* context) noexcept;

// The stack in use on the calling thread, as the crash handler sees it:
// [limit, base). Filled from the OS for a thread's own stack.
struct qvoStackBounds {
  uintptr_t limit;  // lowest address
  uintptr_t base;   // one past the highest address
};
qvoStackBounds qvoStackActiveBounds() noexcept;
// The same without asking the OS: zero on a thread that never asked (a
// thread the host did not start). Safe inside a signal handler.
qvoStackBounds qvoStackActiveBoundsIfKnown() noexcept;
