// Per-thread device error state. Every area of the system layer is a device
// with an id; when an API function fails it records, for the calling thread,
// the device's last error: a code, a severity and a text naming the error,
// the API function being executed and an optional detail.
#pragma once

#include <cstdarg>
#include <cstdint>

// ---- device ids ---------------------------------------------------------------
// Ids 4, 5, 10, 15, 19 and 23 belong to no device; ids of 26 and above are
// extension ids (the folded hash of the extension's name).
enum qvoDeviceId : int32_t {
  QVO_DEVICE_DEVICE = 0,
  QVO_DEVICE_FILE = 1,
  QVO_DEVICE_SURFACE = 2,
  QVO_DEVICE_AUDIO = 3,
  QVO_DEVICE_POINTER = 6,
  QVO_DEVICE_DEBUG = 7,
  QVO_DEVICE_VIDEO = 8,
  QVO_DEVICE_MEMORY = 9,
  QVO_DEVICE_SOUND = 11,
  QVO_DEVICE_SOCKET = 12,
  QVO_DEVICE_KEYBOARD = 13,
  QVO_DEVICE_TIMER = 14,
  QVO_DEVICE_SECURESTORAGE = 16,
  QVO_DEVICE_VIBRA = 17,
  QVO_DEVICE_CONFIG = 18,
  QVO_DEVICE_GL = 20,
  QVO_DEVICE_COMPRESSION = 21,
  QVO_DEVICE_CRYPTO = 22,
  QVO_DEVICE_EXT = 24,
  QVO_DEVICE_ACCELEROMETER = 25,
};
constexpr int32_t QVO_DEVICE_SLOT_COUNT = 26;

// ---- error codes ----------------------------------------------------------------
// Codes 0-12 mean the same on every device; codes from 1000 are per device.
enum qvoErrorCode : int32_t {
  QVO_ERR_NONE = 0,
  QVO_ERR_PARAM = 1,
  QVO_ERR_TOO_MANY = 2,
  QVO_ERR_ALREADY_REG = 3,
  QVO_ERR_NOT_FOUND = 4,
  QVO_ERR_UNAVAIL = 5,
  QVO_ERR_DEVICE = 6,
  QVO_ERR_UNSUPPORTED = 7,
  QVO_ERR_MEM = 8,
  QVO_ERR_GENERIC = 9,
  QVO_ERR_INVALID_DRIVE = 10,
  QVO_ERR_INVALID_PATH = 11,
  QVO_ERR_DATA = 12,
};

// Severities callers pass; the host stores them without interpreting them.
enum qvoErrorSeverity : int32_t {
  QVO_SEVERITY_EXPECTED = 0,  // an expected condition
  QVO_SEVERITY_FAILURE = 1,   // an ordinary failure
  QVO_SEVERITY_CALLER = 2,    // a wrong argument from the caller
};

constexpr int QVO_ERROR_TEXT_SIZE = 128;  // 127 characters and a NUL

struct qvoErrorSlot {
  int32_t code;
  int32_t severity;
  char text[QVO_ERROR_TEXT_SIZE];
};

// The calling thread's error state: one per application thread, from the
// thread core's attach to its detach. The device API keeps the thread's
// yield state beside it (host/core/device/thread_state.h).
struct qvoThreadDeviceState {
  const void* currentApiFunction;  // set by the call bracket, null outside one
  int32_t recordingCounter;        // errors are recorded only while above 0
  uint8_t internalCallDepth;       // raised by qvoErrorSuspend
  char pendingDetail[QVO_ERROR_TEXT_SIZE];
  qvoErrorSlot slots[QVO_DEVICE_SLOT_COUNT];
};

// An error recorded by a thread without device state (the OS thread); the
// posted-call runner moves it to the posting thread.
struct qvoErrorParkedRecord {
  int32_t id;
  int32_t code;
  int32_t severity;
  bool present;
};

// ---- thread device state ------------------------------------------------------
// The TLS slot is allocated by the device core's start and freed by its stop.
void qvoDeviceStateSlotAlloc();
void qvoDeviceStateSlotFree();
int qvoErrorThreadInit();        // creates the calling thread's error state; 0 or 1
void qvoErrorThreadTerminate();  // frees it
qvoThreadDeviceState* qvoDeviceThreadState();  // null without state

