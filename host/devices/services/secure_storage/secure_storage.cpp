// Secure storage over the file API. A new record never replaces the old one
// in place: it is written to a temporary file beside it, flushed to disk
// and renamed over it, so that a failed write or a crash leaves the
// previous record whole. A record found damaged when a new one is stored is
// kept aside and reported rather than silently lost.
#include "host/devices/services/secure_storage/secure_storage.h"

#include <cstdio>
#include <cstring>

#include "host/core/error/error.h"
#include "host/core/error/error_report.h"
#include "host/core/file/api/file_api.h"
#include "host/core/file/drives/drives.h"
#include "host/core/file/drives/file_platform.h"
#include "host/core/memory/memory.h"
#include "host/core/util/little_endian.h"
#include "host/core/util/qvo_string.h"

namespace {

constexpr const char* kRecordName = "appdata.kvz";
constexpr const char* kTemporaryName = "appdata.kvz.tmp";
constexpr const char* kDamagedName = "appdata.kvz.damaged";
constexpr int32_t kChecksumSize = 4;
constexpr int32_t kFileSizeProperty = 4;

// Adler-32 sums are folded after blocks this long; 5550 keeps s2 below
// 2^32 with the folding used here.
constexpr size_t kChecksumBlock = 5550;
constexpr uint32_t kAdlerModulus = 65521;

void secureStorageFail(int32_t code, const char* format = nullptr, ...) __attribute__((format(printf, 2, 3)));
void secureStorageFail(int32_t code, const char* format, ...) {
  va_list args;
  va_start(args, format);
  qvoErrorRecordV(QVO_DEVICE_SECURESTORAGE, code, QVO_SEVERITY_FAILURE, format, args);
  va_end(args);
}

bool recordIsWhole(const uint8_t* record, int64_t size) {
  return size > kChecksumSize && size <= QVO_SECURESTORAGE_MAX_DATA + kChecksumSize &&
         qvoReadLittleEndian32(record) ==
             qvoSecureStorageChecksum(record + kChecksumSize, size_t(size - kChecksumSize));
}

// The whole file through the file API into `buffer` of `capacity` bytes.
// Returns the bytes read, or -1 when it could not be opened.
int64_t readWhole(const char* name, uint8_t* buffer, int32_t capacity) {
  const qvoFile file = qvoFileOpen(name, "rb");
  if (!file) return -1;
  const int32_t got = qvoFileRead(buffer, 1, capacity, file);
  qvoFileClose(file);
  return got;
}

// The host path of one of our files on the writable drive.
bool storageHostPath(const char* name, char (&out)[QVO_FILE_HOST_PATH_SIZE]) {
  return qvoFileResolveHostPath(out, name, QVO_FILE_MODE_WRITE, sizeof out, QVO_DEVICE_SECURESTORAGE) == 0;
}

// A stored record that fails its check is moved aside, not overwritten,
// and the user is told where it went.
void keepDamagedRecord(uint8_t* scratch) {
  if (!qvoFileCheckExists(kRecordName)) return;
  const int64_t size = readWhole(kRecordName, scratch, QVO_SECURESTORAGE_MAX_DATA + kChecksumSize + 1);
  if (size < 0 || recordIsWhole(scratch, size)) return;
  char record[QVO_FILE_HOST_PATH_SIZE];
  char damaged[QVO_FILE_HOST_PATH_SIZE];
  if (!storageHostPath(kRecordName, record) || !storageHostPath(kDamagedName, damaged)) return;
  if (std::rename(record, damaged) == 0) {
    qvoErrorReport("The secure storage record was damaged; it has been kept as %s", damaged);
  }
}

enum class WriteResult { kDone, kOpenFailed, kWriteFailed };

// Temporary file, flushed and synced, renamed over the record.
WriteResult replaceRecord(const uint8_t* record, int32_t size) {
  char temporary[QVO_FILE_HOST_PATH_SIZE];
  char target[QVO_FILE_HOST_PATH_SIZE];
  const qvoFile file = qvoFileOpen(kTemporaryName, "wb");
  if (!file || !storageHostPath(kTemporaryName, temporary) || !storageHostPath(kRecordName, target)) {
    if (file) {
      qvoFileClose(file);
      qvoFileDelete(kTemporaryName);
    }
    return WriteResult::kOpenFailed;
  }
  const bool written = qvoFileWrite(record, size, 1, file) == 1 && qvoFileFlush(file) == 0;
  qvoFileClose(file);
  if (!written || qvoFileHostSync_platform(temporary) != 0 || qvoFileHostReplace_platform(temporary, target) != 0) {
    qvoFileDelete(kTemporaryName);
    return WriteResult::kWriteFailed;
  }
  return WriteResult::kDone;
}

int32_t deleteRecord() {
  bool failed = false;
  {
    qvoErrorSuspendScope internal;
    if (qvoFileCheckExists(kTemporaryName)) qvoFileDelete(kTemporaryName);
    failed = qvoFileCheckExists(kRecordName) && qvoFileDelete(kRecordName) != 0;
  }
  if (failed) {
    secureStorageFail(QVO_SECURESTORAGE_ERR_DEVICE);
    return 1;
  }
  return 0;
}

}  // namespace

