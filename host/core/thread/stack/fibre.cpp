// Fibres: per-thread contexts with their own stacks, switched by the
// assembly in stack_switch_x86_64.S. Everything here is per thread; a
// context is only ever switched to by its own thread.
#include "host/core/thread/stack/fibre.h"

#include <cstdint>
#include <cstdlib>

#include "host/core/memory/memory.h"
#include "host/core/memory/memory_platform.h"
#include "host/core/system/state_blocks.h"
#include "host/core/thread/stack/stack_switch.h"
#include "host/core/thread/stack/stack_switch_internal.h"
#include "host/core/thread/thread_platform.h"
#include "host/core/trace/debug_output.h"
#include "host/core/util/qvo_string.h"

namespace {

thread_local qvoFibreThreadBlock* t_block = nullptr;
// The bounds of the stack in use, kept for the crash handler; zero until
// first asked for.
thread_local qvoStackBounds t_active = {0, 0};

// Room above a new context's start frame: the thunk handler reads six
// argument words above its caller's frame, which must stay inside the stack.
constexpr uintptr_t kTopReserve = 64;
constexpr uint64_t kStartFcw = 0x037F;    // x87: all exceptions masked, double extended
constexpr uint64_t kStartMxcsr = 0x1F80;  // SSE: all exceptions masked, round to nearest

qvoStackBounds ownStackBounds() {
  qvoStackBounds bounds = {0, 0};
  if (!qvoNativeThreadStack_platform(&bounds.limit, &bounds.base)) return {0, 0};
  return bounds;
}

qvoStackBounds& activeBounds() {
  if (t_active.base == 0) t_active = ownStackBounds();
  return t_active;
}

int indexOf(const qvoFibreThreadBlock* block, const qvoFibreContext* context) {
  for (int i = 0; i < QVO_FIBRE_CONTEXTS; ++i)
    if (context == &block->contexts[i]) return i;
  return -1;
}

bool isInUseEntry(const qvoFibreThreadBlock* block, const qvoFibreContext* context) {
  const int index = context ? indexOf(block, context) : -1;
  return index >= 0 && block->inUse[index];
}

qvoFibreContext* takeEntry(qvoFibreThreadBlock* block) {
  for (uint32_t i = 0; i < QVO_FIBRE_CONTEXTS; ++i) {
    const uint32_t index = (block->counter + i) % QVO_FIBRE_CONTEXTS;
    if (block->inUse[index]) continue;
    block->inUse[index] = 1;
    ++block->counter;
    qvoMemZero(&block->contexts[index], sizeof(qvoFibreContext));
    return &block->contexts[index];
  }
  return nullptr;
}

void freeEntry(qvoFibreThreadBlock* block, qvoFibreContext* context) {
  const int index = indexOf(block, context);
  if (index < 0) return;
  block->inUse[index] = 0;
  qvoMemZero(context, sizeof *context);
}

void freeStack(qvoFibreContext* context) {
  if (!context->ownsStack) return;
  void* stack = reinterpret_cast<void*>(context->stackBase);
  if (context->guarded) {
    qvoFreeOSGuarded(stack);
  } else {
    qvoFreeOS(stack);
  }
  context->ownsStack = 0;
  context->stackBase = 0;
}

// Lays out the frame that the first switch to the context "returns" through:
// zeroed callee-saved registers, the start FPU control words, and
// qvo_fibre_start as the return address.
void prepare(qvoFibreContext* context, qvoFibreEntry entry, void* userData) {
  const uintptr_t top = (context->stackBase + uintptr_t(context->stackSize) - kTopReserve) & ~uintptr_t{15};
  auto* frame = reinterpret_cast<uint64_t*>(top - 80);
  qvoMemZero(frame, 80);
  frame[0] = kStartFcw;
  frame[1] = kStartMxcsr;
  // frame[2..7]: r15, r14, r13, r12, rbx, rbp, all zero.
  frame[8] = reinterpret_cast<uint64_t>(&qvo_fibre_start);
  context->savedStackPointer = frame;
  context->entry = entry;
  context->userData = userData;
}

void switchTo(qvoFibreThreadBlock* block, qvoFibreContext* target) {
  qvoFibreContext* leaving = block->current;
  if (leaving == block->main) {
    const qvoStackBounds& own = activeBounds();
    leaving->stackBase = own.limit;
    leaving->stackSize = int64_t(own.base - own.limit);
  }
  block->current = target;
  qvoStackActivateContextBounds(target);
  qvo_ctx_switch(&leaving->savedStackPointer, target->savedStackPointer);
}

[[noreturn]] void fatal(const char* text) {
  qvoDebugOutputString(text);
  abort();
}

}  // namespace

// ---- subsystem -----------------------------------------------------------------------

int qvoFibreInit() {
  qvoStackSwitchState& state = qvoStackSwitchStateBlock();
  qvoStateBlockInit(QVO_STATE_BLOCK_FIBRE, &state, sizeof state);
  return qvoStackSwitchInit();
}

int qvoFibreTerminate() {
  qvoStackSwitchTerminate();
  qvoFibreThreadTerminate();
  qvoStackSwitchState& state = qvoStackSwitchStateBlock();
  qvoStateBlockRelease(QVO_STATE_BLOCK_FIBRE, &state, sizeof state);
  return 0;
}

// ---- per-thread block ------------------------------------------------------------------

