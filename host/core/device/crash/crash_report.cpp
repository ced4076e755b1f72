// The crash report's texts: the crash text, the crash log's parts made
// ready before application code runs, and the report from ordinary code.
// The report of a fault itself runs in the platform's fault handler
// (crash_platform.h), which writes the log and ends the process.
#include <cstdarg>

#include "host/core/device/api/device_api.h"
#include "host/core/device/crash/crash.h"
#include "host/core/device/crash/crash_internal.h"
#include "host/core/device/crash/crash_platform.h"
#include "host/core/device/device_core.h"
#include "host/core/error/error.h"
#include "host/core/error/identity.h"
#include "host/core/file/drives/drives.h"
#include "host/core/trace/debug_output.h"
#include "host/core/trace/debugger_platform.h"
#include "host/core/util/qvo_string.h"

namespace {

constexpr int kLogLineSize = 128;  // each formatted line: at most 127 characters

// Only the float and illegal-instruction kinds get their own phrase; every other kind reads "an
// exception". Memory faults never come here, since qvoCrashFormatText words that case itself.
const char* kindText(int32_t kind) {
  switch (kind) {
    case QVO_CRASH_FLOAT: return "a floating point exception";
    case QVO_CRASH_ILLEGAL: return "an llegal instruction exception";
    default: return "an exception";
  }
}

// A kind's own code wins; a kind whose code is 0 (any kind qvoCrashCodeOfKind does not list) shows
// the device block's crash code instead.
int32_t crashCodeShown(int32_t kind) {
  const uint8_t code = qvoCrashCodeOfKind(kind);
  return code ? code : qvoDeviceBlock().crashCode;
}

// Filled by qvoCrashLogPrepare in ordinary code and afterwards only read through
// qvoCrashLogPrepared.
qvoCrashLogParts g_parts;

// Appends one formatted line to the header.
void headerLine(size_t& used, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Each line is formatted into its own 128-byte buffer first, so a longer line is cut at 127
// characters, and an empty or failed format adds nothing; the header then takes only what still
// fits.
void headerLine(size_t& used, const char* format, ...) {
  char line[kLogLineSize];
  va_list args;
  va_start(args, format);
  const int length = qvoStrFormatV(line, sizeof line, format, args);
  va_end(args);
  if (length > 0) used = qvoCrashAppend(g_parts.header, sizeof g_parts.header, used, line);
}

// A property's text and number, as the device API answers them.
struct Identity {
  char text[64];
  int32_t number;
};

Identity identityOf(int32_t property) {
  Identity identity{};
  qvoStrLCopy(identity.text, qvoDeviceGetString(property), sizeof identity.text);
  identity.number = qvoDeviceGetInt(property);
  return identity;
}

// The folder a plain name of the default drive ("ram://") lands in: the
// log is "a plain name on the default drive". Empty when the drive is not
// set up: the current folder.
void prepareFolder() {
  // Cleared first, so every early return leaves the empty folder. Example: a built path
  // "a/b/crashlog.txt" keeps everything through the last slash, "a/b/".
  g_parts.folder[0] = '\0';
  char path[QVO_FILE_HOST_PATH_SIZE];
  if (qvoFileBuildHostPath(path, "crashlog.txt", QVO_FILE_DRIVE_RAM, sizeof path, QVO_DEVICE_FILE) != 0) return;
  char* slash = qvoStrRChr(path, '/');
  if (!slash) return;
  slash[1] = '\0';
  qvoStrLCopy(g_parts.folder, path, sizeof g_parts.folder);
}

}  // namespace

// Kinds not listed give 0, which crashCodeShown reads as "use the block's crash code".
uint8_t qvoCrashCodeOfKind(int32_t kind) {
  switch (kind) {
    case QVO_CRASH_MEMORY: return 11;
    case QVO_CRASH_FLOAT: return 8;
    case QVO_CRASH_ILLEGAL: return 4;
    default: return 0;
  }
}

// Picks one wording. A memory fault names the accessed address, and the region when one is given.
// While the application runs, any other fault is placed by its distance from moduleEntry: address
// 0x401230 with entry 0x400000 prints 0x1230. Otherwise the runtime itself is named. A null or
// zero-sized buffer is left untouched.
void qvoCrashFormatText(char* out, size_t size, const qvoCrashFacts& facts, const char* region) {
  if (!out || size == 0) return;
  const int32_t code = crashCodeShown(facts.kind);
  int length;
  if (facts.kind == QVO_CRASH_MEMORY) {
    length = region ? qvoStrFormat(out, size,
                                   "Memory exception (%d) attempting to access %p which in or around guarded "
                                   "region '%s'",
                                   code, facts.accessed, region)
                    : qvoStrFormat(out, size, "Memory exception (%d) attempting to access: %p", code, facts.accessed);
  } else if (qvoLoaderApplicationRunning()) {
    const void* reference = qvoDeviceBlock().moduleEntry;
    // 64-bit addresses: the distance is printed in full.
    const auto distance = static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(facts.address) -
                                                          reinterpret_cast<uintptr_t>(reference));
    length = qvoStrFormat(out, size,
                          "App caused %s (%d) at %p which is %#llx bytes from its load address %p (current qvo "
                          "function address is %p)",
                          kindText(facts.kind), code, facts.address, distance, reference, facts.apiFunction);
  } else {
    length = qvoStrFormat(out, size, "Runtime caused %s (%d)", kindText(facts.kind), code);
  }
  // The instruction-pointer and signal suffixes are added only while the text so far leaves room
  // for at least one character besides its NUL, so a full text is not written past.
  if (facts.address && length >= 0 && size_t(length) + 1 < size)
    length += qvoStrFormat(out + length, size - size_t(length), " [ip=%p]", facts.address);
  // "An exception" says little: the signal tells an abort from the rest.
  const char* signalName = facts.signalName;
  if (facts.kind == QVO_CRASH_OTHER && signalName && length >= 0 && size_t(length) + 1 < size)
    qvoStrFormat(out + length, size - size_t(length), " [signal=SIG%s]", signalName);
}

