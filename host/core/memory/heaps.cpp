// The application heaps 0-7: the heap table in state block 2, and heap
// creation, destruction and queries. The Memory subsystem's start, which
// sizes them from the settings, is host/core/api/memory/memory_start.cpp.
#include <cstring>
#include <new>
#include <unordered_set>
#include <utility>

#include "host/core/error/error.h"
#include "host/core/error/error_report.h"
#include "host/core/memory/memory_internal.h"
#include "host/core/memory/memory_platform.h"
#include "host/core/system/state_blocks.h"
#include "host/core/util/qvo_string.h"

struct qvoOsDirectBlocks {
  std::unordered_set<void*> blocks;
};

namespace {

qvoMemoryBlock g_memory;

// The free-memory device properties the heap-creation text shows are not
// provided on this platform; they read as unknown.
constexpr int kUnknownFreeMemory = -1;

void freeOsDirectBlocks(qvoHeapDesc& h) {
  if (!h.osBlocks) return;
  for (void* block : h.osBlocks->blocks) qvoFreeOS(block);
  delete h.osBlocks;
  h.osBlocks = nullptr;
}

}  // namespace

qvoMemoryBlock& qvoMemoryState() { return g_memory; }

void qvoMemoryStateOpen() { qvoStateBlockInit(QVO_STATE_BLOCK_LOADER_HEAP, &g_memory, sizeof g_memory); }

void qvoMemoryStateRelease() {
  for (int id = 0; id < QVO_HEAP_COUNT; ++id) qvoHeapRelease(id);
  qvoStateBlockRelease(QVO_STATE_BLOCK_LOADER_HEAP, &g_memory, sizeof g_memory);
}

bool qvoHeapIdValid(int32_t id) { return id >= 0 && id < QVO_HEAP_COUNT; }

qvoHeapDesc& qvoHeap(int32_t id) { return g_memory.heaps[id]; }

void qvoHeapRelease(int id) {
  qvoHeapDesc& h = g_memory.heaps[id];
  if (h.bucket || h.stack) {
    qvoFreeOSGuarded(h.base);
    h.base = nullptr;
    h.bucket = nullptr;
    h.stack = nullptr;
    h.flags |= QVO_HEAP_INACTIVE;
  }
  freeOsDirectBlocks(h);
}

bool qvoHeapNoMessage(const qvoHeapDesc& h) { return (h.flags & QVO_HEAP_NO_MSG_ON_FAIL) != 0; }

bool qvoHeapIsOsDirect(const qvoHeapDesc& h) {
  return (h.flags & (QVO_HEAP_OS_DIRECT | QVO_HEAP_INACTIVE)) == QVO_HEAP_OS_DIRECT;
}

bool qvoHeapOsDirectHolds(const qvoHeapDesc& h, void* block) {
  return h.osBlocks && h.osBlocks->blocks.count(block) != 0;
}

