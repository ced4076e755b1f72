// The memory API: the base functions over the heap table, the per-thread
// current heap and user memory manager, and the heap properties.
#include "host/core/api/memory/memory_api.h"

#include "host/core/error/error.h"
#include "host/core/memory/memory_internal.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/stack/stack_call_app.h"
#include "host/core/thread/stack/stack_switch.h"
#include "host/core/util/qvo_string.h"

namespace {

// Per-thread memory state: present marks that threadState has filled it, currentHeap is the heap
// qvoMallocBase draws from, and manager holds the three functions that qvoMalloc, qvoRealloc and
// qvoFree call through.
struct qvoMemoryThreadState {
  bool present;
  int32_t currentHeap;
  qvoUserMemMgr manager;
};

// A thread that uses the API before its attach gets its state then.
thread_local qvoMemoryThreadState t_memory{};

// The base functions as application code calls them: through thunks that
// take the API lock.
qvoUserMemMgr baseManager() {
  // Starts zeroed, so any member the thunk maker leaves null stays null, and qvoMalloc, qvoRealloc
  // and qvoFree then return without calling it.
  qvoUserMemMgr manager{};
  manager.allocate = reinterpret_cast<void* (*)(size_t)>(
      qvoStackMakeThunk(reinterpret_cast<void*>(&qvoMallocBase), 8, 0, 0));
  manager.resize = reinterpret_cast<void* (*)(void*, size_t)>(
      qvoStackMakeThunk(reinterpret_cast<void*>(&qvoReallocBase), 8, 0, 0));
  manager.release = reinterpret_cast<void (*)(void*)>(
      qvoStackMakeThunk(reinterpret_cast<void*>(&qvoFreeBase), 8, 0, 0));
  return manager;
}

qvoMemoryThreadState& threadState() {
  // Filled on first use, so a thread that calls the API before qvoMemoryThreadInit still gets heap
  // 0 and the base manager.
  if (!t_memory.present) {
    t_memory.present = true;
    t_memory.currentHeap = 0;
    t_memory.manager = baseManager();
  }
  return t_memory;
}

void recordNullArgument() {
  qvoErrorRecord(QVO_DEVICE_MEMORY, QVO_MEMORY_ERR_PARAM, QVO_SEVERITY_CALLER, "NULL ptr argument");
}

// Records an unavailable error on the memory device while the subsystem is inactive, so each API
// entry can give up after one check.
bool memoryRunning() {
  if (qvoSubsystemIsActive(QVO_SUBSYSTEM_MEMORY)) return true;
  qvoErrorRecord(QVO_DEVICE_MEMORY, QVO_MEMORY_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, nullptr);
  return false;
}

void reportInvalidPointer(void* pointer, const char* function) {
  qvoMemoryReportFailure("Invalid pointer %p passed to %s", pointer, function);
}

// Names the setting that sizes heap `id`, for the out-of-memory text.
void sizeSettingName(int32_t id, char (&name)[16]) {
  // Heap 0 is sized by MemSize and every other heap by its numbered setting, e.g. id 3 gives
  // "MemSize3".
  if (id == 0) {
    qvoStrCopy(name, "MemSize");
  } else {
    qvoStrFormat(name, sizeof name, "MemSize%d", id);
  }
}

void mallocFailed(int32_t id, size_t size) {
  const qvoHeapDesc& h = qvoHeap(id);
  // Sizes pass through qvoMemorySizeForText because the texts print them with %d.
  const int freeBytes = qvoMemorySizeForText(qvoHeapFreeBytes(id));
  const int largest = qvoMemorySizeForText(qvoHeapLargestFree(id));
  qvoErrorRecord(QVO_DEVICE_MEMORY, QVO_MEMORY_ERR_NO_MEM, QVO_SEVERITY_CALLER,
                 "heap %d failed to allocate %d bytes (%d free, %d LFB)", id, qvoMemorySizeForText(size), freeBytes,
                 largest);
  // A heap flagged to stay silent keeps only the recorded error; any other heap also shows the
  // report that names the setting to raise.
  if (qvoHeapNoMessage(h)) return;
  char setting[16];
  sizeSettingName(id, setting);
  qvoMemoryReportFailure(
      "Heap %d out of memory. Allocating %d bytes but only %d available (%d LFB). \nIncrease ycf setting [qvo] %s "
      "(current value is %d).",
      id, qvoMemorySizeForText(size), freeBytes, largest, setting, h.size);
}

// Always returns null, so each caller in qvoReallocBase can return its result directly.
void* reallocFailed(int32_t id, size_t size) {
  const int freeBytes = qvoMemorySizeForText(qvoHeapFreeBytes(id));
  const int largest = qvoMemorySizeForText(qvoHeapLargestFree(id));
  const char* format = "qvo qvoReallocBase failed on heap %d allocating %d bytes (%d free, %d LFB)";
  qvoErrorRecord(QVO_DEVICE_MEMORY, QVO_MEMORY_ERR_NO_MEM, QVO_SEVERITY_CALLER, format, id, qvoMemorySizeForText(size),
                 freeBytes, largest);
  if (!qvoHeapNoMessage(qvoHeap(id))) qvoMemoryReportFailure(format, id, qvoMemorySizeForText(size), freeBytes, largest);
  return nullptr;
}

void* reallocInvalid(void* pointer) {
  qvoErrorRecord(QVO_DEVICE_MEMORY, QVO_MEMORY_ERR_INVALID_PTR, QVO_SEVERITY_CALLER, nullptr);
  // Uses the process-wide noMsgOnFail rather than a heap flag, since an invalid pointer may belong
  // to no heap.
  if (!qvoMemoryState().noMsgOnFail) reportInvalidPointer(pointer, "qvoReallocBase");
  return nullptr;
}

// The calling thread's current heap id (0 for a thread without memory state).
int32_t currentHeapId() { return t_memory.present ? t_memory.currentHeap : 0; }

}  // namespace

