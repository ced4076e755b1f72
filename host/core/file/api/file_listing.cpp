// Directory listings: the names of every drive that serves the path,
// gathered into one sorted block without duplicates.
#include <cstring>

#include "host/core/file/api/file_api.h"
#include "host/core/file/api/file_records.h"
#include "host/core/file/drives/file_errors.h"
#include "host/core/file/drives/path_helpers.h"
#include "host/core/memory/memory.h"
#include "host/core/util/qvo_string.h"

namespace {

// Gathers one listing: block holds the names in ascending strcmp order, each with its NUL, then
// one final NUL. block stays null until the first name arrives.
struct Collector {
  char* block;
  size_t used;  // the final NUL included
  size_t capacity;
  // Set when a growth fails. qvoFileListDirectory checks it before anything else and frees the
  // block.
  bool outOfMemory;
};

// Keeps the block sorted (byte order, case counting) and free of duplicates.
bool collect(const char* name, Collector& c) {
  const size_t length = std::strlen(name);
  // An empty name is skipped because inside the block it would read as the final NUL and end the
  // listing early.
  if (length == 0) return true;
  if (c.used + length + 1 > c.capacity) {
    // Capacity doubles, starting at 512, until the old bytes, the name and its NUL fit. For
    // example, capacity 512, used 500 and a 20-byte name need 521 bytes, so the block becomes
    // 1024.
    size_t capacity = c.capacity * 2 < 512 ? 512 : c.capacity * 2;
    while (capacity < c.used + length + 1) capacity *= 2;
    auto* grown = static_cast<char*>(qvoReallocOS(c.block, capacity, 1));
    if (!grown) {
      c.outOfMemory = true;
      return false;
    }
    // A fresh block has no final NUL yet. Writing it lets the scan below stop at once; used
    // already counts this byte.
    if (!c.block) grown[0] = '\0';
    c.block = grown;
    c.capacity = capacity;
  }
  char* at = c.block;
  // Stops at the first name that sorts after the new one, or at the final NUL. An equal name
  // returns early, so a name served by several drives is kept once.
  while (*at) {
    const int order = std::strcmp(at, name);
    if (order == 0) return true;
    if (order > 0) break;
    at += std::strlen(at) + 1;
  }
  // Shifts the tail up by length+1, final NUL included, and copies the name into the gap. For
  // example, "b\0d\0\0" (used 5) plus "c" moves 3 bytes and gives "b\0c\0d\0\0" with used 7.
  std::memmove(at + length + 1, at, size_t(c.block + c.used - at));
  std::memcpy(at, name, length + 1);
  c.used += length + 1;
  return true;
}

// 0 when the drive's listing could be opened.
int listDrive(qvoFileDrive* drive, const char* path, Collector& c) {
  // Returns 1 (nothing listed) for an inactive drive, one without operations or without a
  // list-open op, and when the open gives a zero handle.
  if (!drive->active || !drive->ops || !drive->ops->ops[QVO_FILE_OP_LIST_OPEN]) return 1;
  const int64_t listing = qvoFileOpPath(drive, QVO_FILE_OP_LIST_OPEN, path, 0);
  if (!listing) return 1;
  char name[QVO_FILE_LIST_NAME_SIZE];
  for (;;) {
    name[0] = '\0';
    if (qvoFileOpsCall(drive, QVO_FILE_OP_LIST_NEXT, uintptr_t(listing), reinterpret_cast<uintptr_t>(name),
                       sizeof name, 0, 0, 1) != 0)
      break;
    // The drive may fill the whole buffer, so the last byte is forced to NUL.
    name[sizeof name - 1] = '\0';
    // After a failed growth the listing is still closed and 0 returned. The caller learns of the
    // failure through outOfMemory.
    if (!collect(name, c)) break;
  }
  qvoFileOpsCall(drive, QVO_FILE_OP_LIST_CLOSE, uintptr_t(listing), 0, 0, 0, 0, 0);
  return 0;
}

int listAll(const char* path, Collector& c) {
  bool listed = false;
  // A null path lists the drive prefixes instead of a folder, skipping the raw drive and drives
  // with an empty prefix. The result is 1 only when no drive qualified.
  if (!path) {
    for (int slot = 0; slot <= QVO_FILE_DRIVE_EXTRA_LAST; ++slot) {
      const qvoFileDrive* drive = qvoFileDriveAt(slot);
      if (!drive->active || slot == QVO_FILE_DRIVE_RAW || !drive->prefix[0]) continue;
      listed = true;
      if (!collect(drive->prefix, c)) break;
    }
    return listed ? 0 : 1;
  }
  // A prefixed path goes only to its own drive, and an unknown prefix picks none here. An
  // unprefixed path merges ROM and RAM.
  if (qvoPathHasDrivePrefix(path)) {
    const int slot = qvoFileDriveOfPrefix(path);
    if (slot >= 0) listed = listDrive(qvoFileDriveAt(slot), path, c) == 0;
  } else {
    listed = listDrive(qvoFileDriveAt(QVO_FILE_DRIVE_ROM), path, c) == 0;
    // listDrive sits left of || so it runs even when an earlier drive already listed.
    listed = (listDrive(qvoFileDriveAt(QVO_FILE_DRIVE_RAM), path, c) == 0) || listed;
  }
  for (int slot = 0; slot < QVO_FILE_DRIVE_COUNT; ++slot) {
    qvoFileDrive* drive = qvoFileDriveAt(slot);
    if (drive->active && qvoFileDriveIsApplicationCode(drive))
      listed = (listDrive(drive, path, c) == 0) || listed;
  }
  return listed ? 0 : 1;
}

// A handle counts only when its address is one of the table's records and that record is in use.
// Null, closed or other pointers record a parameter error.
qvoFileList* listingOf(qvoFileList* listing) {
  for (qvoFileList& record : g_fileApi.listings)
    if (&record == listing && record.inUse) return listing;
  qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_PARAM, QVO_SEVERITY_CALLER, "Invalid qvoFileList handle %p",
                 static_cast<void*>(listing));
  return nullptr;
}

