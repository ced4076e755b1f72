/*
 * Registers the clipboard extension's function table and implements its two calls. Each call
 * checks its arguments on the calling thread, then runs the platform call on the OS thread through
 * qvoOSThreadInvoke. The invoke's second argument is what the call answers when it cannot run
 * there.
 */
#include "host/devices/services/clipboard/clipboard.h"

#include "abi/qvo_abi.h"
#include "host/core/error/error.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/util/qvo_string.h"

namespace {

// Slot order matches the header's: error string, error, set, get. Callers such as the display test
// reach set and get as slots 2 and 3.
const qvoExtFunction kClipboardFunctions[QVO_CLIPBOARD_FUNCTION_COUNT] = {
    qvoExtEntry(qvoHostExtGetErrorString<QVO_CLIPBOARD_EXT_ID>),
    qvoExtEntry(qvoHostExtGetError<QVO_CLIPBOARD_EXT_ID>),
    qvoExtEntry(qvoClipboardSetText),
    qvoExtEntry(qvoClipboardGetText),
};
const uint32_t kClipboardFlags[QVO_CLIPBOARD_FUNCTION_COUNT] = {};

int32_t clipboardInit() { return 0; }
void clipboardTerminate() {}

}  // namespace

const qvoExtBuiltin qvoClipboardExtension = {
    QVO_CLIPBOARD_EXT_NAME, nullptr,       kClipboardFunctions, sizeof kClipboardFunctions,
    kClipboardFlags,        clipboardInit, clipboardTerminate,  0};

int32_t qvoClipboardSetText(const char* text) {
  if (!text) return 1;
  // The lambda's result is returned, so the caller waits on the OS thread and the captured text
  // pointer stays valid for the platform call.
  return qvoOSThreadInvoke([text] { return qvoClipboardSetText_platform(text) ? 0 : 1; }, 1);
}

int32_t qvoClipboardGetText(char* buffer, int32_t bufferLength) {
  if (!buffer || bufferLength <= 0) return -1;
  return qvoOSThreadInvoke(
      [buffer, bufferLength]() -> int32_t {
        char* text = nullptr;
        switch (qvoClipboardGetText_platform(&text)) {
          case qvoClipboardRead::kEmpty: return 0;
          case qvoClipboardRead::kFailed: return -1;
          case qvoClipboardRead::kText: break;
        }
        // Example: "hello" into a 4-byte buffer copies "hel" and answers 4. An empty text still
        // answers 1, kept apart from the 0 of an empty clipboard.
        qvoStrLCopy(buffer, text, size_t(bufferLength));
        qvoClipboardFreeText_platform(text);
        return int32_t(qvoStrLen(buffer)) + 1;
      },
      -1);
}
