#include <cstdlib>

#include "host/core/device/error_report.h"
#include "host/core/memory/memory.h"

namespace {
bool g_outOfMemory = false;

void failed(const char* function, size_t size, int report) {
  if (report) qvoErrorReport("Out of memory in %s allocating %d bytes", function, static_cast<int>(size));
  g_outOfMemory = true;
}
}  // namespace

void* qvoMallocOS(size_t size, int report) {
  void* block = std::malloc(size ? size : 1);
  if (!block) failed("qvoMallocOS", size, report);
  return block;
}

void* qvoReallocOS(void* pointer, size_t size, int report) {
  void* block = std::realloc(pointer, size ? size : 1);
  if (!block) failed("qvoReallocOS", size, report);
  return block;
}

void qvoFreeOS(void* pointer) { std::free(pointer); }

bool qvoMemoryIsOutOfMemory() { return g_outOfMemory; }
void qvoMemoryClearOutOfMemory() { g_outOfMemory = false; }
