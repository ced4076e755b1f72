/*
 * Formats each report into one process-wide 2048-byte buffer, cleared first, and passes it to the
 * display hook as type 0; a null or empty format shows "Error".
 */
#include "host/core/error/error_report.h"

#include <cstdarg>

#include "host/core/util/qvo_string.h"

namespace {
char g_reportBuffer[2048];  // one for the process, used under the API lock
}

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
  qvoErrorDisplayHook(0, g_reportBuffer);
}
