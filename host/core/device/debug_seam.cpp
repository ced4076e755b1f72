// Until the error dialog exists an error is written to the debugger output
// (standard error) and the caller continues.
#include "host/core/device/debug.h"
#include "host/core/device/error.h"

int32_t qvoDebugErrorShow(int32_t type, const char* text) {
  qvoDebugOutputString(text ? text : "");
  qvoDebugOutputString("\n");
  return QVO_ERROR_SHOW_CONTINUE;
}

void qvoDebugOutputString(const char* text) { qvoDebugWriteRaw(text); }
