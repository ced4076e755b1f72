// Memory pages over mmap and mprotect.
#include <sys/mman.h>
#include <unistd.h>

#include "host/core/memory/memory_platform.h"

// Read once, on the first call; a sysconf failure or a non-positive answer falls back to 4096
// bytes.
size_t qvoPageSize_platform() {
  static const size_t size = [] {
    const long value = sysconf(_SC_PAGESIZE);
    return value > 0 ? size_t(value) : size_t{4096};
  }();
  return size;
}

void* qvoPagesMap_platform(size_t length) {
  void* mapped = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // MAP_FAILED is turned into nullptr, so callers test for null alone.
  return mapped == MAP_FAILED ? nullptr : mapped;
}

void qvoPagesUnmap_platform(void* start, size_t length) { munmap(start, length); }

// On private anonymous pages MADV_DONTNEED drops the contents: the range stays mapped and reads as
// zeros when touched again.
void qvoPagesDiscard_platform(void* start, size_t length) { madvise(start, length, MADV_DONTNEED); }

int qvoPagesProtect_platform(void* start, size_t length, qvoPageAccess access) {
  // Any access other than read-write or read gives PROT_NONE.
  const int protection = access == QVO_PAGES_READ_WRITE ? PROT_READ | PROT_WRITE
                         : access == QVO_PAGES_READ     ? PROT_READ
                                                        : PROT_NONE;
  return mprotect(start, length, protection) == 0 ? 0 : 1;
}
