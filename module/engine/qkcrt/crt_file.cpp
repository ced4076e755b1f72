// Descriptors over the host's file API: 0-2 the standard streams, 3-34
// files (or directories, which open nothing), 100-131 sockets.
#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/qkcrt/crt_internal.h"
#include "module/engine/qkcrt/qkcrt.h"

namespace {

// Each file descriptor maps to g_records[descriptor - 3].
constexpr int kFirstFile = 3;
constexpr int kFileCount = 32;

// A record with descriptor 0 is free. A used record holds its own descriptor, its path on the
// system heap and the host handle.
QkCrtFdRecord g_records[kFileCount];

// The working directory is fixed at "/", so every relative path is opened under the root.
const char kCurrentDirectory[QK_PATH_MAX] = "/";

// Absolute or empty paths are copied as they stand. Any other path is joined onto the current
// directory and normalised, all bounded by QK_PATH_MAX.
void makeAbsolute(const char* path, char* out) {
  if (QkPathIsAbsolute(path) || !kCurrentDirectory[0] || !path[0]) {
    QkStrLCopy(out, path, QK_PATH_MAX);
    return;
  }
  QkStrLCopy(out, kCurrentDirectory, QK_PATH_MAX);
  QkPathJoin(out, path, QK_PATH_MAX);
  QkPathNormalise(out, true);
}

bool isSocket(int descriptor) {
  return descriptor >= QK_CRT_FIRST_SOCKET && descriptor < QK_CRT_FIRST_SOCKET + QK_CRT_SOCKET_COUNT;
}

// Takes the descriptor lock, so clearing a slot cannot interleave with _open claiming one.
void freeRecord(QkCrtFdRecord& record) {
  qkcrt::detail::RawLockGuard guard(qkcrt::detail::globalLocks().descriptors);
  if (record.path) qkapi::qvoFreeBase(record.path);
  record = QkCrtFdRecord{};
}

}  // namespace

// Host errors without a mapping become ENOMEM.
int QkCrtErrnoFromFileError(int32_t fileError) {
  switch (fileError) {
    case 4:   // not found
    case 10:  // invalid drive
    case 11:  // invalid path
      return qkcrt::QK_ENOENT;
    case 1001: return qkcrt::QK_EEXIST;
    case 1003: return qkcrt::QK_EACCES;
    default: return qkcrt::QK_ENOMEM;
  }
}

namespace qkcrt::detail {

// Closes every open handle, then frees each path and slot.
void descriptorsReset() {
  for (QkCrtFdRecord& record : g_records) {
    if (!record.descriptor) continue;
    if (record.handle) qkapi::qvoFileClose(record.handle);
    freeRecord(record);
  }
}

}  // namespace qkcrt::detail

QkCrtFdRecord* QkCrtFdRecordOf(int descriptor) {
  if (descriptor < kFirstFile || descriptor >= kFirstFile + kFileCount) return nullptr;
  QkCrtFdRecord& record = g_records[descriptor - kFirstFile];
  // The descriptor check rejects free slots, whose descriptor is 0.
  return record.descriptor == descriptor ? &record : nullptr;
}

qvoFile QkCrtFdHandle(int descriptor) {
  const QkCrtFdRecord* record = QkCrtFdRecordOf(descriptor);
  return record ? record->handle : 0;
}

