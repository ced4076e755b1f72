/*
 * Records an input device's error only for a thread that has device error state; on any other
 * thread the error is dropped.
 */
#include "host/devices/input/input_errors.h"

#include <cstdarg>

#include "host/core/device/error.h"

void qvoInputFail(int32_t device, int32_t code, int32_t severity, const char* detailFormat, ...) {
  if (!qvoDeviceThreadState()) return;
  va_list args;
  va_start(args, detailFormat);
  qvoErrorRecordV(device, code, severity, detailFormat, args);
  va_end(args);
}
