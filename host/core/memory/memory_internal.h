// State shared by the files of the memory folder and by the Memory device
// above them (host/core/api/memory).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/dlheap/dl_heap.h"
#include "host/core/memory/memory.h"
#include "host/core/memory/stack_allocator.h"

struct qvoOsDirectBlocks;  // the blocks an OS_DIRECT heap handed out

struct qvoHeapDesc {
  int32_t size;     // bytes of the region, a multiple of 4
  void* base;       // the guarded block that holds the heap, null when there is none
  uint32_t flags;   // qvoHeapFlag
  qvoDlState* bucket;
  qvoStackAllocator* stack;
  qvoOsDirectBlocks* osBlocks;
};

// State block 2: opened by the loader heap at the start of the engine run
// (or by the first Memory start, whichever comes first) and released at its
// end, so that the heap table outlives the Memory subsystem's stops.
struct qvoMemoryBlock {
  qvoDlState* loaderHeap;
  void* loaderBlock;
  qvoHeapDesc heaps[QVO_HEAP_COUNT];
  bool noMsgOnFail;
  int64_t totalHeapBytes;
};

qvoMemoryBlock& qvoMemoryState();
void qvoMemoryStateOpen();     // opens state block 2 unless it is open
void qvoMemoryStateRelease();  // frees every heap still made, then releases the block

// ---- the heap table ----------------------------------------------------------------
bool qvoHeapIdValid(int32_t id);
qvoHeapDesc& qvoHeap(int32_t id);  // id must be valid
// Makes heap `id` from its size and flags; 0, or 1 with the error recorded
// (and reported when `report`).
int qvoHeapMake(int32_t id, bool report);
// Frees heap `id`'s block and allocator (or an OS_DIRECT heap's blocks) and
// marks it INACTIVE.
void qvoHeapRelease(int id);
size_t qvoHeapFreeBytes(int32_t id);
size_t qvoHeapLargestFree(int32_t id);  // a Doug Lea heap is consolidated first
bool qvoHeapNoMessage(const qvoHeapDesc& h);
bool qvoHeapIsOsDirect(const qvoHeapDesc& h);  // OS_DIRECT and not INACTIVE
// The blocks an OS_DIRECT heap handed out: only these go back to the OS.
bool qvoHeapOsDirectHolds(const qvoHeapDesc& h, void* block);
bool qvoHeapOsDirectAdd(qvoHeapDesc& h, void* block);  // false when the set cannot grow
void qvoHeapOsDirectRemove(qvoHeapDesc& h, void* block);
// Resizes one of them with qvoReallocOS (a failure reported); its entry
// follows it to the new address. Null when the resize failed, the block
// left as it was.
void* qvoHeapOsDirectResize(qvoHeapDesc& h, void* block, size_t size);

// A size as the texts' %d shows it: sizes beyond the int range show as its
// largest value rather than as a wrapped number.
inline int qvoMemorySizeForText(size_t size) { return size > INT32_MAX ? INT32_MAX : static_cast<int>(size); }

// A failure the user should hear about: the error report, then a break
// into an attached debugger.
void qvoMemoryReportFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));
