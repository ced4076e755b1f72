// Secure storage: one record of application data in the file "appdata.kvz"
// on the writable data drive, guarded by an Adler-32 checksum. "Secure"
// only against accidental damage: the data is stored in the clear.
#pragma once

#include <cstddef>
#include <cstdint>

enum qvoSecureStorageError : int32_t {
  QVO_SECURESTORAGE_ERR_PARAM = 1,
  QVO_SECURESTORAGE_ERR_NOT_FOUND = 4,
  QVO_SECURESTORAGE_ERR_DEVICE = 6,
  QVO_SECURESTORAGE_ERR_INSUFF = 1000,   // the stored record is longer than the caller's buffer
  QVO_SECURESTORAGE_ERR_CORRUPT = 1001,  // shorter than asked for, or its checksum fails
};

constexpr int32_t QVO_SECURESTORAGE_MAX_DATA = 65531;  // the record, with its checksum, fits 16 bits

// A null pointer deletes the record; otherwise 1 to 65531 bytes replace it.
// 0 success, 1 failure.
int32_t qvoSecureStoragePut(const void* data, uint16_t length);
// `length` must be the stored data's length. 0 success, 1 failure.
int32_t qvoSecureStorageGet(void* buffer, uint16_t length);

// Adler-32 (RFC 1950); 1 for no data.
uint32_t qvoSecureStorageChecksum(const void* data, size_t length);
