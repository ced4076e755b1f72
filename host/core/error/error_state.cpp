// Recording and reading the last error of a device or an extension: a leaf
// that writes the calling thread's slot of a device or the shared slot of
// an extension, and shows nothing (qvoErrorReport does that).
#include <cstring>
#include <mutex>

#include "host/core/error/error.h"
#include "host/core/util/qvo_string.h"

namespace {

// Written by threads without device state (the OS thread); the mutex keeps
// a read by the posted-call runner from tearing a record.
std::mutex g_parkedLock;
qvoErrorParkedRecord g_parked{};

// The shared slots of the registered extensions, by extension id; the
// first of equal ids is the one used, as the registry finds the first of
// equal names. Any thread may record into them, so writes take the lock.
std::mutex g_extensionLock;
struct ExtensionSlots {
  int count;
  int32_t ids[QVO_ERROR_EXTENSION_SLOTS];
  qvoErrorSlot slots[QVO_ERROR_EXTENSION_SLOTS];
};
ExtensionSlots g_extensions;

bool isDeviceId(int32_t id) { return id >= 0 && id < QVO_DEVICE_SLOT_COUNT; }

qvoErrorSlot* extensionSlot(int32_t id) {
  for (int i = 0; i < g_extensions.count; ++i)
    if (g_extensions.ids[i] == id) return &g_extensions.slots[i];
  return nullptr;
}

void composeText(char (&text)[QVO_ERROR_TEXT_SIZE], int32_t id, int32_t code, const void* function,
                 const char* detail) {
  text[0] = '\0';
  qvoStrFormat(text, sizeof text, "%s in %p", qvoErrorName(id, code), function);
  if (!detail[0]) return;
  const size_t used = qvoStrNLen(text, sizeof text - 1);
  qvoStrFormat(text + used, sizeof text - used, " - %s", detail);
}

void park(int32_t id, int32_t code, int32_t severity) {
  std::lock_guard<std::mutex> hold(g_parkedLock);
  g_parked = {id, code, severity, true};
}

}  // namespace

void qvoErrorAddExtension(int32_t id) {
  std::lock_guard<std::mutex> hold(g_extensionLock);
  if (g_extensions.count >= QVO_ERROR_EXTENSION_SLOTS) return;
  g_extensions.ids[g_extensions.count] = id;
  g_extensions.slots[g_extensions.count] = {};
  ++g_extensions.count;
}

void qvoErrorDropExtensions() {
  std::lock_guard<std::mutex> hold(g_extensionLock);
  g_extensions = {};
}

// Device slots belong to the thread; extension slots are shared and need
// no thread state.
qvoErrorSlot* qvoErrorSlotOf(int32_t id) {
  if (isDeviceId(id)) {
    qvoThreadDeviceState* state = qvoDeviceThreadState();
    return state ? &state->slots[id] : nullptr;
  }
  return extensionSlot(id);
}

qvoErrorParkedRecord qvoErrorTakeParked() {
  std::lock_guard<std::mutex> hold(g_parkedLock);
  qvoErrorParkedRecord taken = g_parked;
  g_parked = {};
  return taken;
}

int qvoErrorSet(int32_t id, int32_t code, int32_t severity) {
  qvoThreadDeviceState* state = qvoDeviceThreadState();
  if (!state) {
    park(id, code, severity);
    return 0;
  }
  if (state->recordingCounter <= 0) return 0;
  // Errors raised by what runs while recording (the name lookup, the
  // formatter) are not recorded.
  --state->recordingCounter;
  if (qvoErrorSlot* slot = qvoErrorSlotOf(id)) {
    qvoErrorSlot written{code, severity, {}};
    composeText(written.text, id, code, state->currentApiFunction, state->pendingDetail);
    if (isDeviceId(id)) {
      *slot = written;
    } else {
      std::lock_guard<std::mutex> hold(g_extensionLock);
      *slot = written;
    }
  }
  ++state->recordingCounter;
  return 0;
}

void qvoErrorSetDetailV(const char* format, va_list args) {
  qvoThreadDeviceState* state = qvoDeviceThreadState();
  if (!state) return;
  if (!format) {
    state->pendingDetail[0] = '\0';
    return;
  }
  // Formatted aside first: the arguments may point into the detail itself.
  char detail[QVO_ERROR_TEXT_SIZE] = {};
  qvoStrFormatV(detail, sizeof detail, format, args);
  detail[sizeof detail - 1] = '\0';
  std::memcpy(state->pendingDetail, detail, sizeof detail);
}

void qvoErrorSetDetail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  qvoErrorSetDetailV(format, args);
  va_end(args);
}

void qvoErrorRecordV(int32_t id, int32_t code, int32_t severity, const char* detailFormat, va_list args) {
  qvoErrorSetDetailV(detailFormat, args);
  qvoErrorSet(id, code, severity);
}

void qvoErrorRecord(int32_t id, int32_t code, int32_t severity, const char* detailFormat, ...) {
  va_list args;
  va_start(args, detailFormat);
  qvoErrorRecordV(id, code, severity, detailFormat, args);
  va_end(args);
}

int32_t qvoErrorGetState(int32_t id, const char** text) {
  const qvoErrorSlot* slot = qvoErrorSlotOf(id);
  if (text) *text = slot ? slot->text : "";
  return slot ? slot->code : QVO_ERR_NONE;
}

int32_t qvoErrorTakeCode(int32_t id) {
  qvoErrorSlot* slot = qvoErrorSlotOf(id);
  if (!slot) return QVO_ERR_NONE;
  const int32_t code = slot->code;
  slot->code = QVO_ERR_NONE;
  return code;
}

void qvoErrorRecordInvalidDescriptor(int32_t id, const char* typeName, int32_t descriptor) {
  qvoErrorRecord(id, QVO_ERR_PARAM, QVO_SEVERITY_CALLER, "Invalid %s descriptor %#x", typeName, unsigned(descriptor));
}

const char* qvoErrorGetText(int32_t id) {
  const char* text = "";
  qvoErrorGetState(id, &text);
  return text;
}