// ---- thread state ---------------------------------------------------------------------------

void qvoMemoryThreadInit() {
  // Clears present first so that threadState rebuilds the state even on a thread that already had
  // one, resetting it to heap 0 and the base manager.
  t_memory.present = false;
  threadState();
}

// Zeroing also clears present, so any later use on this thread rebuilds the state lazily.
void qvoMemoryThreadTerminate() { t_memory = {}; }

// ---- base functions ---------------------------------------------------------------------------

void* qvoMallocBase(size_t size) {
  // Reads the state without creating it: a thread without memory state allocates from heap 0.
  const int32_t id = currentHeapId();
  qvoHeapDesc& h = qvoHeap(id);
  void* block = nullptr;
  // OS-direct heaps are tried first, then a dl bucket, then a stack allocator; a heap with none of
  // these has not been created.
  if (qvoHeapIsOsDirect(h)) {
    block = qvoMallocOS(size, qvoHeapNoMessage(h) ? 0 : 1);
    // If the heap cannot record the block, the block goes back to the OS and out-of-memory is
    // raised; the null block then also reaches mallocFailed below.
    if (block && !qvoHeapOsDirectAdd(h, block)) {
      qvoFreeOS(block);
      block = nullptr;
      qvoMemoryRaiseOutOfMemory();
    }
  } else if (h.bucket) {
    block = qvoDlMalloc(h.bucket, size);
  } else if (h.stack) {
    block = qvoStackAllocatorAlloc(h.stack, size);
  } else {
    const char* format = "qvoMallocBase [%d bytes] failed because heap %d is not created";
    qvoErrorRecord(QVO_DEVICE_MEMORY, QVO_MEMORY_ERR_INVALID_STATE, QVO_SEVERITY_CALLER, format,
                   qvoMemorySizeForText(size), id);
    if (!qvoHeapNoMessage(h)) qvoMemoryReportFailure(format, qvoMemorySizeForText(size), id);
    return nullptr;
  }
  if (!block) mallocFailed(id, size);
  return block;
}

void* qvoReallocBase(void* pointer, size_t size) {
  // A null pointer allocates from the current heap, as C realloc does.
  if (!pointer) return qvoMallocBase(size);
  // The owner is found by scanning every heap, not from the current heap, so a block can still be
  // resized after the thread switched heaps.
  for (int32_t id = 0; id < QVO_HEAP_COUNT; ++id) {
    qvoHeapDesc& h = qvoHeap(id);
    if (h.bucket && qvoDlContains(h.bucket, pointer)) {
      // An address inside the bucket that is not a live block is refused as invalid and nothing is
      // resized.
      if (!qvoDlIsHandedOut(h.bucket, pointer)) return reallocInvalid(pointer);
      void* block = qvoDlRealloc(h.bucket, pointer, size);
      return block ? block : reallocFailed(id, size);
    }
    if (h.stack && qvoStackAllocatorContains(h.stack, pointer)) {
      // Set by the allocator when the address lies inside its memory but is not a block it handed
      // out.
      bool notABlock = false;
      void* block = qvoStackAllocatorRealloc(h.stack, pointer, size, &notABlock);
      if (notABlock) return reallocInvalid(pointer);
      return block ? block : reallocFailed(id, size);
    }
    if (qvoHeapOsDirectHolds(h, pointer)) {
      void* block = qvoHeapOsDirectResize(h, pointer, size);
      return block ? block : reallocFailed(id, size);
    }
  }
  // No heap holds the pointer.
  return reallocInvalid(pointer);
}