bool qvoHeapOsDirectAdd(qvoHeapDesc& h, void* block) {
  try {
    if (!h.osBlocks) h.osBlocks = new qvoOsDirectBlocks;
    h.osBlocks->blocks.insert(block);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void qvoHeapOsDirectRemove(qvoHeapDesc& h, void* block) {
  if (h.osBlocks) h.osBlocks->blocks.erase(block);
}

void* qvoHeapOsDirectResize(qvoHeapDesc& h, void* block, size_t size) {
  // The entry leaves the set while the old address still names a block (a
  // resize that moves it frees it) and comes back under the new address.
  // Its node is reused, so keeping the set right needs no memory.
  auto entry = h.osBlocks->blocks.extract(block);
  void* resized = qvoReallocOS(block, size, 1);
  if (resized) entry.value() = resized;
  h.osBlocks->blocks.insert(std::move(entry));
  return resized;
}

size_t qvoHeapFreeBytes(int32_t id) {
  qvoHeapDesc& h = g_memory.heaps[id];
  if (h.bucket) return h.bucket->regionSize - qvoDlStats(h.bucket).inUseBytes;
  if (h.stack) return qvoStackAllocatorFreeBytes(h.stack);
  return 0;
}

size_t qvoHeapLargestFree(int32_t id) {
  qvoHeapDesc& h = g_memory.heaps[id];
  if (h.bucket) return qvoDlStats(h.bucket).largestFree;
  if (h.stack) return qvoStackAllocatorLargestFree(h.stack);
  return 0;
}

int qvoHeapMake(int32_t id, bool report) {
  qvoHeapDesc& h = g_memory.heaps[id];
  if (h.bucket || h.stack) {
    qvoErrorRecord(QVO_DEVICE_MEMORY, QVO_MEMORY_ERR_INVALID_STATE, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  if (h.flags & QVO_HEAP_OS_DIRECT) {
    h.flags &= ~QVO_HEAP_INACTIVE;
    return 0;
  }
  if (h.size <= 0) return 0;  // nothing to make
  g_memory.totalHeapBytes += h.size;

  const bool stack = (h.flags & QVO_HEAP_USE_STACK_ALLOCATOR) != 0;
  const size_t header = stack ? sizeof(qvoStackAllocator) : sizeof(qvoDlState);
  // A multiple of 16, so that the block (placed against the page after it)
  // and the region after the header are 16-byte aligned.
  const size_t total = (static_cast<size_t>(h.size) + header + 2 * qvoDl::kAlignment - 1) & ~(qvoDl::kAlignment - 1);
  char name[16];
  qvoStrFormat(name, sizeof name, "heap%d", id);
  auto* block = static_cast<char*>(qvoMallocOSGuarded(total, name, 0, 0));
  if (!block) {
    if (report) {
      qvoMemoryReportFailure("Out of system memory creating game heap %d [%d bytes] (%d bytes free)", id, h.size,
                             kUnknownFreeMemory);
    }
    qvoErrorRecord(QVO_DEVICE_MEMORY, QVO_MEMORY_ERR_NO_MEM, QVO_SEVERITY_CALLER,
                   "Out of system memory creating game heap %d [%d bytes] (%d bytes free)", id, h.size,
                   kUnknownFreeMemory);
    return 1;
  }
  // Fresh mappings are zero already; the block is not touched again so
  // that untouched pages of a large heap are never committed.
  char* region = block + header;
  region += (qvoDl::kAlignment - reinterpret_cast<uintptr_t>(region) % qvoDl::kAlignment) % qvoDl::kAlignment;
  if (stack) {
    h.stack = reinterpret_cast<qvoStackAllocator*>(block);
    qvoStackAllocatorInit(h.stack, region, static_cast<size_t>(h.size));
  } else {
    h.bucket = reinterpret_cast<qvoDlState*>(block);
    qvoDlInitState(h.bucket, region, static_cast<size_t>(h.size), nullptr);
    // Large freed blocks (decoded pictures, whole files read) stop counting
    // as resident.
    qvoDlSetDiscard(h.bucket, qvoPagesDiscard_platform, qvoPageSize_platform());
  }
  h.base = block;
  h.flags &= ~QVO_HEAP_INACTIVE;
  return 0;
}

// ---- heap API --------------------------------------------------------------------------------

namespace {
bool checkHeapId(int32_t id) {
  if (qvoHeapIdValid(id)) return true;
  qvoErrorRecord(QVO_DEVICE_MEMORY, QVO_MEMORY_ERR_PARAM, QVO_SEVERITY_CALLER, "Invalid heapID %d", id);
  return false;
}

void recordNotInitialised(int32_t id) {
  qvoErrorRecord(QVO_DEVICE_MEMORY, QVO_MEMORY_ERR_INVALID_STATE, QVO_SEVERITY_CALLER, "heap %d not initialised", id);
}
}  // namespace

int32_t qvoMemoryHeapCreate(int32_t id) {
  if (!checkHeapId(id)) return 1;
  return qvoHeapMake(id, !qvoHeapNoMessage(g_memory.heaps[id]));
}

int32_t qvoMemoryHeapDestroy(int32_t id, uint8_t refuseWhenNotEmpty) {
  if (!checkHeapId(id)) return 1;
  qvoHeapDesc& h = g_memory.heaps[id];
  if (!h.bucket && !h.stack) {
    recordNotInitialised(id);
    return 1;
  }
  bool empty = false;
  if (h.bucket) empty = qvoDlStats(h.bucket).inUseBytes <= qvoDl::kSizeWord;
  if (h.stack) empty = h.stack->top == h.stack->base;
  if (empty || !refuseWhenNotEmpty) {
    qvoHeapRelease(id);
    return 0;
  }
  const int used = static_cast<int>(static_cast<int64_t>(h.size) - static_cast<int64_t>(qvoHeapFreeBytes(id)));
  qvoErrorRecord(QVO_DEVICE_MEMORY, QVO_MEMORY_ERR_INVALID_STATE, QVO_SEVERITY_CALLER,
                 "Attempt to destroy non-empty heap %d (%d bytes used)", id, used);
  if (!qvoHeapNoMessage(h)) qvoMemoryReportFailure("Attempt to destroy non-empty heap %d (%d bytes used)", id, used);
  return 1;
}

// A heap whose block is gone answers null like one never made, rather than
// the address of pages that are no longer mapped.
void* qvoMemoryHeapAddress(int32_t id) {
  if (!checkHeapId(id)) return nullptr;
  qvoHeapDesc& h = g_memory.heaps[id];
  if (!h.base) {
    recordNotInitialised(id);
    return nullptr;
  }
  return h.base;
}