int qvoFibreThreadInit() noexcept {
  if (t_block) return 0;
  auto* block = static_cast<qvoFibreThreadBlock*>(qvoMallocOS(sizeof(qvoFibreThreadBlock), 0));
  if (!block) return 1;
  qvoMemZero(block, sizeof *block);
  t_block = block;
  qvoFibreCurrent();
  return 0;
}

void qvoFibreThreadTerminate() noexcept {
  qvoFibreThreadBlock* block = t_block;
  if (!block) return;
  for (int i = 0; i < QVO_FIBRE_CONTEXTS; ++i) {
    qvoFibreContext* context = &block->contexts[i];
    if (block->inUse[i] && context != block->current && context != block->main) freeStack(context);
  }
  t_block = nullptr;
  qvoFreeOS(block);
}

qvoFibreThreadBlock* qvoFibreThreadBlockGet() noexcept { return t_block; }

qvoFibreContext* qvoFibreCurrent() noexcept {
  qvoFibreThreadBlock* block = t_block;
  if (!block) return nullptr;
  if (!block->current) {
    qvoFibreContext* main = takeEntry(block);
    if (!main) return nullptr;
    main->stackSize = -1;  // bounds come from the thread's own stack at the first switch
    block->main = block->current = main;
  }
  return block->current;
}

qvoFibreContext* qvoFibreMain() noexcept { return t_block ? t_block->main : nullptr; }

// ---- contexts ---------------------------------------------------------------------------

qvoFibreContext* qvoFibreCreate(qvoFibreEntry entry, uint32_t size, void* userData, void* stackMemory,
                                bool guarded) noexcept {
  qvoFibreThreadBlock* block = t_block;
  if (!block || !entry || !qvoFibreCurrent()) return nullptr;
  // Too small to hold even the start frame and one call.
  if (size < 4096) return nullptr;
  // A guarded stack fills whole pages, so that its base sits right on the
  // inaccessible page below it.
  if (guarded) {
    const uint32_t page = uint32_t(qvoPageSize_platform());
    if (size > UINT32_MAX - page) return nullptr;
    size = (size + page - 1) / page * page;
  }
  qvoFibreContext* context = takeEntry(block);
  if (!context) return nullptr;
  if (stackMemory) {
    context->stackBase = reinterpret_cast<uintptr_t>(stackMemory);
    qvoMemZero(stackMemory, size);
  } else {
    void* stack = guarded ? qvoMallocOSGuarded(size, "Stack", 0, 0) : qvoMallocOS(size, 0);
    if (!stack) {
      freeEntry(block, context);
      return nullptr;
    }
    // Guarded blocks come straight from the OS, zeroed; only heap memory
    // needs clearing (and clearing would commit every page of a big stack).
    if (!guarded) qvoMemZero(stack, size);
    context->stackBase = reinterpret_cast<uintptr_t>(stack);
    context->guarded = guarded ? 1 : 0;
    context->ownsStack = 1;
  }
  context->stackSize = size;
  context->parent = block->current;
  prepare(context, entry, userData);
  return context;
}

void qvoFibreResume(qvoFibreContext* context) noexcept {
  qvoFibreThreadBlock* block = t_block;
  if (!block || !block->current || !isInUseEntry(block, context)) return;
  if (context->finished || context == block->current) return;
  switchTo(block, context);
}

int32_t qvoFibreRun(qvoFibreContext* context) noexcept {
  qvoFibreThreadBlock* block = t_block;
  if (!block || !isInUseEntry(block, context) || context == block->current || context == block->main) return -1;
  while (!context->finished) {
    // A context that switched away without finishing is resumed until it
    // does; one that stopped being an entry of this thread cannot finish.
    if (!isInUseEntry(block, context)) return -1;
    qvoFibreResume(context);
  }
  const int32_t value = context->exitValue;
  freeStack(context);
  freeEntry(block, context);
  return value;
}

void qvoFibreExit(qvoFibreContext* target, int32_t value) noexcept {
  qvoFibreThreadBlock* block = t_block;
  if (!block || !block->current) return;
  qvoFibreContext* current = block->current;
  if (!target) target = current->parent ? current->parent : block->main;
  if (!isInUseEntry(block, target) || target->finished || target == current) return;
  if (current == block->main && current->stackSize == -1) return;
  current->exitValue = value;
  current->finished = 1;
  switchTo(block, target);
  // Nothing resumes a finished context.
  fatal("qvo: a finished fibre was resumed\n");
}

extern "C" void qvoFibreStartEntry() noexcept {
  qvoFibreContext* context = t_block->current;
  const int32_t value = context->entry(context->userData);
  qvoFibreExit(nullptr, value);
  // The parent is gone: fall back to the thread's own context.
  qvoFibreExit(t_block->main, value);
  fatal("qvo: a fibre ended with nowhere to return to\n");
}

// ---- active stack bounds ------------------------------------------------------------------

qvoStackBounds qvoStackActiveBounds() noexcept { return activeBounds(); }

qvoStackBounds qvoStackActiveBoundsIfKnown() noexcept { return t_active; }

void qvoStackActivateContextBounds(const qvoFibreContext* context) noexcept {
  if (!context) return;
  if (context->stackSize < 0) {
    t_active = ownStackBounds();
    return;
  }
  t_active = {context->stackBase, context->stackBase + uintptr_t(context->stackSize)};
}