void qvoFreeBase(void* pointer) {
  // Freeing null does nothing.
  if (!pointer) return;
  for (int32_t id = 0; id < QVO_HEAP_COUNT; ++id) {
    qvoHeapDesc& h = qvoHeap(id);
    if (h.bucket && qvoDlContains(h.bucket, pointer)) {
      if (qvoDlIsHandedOut(h.bucket, pointer)) {
        qvoDlFree(h.bucket, pointer);
      } else {
        reportInvalidPointer(pointer, "qvoFreeBase");  // freed twice, or not a block's start
      }
      return;
    }
    if (h.stack && qvoStackAllocatorContains(h.stack, pointer)) {
      if (qvoStackAllocatorFree(h.stack, pointer) != qvoStackFreeResult::kFreed) {
        reportInvalidPointer(pointer, "qvoFreeBase");
      }
      return;
    }
    if (qvoHeapOsDirectHolds(h, pointer)) {
      qvoHeapOsDirectRemove(h, pointer);
      // The block leaves the heap's record before it goes back to the OS, so later lookups no
      // longer find it.
      qvoFreeOS(pointer);
      return;
    }
  }
  // Not ours: handing it to the OS free would corrupt the C heap.
  reportInvalidPointer(pointer, "qvoFreeBase");
}

// ---- user memory manager ---------------------------------------------------------------------

void* qvoMalloc(size_t size) {
  // Every entry calls the manager through qvoStackCallApp, so a user manager runs as application
  // code; the size is its one argument.
  if (!memoryRunning()) return nullptr;
  const qvoUserMemMgr& manager = threadState().manager;
  if (!manager.allocate) return nullptr;
  return reinterpret_cast<void*>(qvoStackCallApp(reinterpret_cast<const void*>(manager.allocate), size));
}

void* qvoRealloc(void* pointer, size_t size) {
  if (!memoryRunning()) return nullptr;
  const qvoUserMemMgr& manager = threadState().manager;
  if (!manager.resize) return nullptr;
  return reinterpret_cast<void*>(qvoStackCallApp(reinterpret_cast<const void*>(manager.resize),
                                                 reinterpret_cast<uintptr_t>(pointer), size));
}

void qvoFree(void* pointer) {
  if (!memoryRunning()) return;
  const qvoUserMemMgr& manager = threadState().manager;
  // Null is dropped here, so the manager never sees it.
  if (!pointer || !manager.release) return;
  qvoStackCallApp(reinterpret_cast<const void*>(manager.release), reinterpret_cast<uintptr_t>(pointer));
}

// A null manager restores the base thunks; one with any null member is refused whole and the
// current manager stays.
int32_t qvoMemorySetUserMemMgr(const qvoUserMemMgr* manager) {
  if (!manager) {
    threadState().manager = baseManager();
    return 0;
  }
  if (!manager->allocate || !manager->resize || !manager->release) {
    recordNullArgument();
    return 1;
  }
  // Copied by value, so the caller's struct need not outlive the call.
  threadState().manager = *manager;
  return 0;
}

int32_t qvoMemoryGetUserMemMgr(qvoUserMemMgr* out) {
  if (!out) {
    recordNullArgument();
    return 1;
  }
  *out = threadState().manager;
  return 0;
}

// ---- properties -------------------------------------------------------------------------------

int32_t qvoMemoryGetInt(int32_t property) {
  // Every property describes the calling thread's current heap.
  const int32_t id = currentHeapId();
  const qvoHeapDesc& h = qvoHeap(id);
  switch (property) {
    case QVO_MEMORY_PROP_HEAP_ID:
      return id;
    case QVO_MEMORY_PROP_SIZE:
      return h.size;
    case QVO_MEMORY_PROP_FREE:
      return qvoMemorySizeForText(qvoHeapFreeBytes(id));
    case QVO_MEMORY_PROP_USED:
      // Unlike FREE, USED is computed from raw byte counts: a heap of 0x300000 bytes with 0x100000
      // free reports 0x200000.
      return static_cast<int32_t>(static_cast<int64_t>(h.size) - static_cast<int64_t>(qvoHeapFreeBytes(id)));
    case QVO_MEMORY_PROP_LARGEST_FREE:
      return qvoMemorySizeForText(qvoHeapLargestFree(id));
    case QVO_MEMORY_PROP_FLAGS:
      return static_cast<int32_t>(h.flags);
    default:
      qvoErrorRecord(QVO_DEVICE_MEMORY, QVO_MEMORY_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
      return -1;
  }
}

int32_t qvoMemorySetInt(int32_t property, int32_t value) {
  // Only the current heap id can be set; the other properties are read-only here.
  if (property != QVO_MEMORY_PROP_HEAP_ID) {
    qvoErrorRecord(QVO_DEVICE_MEMORY, QVO_MEMORY_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  // Negative ids are refused too: they would index outside the table.
  if (!qvoHeapIdValid(value)) {
    qvoErrorRecord(QVO_DEVICE_MEMORY, QVO_MEMORY_ERR_PARAM, QVO_SEVERITY_CALLER, "Invalid heapID %d", value);
    return 1;
  }
  // Changes only where later allocations go; blocks already handed out stay in their heaps, and
  // realloc and free still find them by scanning.
  threadState().currentHeap = value;
  return 0;
}
