// The thunk table: 1024 pre-assembled stubs (stack_switch_x86_64.S), each
// bound to one entry of this table. Making a thunk fills an entry; entries
// are never freed, so a thunk handed out once stays valid for the process
// (across re-boots of the exec stack too).
#include <mutex>

#include "host/core/device/call_brackets.h"
#include "host/core/error/error.h"
#include "host/core/error/error_report.h"
#include "host/core/thread/stack/stack_switch.h"
#include "host/core/thread/stack/stack_switch_internal.h"
#include "host/core/util/qvo_string.h"

extern "C" {
alignas(16) qvoThunkEntry qvo_thunk_table[QVO_THUNK_COUNT];
}

namespace {

// Thunks are made from several threads (API records, extension tables,
// GL lookups); two makers must not take the same free entry.
std::mutex g_makeLock;

const void* targetOf(const qvoThunkEntry& entry) { return __atomic_load_n(&entry.target, __ATOMIC_ACQUIRE); }

}  // namespace

void* qvoStackMakeThunk(void* function, int /*reserved8*/, int /*reserved*/, int noLock) noexcept {
  if (!function) return nullptr;
  if (!qvoStackThunksNeeded()) return function;
  int index = -1;
  {
    std::lock_guard<std::mutex> hold(g_makeLock);
    for (int i = 0; i < QVO_THUNK_COUNT; ++i) {
      qvoThunkEntry& entry = qvo_thunk_table[i];
      const void* target = targetOf(entry);
      // The first request decides the lock flag for good.
      if (target == function) {
        index = i;
        break;
      }
      if (!target) {
        entry.lock = noLock ? 0 : 1;
        __atomic_store_n(&entry.target, function, __ATOMIC_RELEASE);
        index = i;
        break;
      }
    }
  }
  if (index < 0) {
    qvoErrorReport("Out of dynamic callback space!");
    return nullptr;
  }
  return const_cast<unsigned char*>(qvo_thunk_stubs + size_t(index) * QVO_THUNK_STUB_SIZE);
}

extern "C" void qvoThunkDispatch(const qvoThunkEntry* entry, qvoThunkFrame* frame,
                                 const uintptr_t* stackWords) noexcept {
  const void* target = targetOf(*entry);
  if (!target) {
    // A stub that was never handed out: nothing to call.
    frame->resultRax = frame->resultRdx = 0;
    qvoMemZero(frame->resultXmm0, sizeof frame->resultXmm0);
    qvoMemZero(frame->resultXmm1, sizeof frame->resultXmm1);
    return;
  }
  const auto lock = int32_t(entry->lock);
  qvoDeviceLoaderCallStart(lock, target);
  // Being noexcept, this function ends the process when a C++ exception
  // from the target reaches it: none may unwind into application frames.
  qvo_thunk_invoke(target, frame, stackWords);
  qvoDeviceLoaderCallDone(lock);
}
