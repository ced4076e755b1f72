// Recording and reading the last error of a device or an extension.
#include <cstring>
#include <mutex>

#include "host/core/boot/ext_registry.h"
#include "host/core/device/error.h"
#include "host/core/util/qvo_string.h"

namespace {

// Written by threads without device state (the OS thread); the mutex keeps
// a read by the posted-call runner from tearing a record.
std::mutex g_parkedLock;
qvoErrorParkedRecord g_parked{};

bool isDeviceId(int32_t id) { return id >= 0 && id < QVO_DEVICE_SLOT_COUNT; }

// Device slots belong to the thread; extension slots are shared and need
// no thread state.
qvoErrorSlot* findSlot(int32_t id) {
  if (isDeviceId(id)) {
    qvoThreadDeviceState* state = qvoDeviceThreadState();
    return state ? &state->slots[id] : nullptr;
  }
  qvoExtRecord* record = qvoExtFindRecord(static_cast<uint32_t>(id));
  return record ? &record->error : nullptr;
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
  if (qvoErrorSlot* slot = findSlot(id)) {
    composeText(slot->text, id, code, state->currentApiFunction, state->pendingDetail);
    slot->code = code;
    slot->severity = severity;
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

void qvoErrorSetDetailText(const char* text) {
  qvoThreadDeviceState* state = qvoDeviceThreadState();
  if (!state) return;
  const size_t length = text ? qvoStrNLen(text, QVO_ERROR_TEXT_SIZE - 1) : 0;
  std::memmove(state->pendingDetail, text ? text : "", length);
  state->pendingDetail[length] = '\0';
}

int32_t qvoErrorGetState(int32_t id, const char** text) {
  const qvoErrorSlot* slot = findSlot(id);
  if (text) *text = slot ? slot->text : "";
  return slot ? slot->code : QVO_ERR_NONE;
}

int32_t qvoErrorTakeCode(int32_t id) {
  qvoErrorSlot* slot = findSlot(id);
  if (!slot) return QVO_ERR_NONE;
  const int32_t code = slot->code;
  slot->code = QVO_ERR_NONE;
  return code;
}

const char* qvoErrorGetText(int32_t id) {
  const char* text = "";
  qvoErrorGetState(id, &text);
  return text;
}