qvoFileList* takeListing() {
  // Searches round-robin from nextListing and returns null when every record is in use.
  for (int i = 0; i < QVO_FILE_LISTING_COUNT; ++i) {
    qvoFileList& listing = g_fileApi.listings[(g_fileApi.nextListing + i) % QVO_FILE_LISTING_COUNT];
    if (listing.inUse) continue;
    ++g_fileApi.nextListing;
    return &listing;
  }
  return nullptr;
}

}  // namespace

// Out of memory is reported before not-found. A record is taken only for a listing that succeeded.
// Every failure frees the block.
qvoFileList* qvoFileListDirectory(const char* path) {
  char working[QVO_FILE_RAW_PATH_SIZE];
  if (path) {
    if (qvoFilePathCheck(path, working, QVO_DEVICE_FILE) != 0) return nullptr;
    if (!working[0]) {
      qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_INVALID_PATH, QVO_SEVERITY_FAILURE, nullptr);
      return nullptr;
    }
  }
  Collector collector{nullptr, 1, 0, false};
  const int result = listAll(path ? working : nullptr, collector);
  if (collector.outOfMemory) {
    qvoFreeOS(collector.block);
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_MEM, QVO_SEVERITY_CALLER, "Out of OS memory");
    return nullptr;
  }
  if (result != 0) {
    qvoFreeOS(collector.block);
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_NOT_FOUND, QVO_SEVERITY_FAILURE, nullptr);
    return nullptr;
  }
  qvoFileList* listing = takeListing();
  if (!listing) {
    qvoFreeOS(collector.block);
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_TOO_MANY, QVO_SEVERITY_CALLER, "Too many open directory list handles");
    return nullptr;
  }
  // An empty folder still lists: its block holds only the final NUL.
  if (!collector.block) {
    collector.block = static_cast<char*>(qvoMallocOS(1, 1));
    if (!collector.block) {
      qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_MEM, QVO_SEVERITY_CALLER, "Out of OS memory");
      return nullptr;
    }
    collector.block[0] = '\0';
  }
  listing->inUse = 1;
  listing->block = collector.block;
  listing->cursor = collector.block;
  return listing;
}

int32_t qvoFileListNext(qvoFileList* listing, char* out, int32_t size) {
  if (!listingOf(listing)) return 1;
  if (!out || size <= 0) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_PARAM, QVO_SEVERITY_CALLER, "Null ptr");
    return 1;
  }
  // A cursor on the final NUL means every name was returned. This end is recorded at expected
  // severity.
  if (!*listing->cursor) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_NO_MORE, QVO_SEVERITY_EXPECTED, nullptr);
    return 1;
  }
  // The copy is cut to size, but the cursor skips the whole name, so a cut name is still consumed.
  qvoStrLCopy(out, listing->cursor, size_t(size));
  listing->cursor += std::strlen(listing->cursor) + 1;
  return 0;
}

int32_t qvoFileListClose(qvoFileList* listing) {
  if (!listingOf(listing)) return 1;
  qvoFreeOS(listing->block);
  *listing = qvoFileList{};
  return 0;
}