namespace qkcrt {

int _open(const char* path, const char* mode) {
  if (!path || !mode) {
    errnoRef() = QK_EINVAL;
    return -1;
  }
  char absolute[QK_PATH_MAX];
  makeAbsolute(path, absolute);

  QkCrtFdRecord* record = nullptr;
  {
    detail::RawLockGuard guard(detail::globalLocks().descriptors);
    for (int slot = 0; slot < kFileCount && !record; ++slot) {
      if (g_records[slot].descriptor == 0) {
        record = &g_records[slot];
        record->descriptor = kFirstFile + slot;
      }
    }
  }
  if (!record) {
    errnoRef() = QK_ENOMEM;
    return -1;
  }
  const size_t length = std::strlen(absolute);
  record->path = static_cast<char*>(QkCrtSysMalloc(length + 1));
  if (!record->path) {
    freeRecord(*record);
    errnoRef() = QK_ENOMEM;
    return -1;
  }
  std::memcpy(record->path, absolute, length + 1);

  record->handle = qkapi::qvoFileOpen(absolute, mode);
  if (!record->handle) {
    const int32_t fileError = qkapi::qvoFileGetError();
    // When the open fails but the path is a directory, the record stays with no handle and
    // directory set, so reads and writes on it fail with EBADF.
    if (qkapi::qvoFileGetFileInt(absolute, 1) != 0) {
      record->directory = 1;
    } else {
      freeRecord(*record);
      errnoRef() = QkCrtErrnoFromFileError(fileError);
      return -1;
    }
  }
  return record->descriptor;
}

int _close(int descriptor) {
  if (isSocket(descriptor)) return QkSocketClose(descriptor);
  // Standard streams have no record and always close successfully.
  if (descriptor >= 0 && descriptor <= 2) return 0;
  QkCrtFdRecord* record = QkCrtFdRecordOf(descriptor);
  if (!record) {
    errnoRef() = QK_EBADF;
    return -1;
  }
  // The record is freed even when the host close fails, so the descriptor is gone either way.
  const int result = record->handle && qkapi::qvoFileClose(record->handle) != 0 ? -1 : 0;
  freeRecord(*record);
  return result;
}

int _read(int descriptor, void* buffer, unsigned count) {
  if (count == 0) return 0;
  // Descriptor 0 reads the console; 1 and 2 have no record, so they fail here with EBADF.
  if (descriptor == 0) return QkConsoleRead(buffer, int(count));
  const qvoFile handle = QkCrtFdHandle(descriptor);
  if (!handle) {
    errnoRef() = QK_EBADF;
    return -1;
  }
  return qkapi::qvoFileRead(buffer, 1, int32_t(count), handle);
}

int _write(int descriptor, const void* buffer, unsigned count) {
  // Writes to 1 and 2 always report the whole count as written.
  if (descriptor == 1 || descriptor == 2) {
    QkConsoleWrite(descriptor == 2, static_cast<const char*>(buffer), int(count));
    return int(count);
  }
  const qvoFile handle = QkCrtFdHandle(descriptor);
  if (!handle) {
    errnoRef() = QK_EBADF;
    return -1;
  }
  return qkapi::qvoFileWrite(buffer, 1, int32_t(count), handle);
}

int _stat(const char* path, struct stat* out) {
  if (!path || !path[0] || !out) return -1;
  std::memset(out, 0, sizeof *out);
  int64_t size = 0;
  // A path the host reports as a directory gets size 0 and skips the existence check.
  if (qkapi::qvoFileGetFileInt(path, 1) == 1) {
    out->mode = QK_S_IFDIR;
  } else {
    out->mode = QK_S_IFREG;
    if (!qkapi::qvoFileCheckExists(path)) {
      errnoRef() = QK_ENOENT;
      return -1;
    }
    size = qkapi::qvoFileGetFileInt(path, 4);
    // A size of -1 from the host means failure, turned into errno through the file-error mapping.
    if (size == -1) {
      errnoRef() = QkCrtErrnoFromFileError(qkapi::qvoFileGetError());
      return -1;
    }
  }
  out->blockSize = 4096;
  out->size = int32_t(size);
  // The time value from the host is divided by 1000 and cut to 32 bits.
  out->modificationTime = int32_t(qkapi::qvoFileGetFileInt(path, 5) / 1000);
  out->userId = 1000;
  out->groupId = 1000;
  return 0;
}

int _fstat(int descriptor, struct stat* out) {
  if (!out) return -1;
  if (descriptor >= 0 && descriptor <= 2) {
    std::memset(out, 0, sizeof *out);
    out->mode = QK_S_IFCHR;
    return 0;
  }
  const QkCrtFdRecord* record = QkCrtFdRecordOf(descriptor);
  if (!record) {
    errnoRef() = QK_EBADF;
    return -1;
  }
  // The stat uses the path stored at open, so the result describes whatever file has that name
  // now.
  return _stat(record->path, out);
}

char* getcwd(char* buffer, int size) {
  // The buffer must hold the path and its terminator: for "/", size 1 is refused and size 2
  // suffices.
  if (!buffer || size <= 0 || std::strlen(kCurrentDirectory) >= size_t(size)) return nullptr;
  std::strcpy(buffer, kCurrentDirectory);
  return buffer;
}

}  // namespace qkcrt
