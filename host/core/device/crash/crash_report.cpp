// The crash report proper: the crash text, the crash log, the user's
// message, and the end of the crashed thread's run or of the process.
#include <atomic>
#include <cstdarg>
#include <cstdlib>

#include "host/core/config/config.h"
#include "host/core/device/api/device_api.h"
#include "host/core/device/crash/crash.h"
#include "host/core/device/crash/crash_internal.h"
#include "host/core/debug/debug.h"
#include "host/core/device/device_core.h"
#include "host/core/device/error.h"
#include "host/core/device/error_report.h"
#include "host/core/device/identity.h"
#include "host/core/file/file_api.h"
#include "host/core/memory/memory.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/thread/timers/timer_clock.h"
#include "host/core/debug/debug_platform.h"
#include "host/core/util/qvo_string.h"

namespace {

constexpr int kLogLineSize = 128;  // each formatted line: at most 127 characters
constexpr int kMaxLogSuffix = 999;

std::atomic<uint32_t> g_reportCount{0};

const char* kindText(int32_t kind) {
  switch (kind) {
    case QVO_CRASH_FLOAT: return "a floating point exception";
    case QVO_CRASH_ILLEGAL: return "an llegal instruction exception";
    default: return "an exception";
  }
}

int32_t crashCodeShown(int32_t kind) {
  const uint8_t code = qvoCrashCodeOfKind(kind);
  return code ? code : qvoDeviceBlock().crashCode;
}

// A quit-after time is configured: the larger of SysQuitAfterTime and
// AutoStop is 0 or more (the debug settings keep the same value).
bool quitAfterConfigured() {
  return qvoDebugReadQuitAfterTime() >= 0;
}

void writeLine(qvoFile file, const char* format, ...) __attribute__((format(printf, 2, 3)));
void writeLine(qvoFile file, const char* format, ...) {
  char line[kLogLineSize];
  va_list args;
  va_start(args, format);
  const int length = qvoStrFormatV(line, sizeof line, format, args);
  va_end(args);
  if (length > 0) qvoFileWrite(line, 1, length, file);
}

// "crashlog-<ms>.txt" through the file API, never over an existing file:
// two runs that crash at the same millisecond of their uptime would share
// the name, so a taken name moves on to "crashlog-<ms>-1.txt" and so on.
// Append mode, so that a file another process made meanwhile is left as
// it was and shows up by its size.
qvoFile openCrashLog() {
  const auto ms = static_cast<long long>(qvoTimerGetMs());
  for (int suffix = 0; suffix <= kMaxLogSuffix; ++suffix) {
    char name[64];
    if (suffix == 0)
      qvoStrFormat(name, sizeof name, "crashlog-%lld.txt", ms);
    else
      qvoStrFormat(name, sizeof name, "crashlog-%lld-%d.txt", ms, suffix);
    if (qvoFileCheckExists(name)) continue;
    const qvoFile file = qvoFileOpen(name, "aU");
    if (!file) return 0;
    if (qvoFileGetSize(file) == 0) return file;
    qvoFileClose(file);
  }
  return 0;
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

// The device's identity as the device API answers properties 0, 13, 2 and 1.
void writeCrashLog(const char* text) {
  qvoErrorSuspendScope internal;
  const qvoFile file = openCrashLog();
  if (!file) return;  // no log; the rest of the report goes on
  const Identity os = identityOf(0), osVersion = identityOf(13), device = identityOf(2), deviceClass = identityOf(1);
  const int32_t version = osVersion.number == -1 ? 0 : osVersion.number;

  writeLine(file, "QVO runtime Crashlog\n");
  writeLine(file, "--------------------\n\n");
  writeLine(file, "System Information:\n\n");
  writeLine(file, "   SDK Version    : 7.0.0 [353650] (QVO ABI v%d.%d.%d)\n", QVO_LOADER_VERSION_MAJOR,
            QVO_LOADER_VERSION_MINOR, QVO_LOADER_VERSION_PATCH);
  writeLine(file, "   OS             : %s (%d)\n", os.text, os.number);
  writeLine(file, "   OS Version     : %s (%d.%d)\n", osVersion.text, (version >> 16) & 0xFFFF, version & 0xFFFF);
  writeLine(file, "   Device ID      : %s (%d)\n", device.text, device.number);
  writeLine(file, "   Device Class   : %s (%d)\n", deviceClass.text, deviceClass.number);
  writeLine(file, "\nCrash Information:\n\n");
  qvoFileWrite(text, 1, int32_t(qvoStrLen(text)), file);
  writeLine(file, "\n");
  qvoFileClose(file);
}

}  // namespace

uint8_t qvoCrashCodeOfKind(int32_t kind) {
  switch (kind) {
    case QVO_CRASH_MEMORY: return 11;
    case QVO_CRASH_FLOAT: return 8;
    case QVO_CRASH_ILLEGAL: return 4;
    default: return 0;
  }
}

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
  if (facts.address && length >= 0 && size_t(length) + 1 < size)
    length += qvoStrFormat(out + length, size - size_t(length), " [ip=%p]", facts.address);
  // "An exception" says little: the signal tells an abort from the rest.
  const char* signalName = facts.signalName;
  if (facts.kind == QVO_CRASH_OTHER && signalName && length >= 0 && size_t(length) + 1 < size)
    qvoStrFormat(out + length, size - size_t(length), " [signal=SIG%s]", signalName);
}

void qvoCrashReport(const qvoCrashFacts& facts, bool debuggerAttached) {
  qvoDeviceCoreBlock& device = qvoDeviceBlock();
  const bool applicationRunning = qvoLoaderApplicationRunning();
  if (const uint8_t code = qvoCrashCodeOfKind(facts.kind)) device.crashCode = code;

  qvoGuardedRegionInfo region;
  const bool inRegion = facts.kind == QVO_CRASH_MEMORY && qvoGuardedRegionFind(facts.accessed, &region);
  char text[QVO_CRASH_TEXT_SIZE];
  qvoCrashFormatText(text, sizeof text, facts, inRegion ? region.name : nullptr);
  qvoDebugOutputString(text);
  qvoDebugOutputString("\n");
  if (debuggerAttached || !device.exceptionHandling) {
    qvoDebugOutputString("QVO runtime is not handling this exception\n");
    return;
  }

  g_reportCount.fetch_add(1);
  writeCrashLog(text);
  if (!debuggerAttached && !quitAfterConfigured()) qvoErrorReport("%s", text);
  if (applicationRunning) {
    device.exitCode = uint8_t(facts.kind);
    qvoThreadExit(1, facts.kind);
    return;  // a thread without a record, or an engine thread nobody takes out of the run
  }
  qvoDeviceExitProcess(QVO_EXIT_CRASHED);
}

void qvoDeviceReportCrash(int32_t kind, const void* address, const void* accessed) {
  const qvoThreadDeviceState* state = qvoDeviceThreadState();
  const qvoCrashFacts facts = {kind, address, kind == QVO_CRASH_MEMORY ? accessed : nullptr,
                               state ? state->currentApiFunction : nullptr, nullptr};
  qvoCrashReport(facts, qvoDebuggerAttached_platform());
}

void qvoDeviceExitProcess(int32_t status) { std::exit(status); }

uint32_t qvoCrashReportCount() { return g_reportCount.load(); }

size_t qvoCrashAppend(char* buffer, size_t size, size_t used, const char* text) {
  while (*text && used + 1 < size) buffer[used++] = *text++;
  if (used < size) buffer[used] = '\0';
  return used;
}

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
