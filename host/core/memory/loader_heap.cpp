// The loader heap: a Doug Lea heap over a 30000-byte region that grows by
// OS chunks, holding the host's internal records for the whole engine run.
// Any host thread may use it, so every operation takes its lock; reports go
// out after the lock is left, since a report may itself queue records here.
#include <mutex>

#include "host/core/memory/memory_internal.h"

namespace {

constexpr size_t kLoaderRegionSize = 30000;

// Lives for the process, so that a late caller on another thread never
// meets a destroyed lock.
std::mutex g_loaderLock;

void* obtainOsChunk(size_t size) { return qvoMallocOS(size, 0); }
constexpr qvoDlGrowth kOsChunks = {obtainOsChunk, qvoFreeOS};

}  // namespace

int qvoLoaderHeapInit() {
  const size_t total = sizeof(qvoDlState) + qvoDl::kAlignment + kLoaderRegionSize;
  {
    std::lock_guard<std::mutex> hold(g_loaderLock);
    qvoMemoryStateOpen();
    qvoMemoryBlock& m = qvoMemoryState();
    if (m.loaderHeap) return 0;
    if (void* block = qvoMallocOS(total, 0)) {
      auto* heap = static_cast<qvoDlState*>(block);
      qvoDlInitState(heap, heap + 1, total - sizeof(qvoDlState), &kOsChunks);
      m.loaderBlock = block;
      m.loaderHeap = heap;
      return 0;
    }
  }
  qvoMemoryReportFailure("Out of memory in qvoMallocOS allocating %d bytes", qvoMemorySizeForText(total));
  return 1;
}

void qvoLoaderHeapTerminate() {
  std::lock_guard<std::mutex> hold(g_loaderLock);
  qvoMemoryBlock& m = qvoMemoryState();
  if (m.loaderHeap) qvoDlReleaseExtensions(m.loaderHeap);
  qvoFreeOS(m.loaderBlock);
  m.loaderHeap = nullptr;
  m.loaderBlock = nullptr;
  qvoMemoryStateRelease();
}

void* qvoLoaderAlloc(size_t size) {
  void* block = nullptr;
  {
    std::lock_guard<std::mutex> hold(g_loaderLock);
    if (qvoDlState* heap = qvoMemoryState().loaderHeap) {
      block = qvoDlMalloc(heap, size);
      if (block) qvoMemoryZero(block, qvoDlUsableSize(block));
    }
  }
  if (!block) {
    qvoMemoryReportFailure("Internal out of memory in qvo loader heap [alloc size = %d] [total=%d]",
                           qvoMemorySizeForText(size), static_cast<int>(kLoaderRegionSize));
  }
  return block;
}

void* qvoLoaderRealloc(void* pointer, size_t size) {
  if (!pointer) return qvoLoaderAlloc(size);
  void* block = nullptr;
  {
    std::lock_guard<std::mutex> hold(g_loaderLock);
    qvoDlState* heap = qvoMemoryState().loaderHeap;
    if (!heap || !qvoDlContains(heap, pointer) || !qvoDlIsHandedOut(heap, pointer)) return nullptr;
    const size_t oldUsable = qvoDlUsableSize(pointer);
    block = qvoDlRealloc(heap, pointer, size);
    if (block) {
      const size_t newUsable = qvoDlUsableSize(block);
      if (newUsable > oldUsable) qvoMemoryZero(static_cast<char*>(block) + oldUsable, newUsable - oldUsable);
    }
  }
  if (!block) qvoMemoryReportFailure("Internal out of memory in qvo loader heap [alloc size = %d]", qvoMemorySizeForText(size));
  return block;
}

void qvoLoaderFree(void* pointer) {
  if (!pointer) return;
  std::lock_guard<std::mutex> hold(g_loaderLock);
  qvoDlState* heap = qvoMemoryState().loaderHeap;
  if (heap && qvoDlContains(heap, pointer) && qvoDlIsHandedOut(heap, pointer)) qvoDlFree(heap, pointer);
}
