// The read-string extension: the host's modal text-input dialog, with the
// calling thread marked suspended while the user types.
#include "host/core/thread/threads/thread_core.h"
#include "host/core/window/read_string_dialog.h"
#include "host/devices/services/os_exec/os_exec.h"

namespace {

// One buffer for the process: a text returned stays valid until the next
// read-string call, from any thread.
char g_result[QVO_OS_READ_STRING_SIZE];

// A default longer than the result could ever hold is cut, at a whole
// UTF-8 character, to what fits.
void cutDefault(const char* text, char (&out)[QVO_OS_READ_STRING_SIZE]) {
  size_t length = 0;
  while (text[length] && length < sizeof out - 1) ++length;
  if (text[length])
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  for (size_t i = 0; i < length; ++i) out[i] = text[i];
  out[length] = '\0';
}

const char* readString(const char* prompt, const char* defaultText, int32_t flags) {
  char shownDefault[QVO_OS_READ_STRING_SIZE];
  cutDefault(defaultText, shownDefault);
  qvoThreadMarkSuspended();
  const int32_t end =
      qvoWindowReadStringDialog(prompt ? prompt : "", uint32_t(flags), g_result, sizeof g_result, shownDefault);
  qvoThreadMarkResumed();
  return end == QVO_READ_STRING_OK ? g_result : nullptr;
}

}  // namespace

const char* qvoOSReadStringRead(const char* prompt, int32_t flags) { return readString(prompt, "", flags); }

const char* qvoOSReadStringReadDefault(const char* prompt, const char* defaultText, int32_t flags) {
  return readString(prompt, defaultText ? defaultText : "", flags);
}
