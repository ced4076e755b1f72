/*
 * Formats each report into one process-wide buffer and hands it to the display that was set, or to
 * the debugger output when none is. Reports share that buffer, so they rely on the API lock to
 * keep from overlapping.
 */
#include "host/core/device/error_report.h"

#include <atomic>
#include <cstdarg>

#include "host/core/device/error.h"
#include "host/core/util/qvo_string.h"

namespace {

char g_reportBuffer[2048];  // one for the process, used under the API lock
std::atomic<qvoErrorDisplay> g_display{nullptr};

int32_t writeToDebuggerOutput(int32_t, const char* text) {
  qvoDebugWriteRaw(text);
  qvoDebugWriteRaw("\n");
  return 0;
}

}  // namespace

void qvoErrorSetDisplay(qvoErrorDisplay display) { g_display.store(display); }

void qvoErrorReport(const char* format, ...) {
  g_reportBuffer[0] = '\0';
  if (!format || !*format) {
    qvoStrCopy(g_reportBuffer, "Error");
  } else {
    va_list args;
    va_start(args, format);
    qvoStrFormatV(g_reportBuffer, sizeof g_reportBuffer, format, args);
    va_end(args);
  }
  // The display is loaded once, so the function pointer is read whole even if it is set
  // concurrently; every report passes type 0, the Continue-only type.
  const qvoErrorDisplay display = g_display.load();
  (display ? display : writeToDebuggerOutput)(0, g_reportBuffer);
}
