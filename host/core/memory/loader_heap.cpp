// The loader heap over the OS heap, with the set of blocks it holds so that
// foreign pointers are refused rather than freed.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "host/core/device/error_report.h"
#include "host/core/memory/memory.h"

namespace {

std::mutex g_lock;
bool g_open = false;
std::unordered_map<void*, size_t>* g_blocks = nullptr;  // block -> size

constexpr int kLoaderHeapSize = 30000;

}  // namespace

int qvoLoaderHeapInit() {
  std::lock_guard guard(g_lock);
  if (g_open) return 0;
  g_blocks = new (std::nothrow) std::unordered_map<void*, size_t>();
  if (!g_blocks) return 1;
  g_open = true;
  return 0;
}

void qvoLoaderHeapTerminate() {
  std::lock_guard guard(g_lock);
  if (!g_open) return;
  for (auto& [block, size] : *g_blocks) std::free(block);
  delete g_blocks;
  g_blocks = nullptr;
  g_open = false;
}

void* qvoLoaderAlloc(size_t size) {
  std::lock_guard guard(g_lock);
  void* block = g_open ? std::calloc(1, size ? size : 1) : nullptr;
  if (!block) {
    qvoErrorReport("Internal out of memory in qvo loader heap [alloc size = %d] [total=%d]",
                   static_cast<int>(size), kLoaderHeapSize);
    return nullptr;
  }
  (*g_blocks)[block] = size;
  return block;
}

void* qvoLoaderRealloc(void* pointer, size_t size) {
  if (!pointer) return qvoLoaderAlloc(size);
  std::lock_guard guard(g_lock);
  if (!g_open) return nullptr;
  auto found = g_blocks->find(pointer);
  if (found == g_blocks->end()) return nullptr;
  size_t oldSize = found->second;
  void* block = std::realloc(pointer, size ? size : 1);
  if (!block) {
    qvoErrorReport("Internal out of memory in qvo loader heap [alloc size = %d]", static_cast<int>(size));
    return nullptr;
  }
  if (size > oldSize) std::memset(static_cast<char*>(block) + oldSize, 0, size - oldSize);
  g_blocks->erase(found);
  (*g_blocks)[block] = size;
  return block;
}

void qvoLoaderFree(void* pointer) {
  std::lock_guard guard(g_lock);
  if (!pointer || !g_open) return;
  auto found = g_blocks->find(pointer);
  if (found == g_blocks->end()) return;
  std::free(pointer);
  g_blocks->erase(found);
}
