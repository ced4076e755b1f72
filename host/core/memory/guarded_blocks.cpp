// Guarded OS blocks of whole pages: the usable pages fenced by an inaccessible
// page on each side, and the list of their regions that crash reports use
// to name a faulting address. Every block is recorded, named or not, since
// unmapping needs the length; only named ones are reported.
#include <cstdint>
#include <cstring>
#include <mutex>

#include "host/core/memory/memory_internal.h"
#include "host/core/memory/memory_platform.h"
#include "host/core/util/qvo_string.h"

namespace {

struct qvoGuardedRegion {
  char* start;
  size_t length;
  char* name;  // null for an unnamed block
  qvoGuardedRegion* next;
};

std::mutex g_regionsLock;
qvoGuardedRegion* g_regions = nullptr;

void guardedFailed(size_t size, int report) {
  qvoMemoryRaiseOutOfMemory();
  if (report) qvoMemoryReportFailure("Out of memory in qvoMallocOSGuarded allocating %d bytes", qvoMemorySizeForText(size));
}

}  // namespace

void* qvoMallocOSGuarded(size_t size, const char* name, int report, int /*guardReadable*/) {
  const size_t page = qvoPageSize_platform();
  if (size == 0 || size > SIZE_MAX - 3 * page) {
    guardedFailed(size, report);
    return nullptr;
  }
  const size_t usable = (size + page - 1) / page * page;
  const size_t length = usable + 2 * page;
  void* mapped = qvoPagesMap_platform(length);
  if (!mapped) {
    guardedFailed(size, report);
    return nullptr;
  }
  auto* start = static_cast<char*>(mapped);
  // The original platform can make the first page a one-shot guard that
  // stays readable; an inaccessible page is the only fence here.
  bool ok = qvoPagesProtect_platform(start, page, QVO_PAGES_NONE) == 0 &&
            qvoPagesProtect_platform(start + page + usable, page, QVO_PAGES_NONE) == 0;

  auto* record = ok ? static_cast<qvoGuardedRegion*>(qvoMallocOS(sizeof(qvoGuardedRegion), 1)) : nullptr;
  if (record) {
    record->start = start;
    record->length = length;
    record->name = nullptr;
    record->next = nullptr;
    if (name) {
      const size_t nameSize = qvoStrLen(name) + 1;
      record->name = static_cast<char*>(qvoMallocOS(nameSize, 1));
      if (record->name) {
        qvoMemCopy(record->name, name, nameSize);
      } else {
        qvoFreeOS(record);
        record = nullptr;
      }
    }
  }
  if (!record) {
    qvoPagesUnmap_platform(start, length);
    guardedFailed(size, report);
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> hold(g_regionsLock);
    qvoGuardedRegion** link = &g_regions;
    while (*link) link = &(*link)->next;
    *link = record;
  }
  return start + page + usable - size;
}

void qvoFreeOSGuarded(void* pointer) {
  if (!pointer) return;
  const size_t page = qvoPageSize_platform();
  char* start = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(pointer) & ~uintptr_t{page - 1}) - page;
  qvoGuardedRegion* found = nullptr;
  {
    std::lock_guard<std::mutex> hold(g_regionsLock);
    for (qvoGuardedRegion** link = &g_regions; *link; link = &(*link)->next) {
      if ((*link)->start == start) {
        found = *link;
        *link = found->next;
        break;
      }
    }
  }
  // A pointer that no guarded block starts at is left alone: unmapping
  // a guess could take pages that belong to something else.
  if (!found) return;
  qvoPagesUnmap_platform(found->start, found->length);
  qvoFreeOS(found->name);
  qvoFreeOS(found);
}

namespace {

// The lookup proper; the caller holds the list's lock.
bool findRegion(const void* address, qvoGuardedRegionInfo* out) {
  const size_t page = qvoPageSize_platform();
  auto* a = static_cast<const char*>(address);
  for (const qvoGuardedRegion* r = g_regions; r; r = r->next) {
    if (!r->name) continue;
    const char* low = r->start - page;
    const char* high = r->start + r->length + page;
    if (a < low || a >= high) continue;
    if (out) {
      out->start = r->start;
      out->length = r->length;
      qvoStrLCopy(out->name, r->name, sizeof out->name);
    }
    return true;
  }
  return false;
}

}  // namespace

bool qvoGuardedRegionFind(const void* address, qvoGuardedRegionInfo* out) {
  std::lock_guard<std::mutex> hold(g_regionsLock);
  return findRegion(address, out);
}

bool qvoGuardedRegionFindNoWait(const void* address, qvoGuardedRegionInfo* out) {
  std::unique_lock<std::mutex> hold(g_regionsLock, std::try_to_lock);
  return hold.owns_lock() && findRegion(address, out);
}

int qvoMemoryProtect(void* address, size_t size, int mode) {
  if (!address || size == 0) return 1;
  qvoPageAccess access = QVO_PAGES_NONE;
  switch (mode) {
    case 1:
    case 5:
      access = QVO_PAGES_READ;
      break;
    case 3:
    case 7:
      access = QVO_PAGES_READ_WRITE;
      break;
    default:
      break;
  }
  const size_t page = qvoPageSize_platform();
  const uintptr_t first = reinterpret_cast<uintptr_t>(address) & ~uintptr_t{page - 1};
  const uintptr_t end = reinterpret_cast<uintptr_t>(address) + size;
  if (end < first) return 1;
  const size_t length = (end - first + page - 1) & ~(page - 1);
  return qvoPagesProtect_platform(reinterpret_cast<void*>(first), length, access);
}
