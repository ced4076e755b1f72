// Memory at three levels: the OS heap (with its out-of-memory flag, guarded
// blocks and page protection) for the host's own buffers; the loader heap
// for the host's internal records during the engine run; and the
// application heaps 0-7 with the memory API the game calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/qvo_abi.h"

// ---- OS heap --------------------------------------------------------------------
// On failure, with `report` nonzero, the failure goes to the error report;
// in every case the out-of-memory flag is raised.
void* qvoMallocOS(size_t size, int report);
void* qvoReallocOS(void* pointer, size_t size, int report);
void qvoFreeOS(void* pointer);

// The process-wide out-of-memory flag: raised by every failed OS, guarded
// or heap-creating allocation and by the memory check; the boot reads and
// clears it.
bool qvoMemoryIsOutOfMemory();
void qvoMemoryClearOutOfMemory();
void qvoMemoryRaiseOutOfMemory();

// ---- guarded blocks ----------------------------------------------------------------
// Whole pages fenced by an inaccessible page on each side, readable and
// writable, never executable. The block ends exactly at the page after it,
// so an overrun faults at its first byte. A named block is listed for crash
// reports. `guardReadable` asks for a readable first page on the original
// platform; here both guards are inaccessible.
void* qvoMallocOSGuarded(size_t size, const char* name, int report, int guardReadable);
void qvoFreeOSGuarded(void* pointer);

constexpr int QVO_GUARDED_NAME_SIZE = 64;
struct qvoGuardedRegionInfo {
  void* start;    // first guard page
  size_t length;  // usable pages plus the two guard pages
  char name[QVO_GUARDED_NAME_SIZE];
};
// The named guarded region whose pages, widened by one page on each side,
// hold `address`: copied into `out`; false when there is none.
bool qvoGuardedRegionFind(const void* address, qvoGuardedRegionInfo* out);
// The same for the fault handler, which must never wait: false also while
// another thread changes the list.
bool qvoGuardedRegionFindNoWait(const void* address, qvoGuardedRegionInfo* out);

// Page protection of [address, address + size), widened to whole pages:
// mode 1 read-only, 3 read-write, any other no access. Modes 5 and 7 ask for
// execute access on the original platform; nothing is ever made executable
// here, so they give read-only and read-write. 0, or 1 for a null address,
// a zero size or a refusal of the OS.
int qvoMemoryProtect(void* address, size_t size, int mode);

// ---- zeroing ------------------------------------------------------------------------
// Sets [start, start + size) to zero. In a range of kZeroByDiscardMinimum
// bytes or more the whole pages inside are handed back to the OS instead of
// written (they read as zero when touched again), so a large block that is
// only cleared holds no resident memory until something is drawn into it.
// The memory must be private pages that are the caller's to clear.
constexpr size_t kZeroByDiscardMinimum = 256 * 1024;
void qvoMemoryZero(void* start, size_t size);

// ---- loader heap ------------------------------------------------------------------
// Opened at the start of the engine run (a second start does nothing) and
// closed at its end. Blocks come back zeroed, and so does the part a
// reallocation adds. Safe from any thread.
int qvoLoaderHeapInit();
void qvoLoaderHeapTerminate();
void* qvoLoaderAlloc(size_t size);
void* qvoLoaderRealloc(void* pointer, size_t size);  // null for a pointer the heap does not hold
void qvoLoaderFree(void* pointer);                   // ignores pointers the heap does not hold

// ---- application heaps ----------------------------------------------------------------
constexpr int QVO_HEAP_COUNT = 8;

enum qvoHeapFlag : uint32_t {
  QVO_HEAP_NO_MSG_ON_FAIL = 0x1,
  QVO_HEAP_USE_STACK_ALLOCATOR = 0x2,
  QVO_HEAP_INACTIVE = 0x4,
  QVO_HEAP_OS_DIRECT = 0x8,
};

enum qvoMemoryErrorCode : int32_t {
  QVO_MEMORY_ERR_NONE = 0,
  QVO_MEMORY_ERR_PARAM = 1,
  QVO_MEMORY_ERR_UNAVAIL = 5,
  QVO_MEMORY_ERR_INVALID_PTR = 1000,
  QVO_MEMORY_ERR_NO_MEM = 1001,
  QVO_MEMORY_ERR_INVALID_STATE = 1002,
};

int32_t qvoMemoryHeapCreate(int32_t id);
int32_t qvoMemoryHeapDestroy(int32_t id, uint8_t refuseWhenNotEmpty);
void* qvoMemoryHeapAddress(int32_t id);