uint32_t qvoSecureStorageChecksum(const void* data, size_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint32_t s1 = 1;
  uint32_t s2 = 0;
  while (length > 0) {
    const size_t block = length < kChecksumBlock ? length : kChecksumBlock;
    for (size_t i = 0; i < block; ++i) {
      s1 += bytes[i];
      s2 += s1;
    }
    bytes += block;
    length -= block;
    s1 = (s1 & 0xFFFF) + 15 * (s1 >> 16);
    s2 = (s2 & 0xFFFF) + 15 * (s2 >> 16);
  }
  s2 = (s2 & 0xFFFF) + 15 * (s2 >> 16);
  if (s1 >= kAdlerModulus) s1 -= kAdlerModulus;
  if (s2 >= kAdlerModulus) s2 -= kAdlerModulus;
  return s2 << 16 | s1;
}

int32_t qvoSecureStoragePut(const void* data, uint16_t length) {
  if (!data) return deleteRecord();
  if (length == 0) {
    secureStorageFail(QVO_SECURESTORAGE_ERR_PARAM);
    return 1;
  }
  // The record's length must fit 16 bits with its checksum; cutting it
  // short would store a record that can never be read back.
  if (length > QVO_SECURESTORAGE_MAX_DATA) {
    secureStorageFail(QVO_SECURESTORAGE_ERR_PARAM, "Data length %d exceeds %d bytes", length,
                      QVO_SECURESTORAGE_MAX_DATA);
    return 1;
  }
  const int32_t size = length + kChecksumSize;
  // Room for the new record and for reading back the old one whole.
  auto* buffer = static_cast<uint8_t*>(qvoMallocOS(size_t(size) + QVO_SECURESTORAGE_MAX_DATA + kChecksumSize + 1, 1));
  if (!buffer) {
    secureStorageFail(QVO_SECURESTORAGE_ERR_DEVICE, "Out of memory.");
    return 1;
  }
  const uint32_t checksum = qvoSecureStorageChecksum(data, length);
  for (int i = 0; i < kChecksumSize; ++i) buffer[i] = uint8_t(checksum >> (8 * i));
  std::memcpy(buffer + kChecksumSize, data, length);

  WriteResult result;
  {
    qvoErrorSuspendScope internal;
    keepDamagedRecord(buffer + size);
    result = replaceRecord(buffer, size);
  }
  qvoFreeOS(buffer);
  if (result == WriteResult::kOpenFailed) {
    secureStorageFail(QVO_SECURESTORAGE_ERR_DEVICE, "File open error.");
    return 1;
  }
  if (result == WriteResult::kWriteFailed) {
    secureStorageFail(QVO_SECURESTORAGE_ERR_DEVICE, "Write to file error.");
    return 1;
  }
  return 0;
}

int32_t qvoSecureStorageGet(void* buffer, uint16_t length) {
  if (!buffer || length == 0) {
    secureStorageFail(QVO_SECURESTORAGE_ERR_PARAM);
    return 1;
  }
  const int32_t wanted = length + kChecksumSize;
  bool exists;
  int64_t size;
  {
    qvoErrorSuspendScope internal;
    exists = qvoFileCheckExists(kRecordName) != 0;
    size = exists ? qvoFileGetFileInt(kRecordName, kFileSizeProperty) : -1;
  }
  if (!exists) {
    secureStorageFail(QVO_SECURESTORAGE_ERR_NOT_FOUND);
    return 1;
  }
  if (size > wanted) {
    secureStorageFail(QVO_SECURESTORAGE_ERR_INSUFF, "Size %d is insufficient for data record size %d", wanted,
                      int(size));
    return 1;
  }
  auto* record = static_cast<uint8_t*>(qvoMallocOS(size_t(wanted), 1));
  if (!record) {
    secureStorageFail(QVO_SECURESTORAGE_ERR_DEVICE, "Out of memory.");
    return 1;
  }
  int64_t got;
  {
    qvoErrorSuspendScope internal;
    got = readWhole(kRecordName, record, wanted);
  }
  int32_t result = 0;
  if (got < 0) {
    secureStorageFail(QVO_SECURESTORAGE_ERR_DEVICE, "File open error.");
    result = 1;
  } else if (got != size) {
    secureStorageFail(QVO_SECURESTORAGE_ERR_DEVICE, "Read from file error.");
    result = 1;
  } else if (size != wanted || !recordIsWhole(record, size)) {
    secureStorageFail(QVO_SECURESTORAGE_ERR_CORRUPT);
    result = 1;
  } else {
    std::memcpy(buffer, record + kChecksumSize, length);
  }
  qvoFreeOS(record);
  return result;
}
