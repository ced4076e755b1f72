// The platform's memory pages: their size, whole pages from the OS, and
// their protection. The POSIX stand-in (host/stand_in/posix_memory)
// provides them.
#pragma once

#include <cstddef>

size_t qvoPageSize_platform();

enum qvoPageAccess : int {
  QVO_PAGES_NONE = 0,
  QVO_PAGES_READ = 1,
  QVO_PAGES_READ_WRITE = 3,
};

// Fresh zeroed pages of `length` bytes (a multiple of the page size),
// readable and writable; null when the OS has none.
void* qvoPagesMap_platform(size_t length);
void qvoPagesUnmap_platform(void* start, size_t length);
// The pages' contents go back to the OS; they read as zero when touched
// again. `start` and `length` are whole pages.
void qvoPagesDiscard_platform(void* start, size_t length);
// 0 done. `start` and `length` are whole pages.
int qvoPagesProtect_platform(void* start, size_t length, qvoPageAccess access);

// The C run time's allocator settings the host runs with: called once at
// the very start of the process, before any thread of the host's.
void qvoMallocSettingsApply_platform();
