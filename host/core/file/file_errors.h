// Error codes of the file system (device FILE). Codes 0-12 are the common
// codes of every device; 1000 and above belong to the file system.
#pragma once

#include <cstdint>

#include "host/core/device/error.h"

enum qvoFileErrorCode : int32_t {
  QVO_FILE_ERR_NONE = QVO_ERR_NONE,
  QVO_FILE_ERR_PARAM = QVO_ERR_PARAM,
  QVO_FILE_ERR_TOO_MANY = QVO_ERR_TOO_MANY,
  QVO_FILE_ERR_ALREADY_REG = QVO_ERR_ALREADY_REG,
  QVO_FILE_ERR_NOT_FOUND = QVO_ERR_NOT_FOUND,
  QVO_FILE_ERR_UNAVAIL = QVO_ERR_UNAVAIL,
  QVO_FILE_ERR_DEVICE = QVO_ERR_DEVICE,
  QVO_FILE_ERR_UNSUPPORTED = QVO_ERR_UNSUPPORTED,
  QVO_FILE_ERR_MEM = QVO_ERR_MEM,
  QVO_FILE_ERR_GENERIC = QVO_ERR_GENERIC,
  QVO_FILE_ERR_INVALID_DRIVE = QVO_ERR_INVALID_DRIVE,
  QVO_FILE_ERR_INVALID_PATH = QVO_ERR_INVALID_PATH,
  QVO_FILE_ERR_DATA = QVO_ERR_DATA,
  QVO_FILE_ERR_INVALID_MODE = 1000,
  QVO_FILE_ERR_EXISTS = 1001,
  QVO_FILE_ERR_NOT_EMPTY = 1002,
  QVO_FILE_ERR_ACCESS = 1003,
  QVO_FILE_ERR_NO_MORE = 1004,
  QVO_FILE_ERR_EOF = 1005,
};

// Records an error of the file system on `device` (FILE unless a caller
// names its own): the detail text first (empty when null), then the code.
void qvoFileFail(int32_t device, int32_t code, int32_t severity, const char* detailFormat = nullptr, ...)
    __attribute__((format(printf, 4, 5)));
