#include "host/devices/services/clipboard/clipboard.h"

#include "abi/qvo_abi.h"
#include "host/core/boot/ext_registry.h"
#include "host/core/device/error.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/util/qvo_string.h"

namespace {

template <typename Function>
qvoExtFunction entry(Function function) {
  return reinterpret_cast<qvoExtFunction>(function);
}

const qvoExtFunction kFunctions[QVO_CLIPBOARD_FUNCTION_COUNT] = {
    entry(qvoClipboardGetErrorString), entry(qvoClipboardGetError), entry(qvoClipboardSetText),
    entry(qvoClipboardGetText),
};
const uint32_t kFlags[QVO_CLIPBOARD_FUNCTION_COUNT] = {};

int32_t clipboardInit() { return 0; }
void clipboardTerminate() {}

}  // namespace

int32_t qvoClipboardId() {
  static const int32_t id = int32_t(qvoHashNameFolded(QVO_CLIPBOARD_EXT_NAME));
  return id;
}

void qvoClipboardRegister() {
  qvoEdkRegister(QVO_CLIPBOARD_EXT_NAME, kFunctions, sizeof kFunctions, kFlags, clipboardInit, clipboardTerminate, 0);
}

const char* qvoClipboardGetErrorString() { return qvoEdkErrorGetString(qvoClipboardId()); }
int32_t qvoClipboardGetError() { return qvoEdkErrorGet(qvoClipboardId()); }

int32_t qvoClipboardSetText(const char* text) {
  if (!text) return 1;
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
        qvoStrLCopy(buffer, text, size_t(bufferLength));
        qvoClipboardFreeText_platform(text);
        return int32_t(qvoStrLen(buffer)) + 1;
      },
      -1);
}