void qvoCrashLogPrepare() {
  qvoErrorSuspendScope internal;
  prepareFolder();
  const Identity os = identityOf(0), osVersion = identityOf(13), device = identityOf(2), deviceClass = identityOf(1);
  // An OS version of -1 counts as 0. Otherwise its high 16 bits print as the major number and its
  // low 16 bits as the minor, so 0x000A0003 prints "10.3".
  const int32_t version = osVersion.number == -1 ? 0 : osVersion.number;
  size_t used = 0;
  // The header is rebuilt from empty on each call, so a second prepare does not append a second
  // copy.
  g_parts.header[0] = '\0';
  headerLine(used, "QVO runtime Crashlog\n");
  headerLine(used, "--------------------\n\n");
  headerLine(used, "System Information:\n\n");
  headerLine(used, "   SDK Version    : 7.0.0 [353650] (QVO ABI v%d.%d.%d)\n", QVO_LOADER_VERSION_MAJOR,
             QVO_LOADER_VERSION_MINOR, QVO_LOADER_VERSION_PATCH);
  headerLine(used, "   OS             : %s (%d)\n", os.text, os.number);
  headerLine(used, "   OS Version     : %s (%d.%d)\n", osVersion.text, (version >> 16) & 0xFFFF, version & 0xFFFF);
  headerLine(used, "   Device ID      : %s (%d)\n", device.text, device.number);
  headerLine(used, "   Device Class   : %s (%d)\n", deviceClass.text, deviceClass.number);
  headerLine(used, "\nCrash Information:\n\n");
}

const qvoCrashLogParts& qvoCrashLogPrepared() { return g_parts; }

void qvoDeviceReportCrash(int32_t kind, const void* address, const void* accessed) {
  const qvoThreadDeviceState* state = qvoDeviceThreadState();
  // The accessed address is kept only for memory faults. The API function comes from the thread's
  // device state when the thread has one.
  const qvoCrashFacts facts = {kind, address, kind == QVO_CRASH_MEMORY ? accessed : nullptr,
                               state ? state->currentApiFunction : nullptr, nullptr};
  // With a debugger attached, or with exception handling off, the text goes only to the debug
  // output and the call returns. Otherwise the platform writes the report and ends the process,
  // with no guarded region named.
  if (qvoDebuggerAttached_platform() || !qvoDeviceBlock().exceptionHandling) {
    char text[QVO_CRASH_TEXT_SIZE];
    qvoCrashFormatText(text, sizeof text, facts, nullptr);
    qvoDebugOutputString(text);
    qvoDebugOutputString("\nQVO runtime is not handling this exception\n");
    return;
  }
  qvoCrashEndProcess_platform(facts, nullptr);
}

// Copies until the text ends or only the NUL's place is left. Example: size 8, used 5, "abcdef"
// copies "ab" and returns 7. A used at or past size writes nothing.
size_t qvoCrashAppend(char* buffer, size_t size, size_t used, const char* text) {
  while (*text && used + 1 < size) buffer[used++] = *text++;
  if (used < size) buffer[used] = '\0';
  return used;
}

// Digits are built backwards from the end of a 24-character buffer, which holds the 20 digits of
// any 64-bit value. A value of 0 still gives "0", because the loop body runs once.
size_t qvoCrashAppendNumber(char* buffer, size_t size, size_t used, uint64_t value) {
  char digits[24];
  size_t at = sizeof digits;
  digits[--at] = '\0';
  do {
    digits[--at] = char('0' + value % 10);
    value /= 10;
  } while (value);
  return qvoCrashAppend(buffer, size, used, digits + at);
}

// Pads with zeros up to `digits` hex digits, at most 16, then prefixes "0x". Example: value 0xab
// with digits 4 gives "0x00ab".
size_t qvoCrashAppendHex(char* buffer, size_t size, size_t used, uint64_t value, int digits) {
  char text[2 + 16 + 1];
  size_t at = sizeof text;
  text[--at] = '\0';
  int written = 0;
  do {
    text[--at] = "0123456789abcdef"[value & 0xF];
    value >>= 4;
    ++written;
  } while ((written < digits || value) && at > 2);
  text[--at] = 'x';
  text[--at] = '0';
  return qvoCrashAppend(buffer, size, used, text + at);
}
