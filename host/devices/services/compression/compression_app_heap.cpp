// The application's memory manager as seen by the compression device. These
// are the host's own calls: a refusal is the device's error to record, not
// the memory device's.
#include "host/core/api/memory/memory_api.h"
#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/devices/services/compression/compression_internal.h"

void* compressionAppAlloc(size_t size) {
  qvoErrorSuspendScope internal;
  return qvoMalloc(size);
}

void* compressionAppRealloc(void* pointer, size_t size) {
  qvoErrorSuspendScope internal;
  return qvoRealloc(pointer, size);
}

void compressionAppFree(void* pointer) {
  qvoErrorSuspendScope internal;
  qvoFree(pointer);
}
