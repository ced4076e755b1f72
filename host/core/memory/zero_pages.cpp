// Clearing large blocks by handing their pages back (see memory.h).
#include <cstdint>
#include <cstring>

#include "host/core/memory/memory.h"
#include "host/core/memory/memory_platform.h"

// Small ranges are cleared with memset. From kZeroByDiscardMinimum on, only the partial pages at
// the ends are written, and the whole pages between are discarded.
void qvoMemoryZero(void* start, size_t size) {
  auto* bytes = static_cast<char*>(start);
  if (size < kZeroByDiscardMinimum) {
    std::memset(bytes, 0, size);
    return;
  }
  const uintptr_t page = qvoPageSize_platform();
  const uintptr_t begin = reinterpret_cast<uintptr_t>(bytes);
  // The start is rounded up and the end rounded down, e.g. start 4095 with 4096-byte pages leaves
  // a 1-byte head.
  const uintptr_t firstWhole = (begin + page - 1) & ~(page - 1);
  const uintptr_t endWhole = (begin + size) & ~(page - 1);
  std::memset(bytes, 0, firstWhole - begin);
  qvoPagesDiscard_platform(reinterpret_cast<void*>(firstWhole), endWhole - firstWhole);
  std::memset(reinterpret_cast<void*>(endWhole), 0, begin + size - endWhole);
}
