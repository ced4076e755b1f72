// The OS heap: the C run time's allocator with a failure report and the
// process-wide out-of-memory flag; and the reporting helpers of the memory
// folder.
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <atomic>

#include "host/core/trace/debugger_platform.h"
#include "host/core/error/error.h"
#include "host/core/error/error_report.h"
#include "host/core/memory/memory_internal.h"
#include "host/core/util/qvo_string.h"

namespace {

std::atomic<bool> g_outOfMemory{false};

void failed(const char* function, size_t size, int report) {
  g_outOfMemory = true;
  if (report) qvoMemoryReportFailure("Out of memory in %s allocating %d bytes", function, qvoMemorySizeForText(size));
}

}  // namespace

// A zero size still gets a block of its own: glibc's realloc would free the
// block and answer null, which callers read as a failure with the old block
// still theirs.
void* qvoMallocOS(size_t size, int report) {
  void* block = std::malloc(size ? size : 1);
  if (!block) failed("qvoMallocOS", size, report);
  return block;
}

void* qvoReallocOS(void* pointer, size_t size, int report) {
  void* block = std::realloc(pointer, size ? size : 1);
  if (!block) failed("qvoReallocOS", size, report);
  return block;
}

void qvoFreeOS(void* pointer) { std::free(pointer); }

bool qvoMemoryIsOutOfMemory() { return g_outOfMemory; }
void qvoMemoryClearOutOfMemory() { g_outOfMemory = false; }
void qvoMemoryRaiseOutOfMemory() { g_outOfMemory = true; }

void qvoMemoryReportFailure(const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  qvoStrFormatV(text, sizeof text, format, args);
  va_end(args);
  qvoErrorReport("%s", text);
  if (qvoDebuggerAttached_platform()) qvoDebugBreak_platform();
}
