// The GetError / GetErrorString pair of every device and the extension
// kit's error functions.
#include "host/core/error/error.h"

// Each device named in QVO_ERROR_DEVICES gets two functions: qvo<Name>GetError, which takes the
// device's error code, and qvo<Name>GetErrorString, which reads its text.
#define QVO_DEFINE_GET_ERROR(Name, id)                              \
  int32_t qvo##Name##GetError() { return qvoErrorTakeCode(id); }   \
  const char* qvo##Name##GetErrorString() { return qvoErrorGetText(id); }
QVO_ERROR_DEVICES(QVO_DEFINE_GET_ERROR)
#undef QVO_DEFINE_GET_ERROR

int32_t qvoEdkErrorGet(int32_t id) { return qvoErrorTakeCode(id); }

// The extension kit's forms take a device id, such as an extension's folded name hash, instead of
// naming one device.
const char* qvoEdkErrorGetString(int32_t id) { return qvoErrorGetText(id); }

int32_t qvoEdkErrorSet(int32_t id, int32_t code, int32_t severity) {
  return qvoErrorSet(id, code, severity);
}

void qvoEdkErrorSetStringV(const char* format, va_list args) { qvoErrorSetDetailV(format, args); }

// Forwards to the same qvoErrorSetDetailV as the va_list form.
void qvoEdkErrorSetString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  qvoErrorSetDetailV(format, args);
  va_end(args);
}