// ---- recording ----------------------------------------------------------------
int qvoErrorSet(int32_t id, int32_t code, int32_t severity);   // always 0
void qvoErrorSetDetail(const char* format, ...) __attribute__((format(printf, 1, 2)));
void qvoErrorSetDetailV(const char* format, va_list args);
// The detail (a null format clears it), then the error: what every device's
// failure path does.
void qvoErrorRecord(int32_t id, int32_t code, int32_t severity, const char* detailFormat, ...)
    __attribute__((format(printf, 4, 5)));
void qvoErrorRecordV(int32_t id, int32_t code, int32_t severity, const char* detailFormat, va_list args);
// "Invalid <typeName> descriptor %#x": a descriptor that names no open
// entry of its table is the caller's error (code 1, severity 2).
void qvoErrorRecordInvalidDescriptor(int32_t id, const char* typeName, int32_t descriptor);
int32_t qvoErrorGetState(int32_t id, const char** text);  // code without clearing
int32_t qvoErrorTakeCode(int32_t id);                     // code, then cleared
const char* qvoErrorGetText(int32_t id);                  // never null
void qvoErrorRecordingRaise();
void qvoErrorRecordingLower();
void qvoErrorSuspend();
void qvoErrorResume();
qvoErrorParkedRecord qvoErrorTakeParked();  // and clears it

// Extensions: each registered one gets a slot shared by all threads (an id
// that has none records nothing and reads as no error). The extension
// registry adds them as it registers and drops them all at its stop.
constexpr int QVO_ERROR_EXTENSION_SLOTS = 64;
void qvoErrorAddExtension(int32_t id);
void qvoErrorDropExtensions();
// The slot an id records into: the calling thread's for a device, the
// shared one for an extension; null when there is none.
qvoErrorSlot* qvoErrorSlotOf(int32_t id);

// "QVO_<DEVICE>_ERR_<NAME>", "unknown error on device<DEVICE>" or "".
const char* qvoErrorName(int32_t id, int32_t code);

// RAII form of qvoErrorSuspend / qvoErrorResume for the host's own calls.
class qvoErrorSuspendScope {
 public:
  qvoErrorSuspendScope() { qvoErrorSuspend(); }
  ~qvoErrorSuspendScope() { qvoErrorResume(); }
  qvoErrorSuspendScope(const qvoErrorSuspendScope&) = delete;
  qvoErrorSuspendScope& operator=(const qvoErrorSuspendScope&) = delete;
};

// ---- GetError family (API) ------------------------------------------------------
// GetError returns the calling thread's last code of its device and clears
// it; GetErrorString returns the text (kept).
#define QVO_ERROR_DEVICES(X)            \
  X(Accelerometer, QVO_DEVICE_ACCELEROMETER) \
  X(Audio, QVO_DEVICE_AUDIO)            \
  X(Compression, QVO_DEVICE_COMPRESSION) \
  X(Config, QVO_DEVICE_CONFIG)          \
  X(Crypto, QVO_DEVICE_CRYPTO)          \
  X(Debug, QVO_DEVICE_DEBUG)            \
  X(Device, QVO_DEVICE_DEVICE)          \
  X(Ext, QVO_DEVICE_EXT)                \
  X(File, QVO_DEVICE_FILE)              \
  X(GL, QVO_DEVICE_GL)                  \
  X(Keyboard, QVO_DEVICE_KEYBOARD)      \
  X(Memory, QVO_DEVICE_MEMORY)          \
  X(Pointer, QVO_DEVICE_POINTER)        \
  X(SecureStorage, QVO_DEVICE_SECURESTORAGE) \
  X(Socket, QVO_DEVICE_SOCKET)          \
  X(Sound, QVO_DEVICE_SOUND)            \
  X(Surface, QVO_DEVICE_SURFACE)        \
  X(Timer, QVO_DEVICE_TIMER)            \
  X(Vibra, QVO_DEVICE_VIBRA)            \
  X(Video, QVO_DEVICE_VIDEO)

#define QVO_DECLARE_GET_ERROR(Name, id) \
  int32_t qvo##Name##GetError();        \
  const char* qvo##Name##GetErrorString();
QVO_ERROR_DEVICES(QVO_DECLARE_GET_ERROR)
#undef QVO_DECLARE_GET_ERROR

// ---- extension kit ----------------------------------------------------------------
int32_t qvoEdkErrorGet(int32_t id);
const char* qvoEdkErrorGetString(int32_t id);
int32_t qvoEdkErrorSet(int32_t id, int32_t code, int32_t severity);
void qvoEdkErrorSetStringV(const char* format, va_list args);
void qvoEdkErrorSetString(const char* format, ...);
