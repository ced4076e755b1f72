// The crash log's parts made ready before application code runs (the
// device's identity as the device API answers it, the default drive's
// folder), the game's main under the crash guard, and the report from
// ordinary code. The report of a fault itself runs in the platform's fault
// handler (crash_platform.h), which writes the log and ends the process.
#include <cstdarg>

#include "host/core/api/device/device_api.h"
#include "host/core/crash/crash.h"
#include "host/core/crash/crash_internal.h"
#include "host/core/crash/crash_platform.h"
#include "host/core/device/device_core.h"
#include "host/core/error/error.h"
#include "host/core/error/identity.h"
#include "host/core/file/drives/drives.h"
#include "host/core/trace/debug_output.h"
#include "host/core/trace/debugger_platform.h"
#include "host/core/util/qvo_string.h"

namespace {

constexpr int kLogLineSize = 128;  // each formatted line: at most 127 characters

qvoCrashLogParts g_parts;

// Appends one formatted line to the header.
void headerLine(size_t& used, const char* format, ...) __attribute__((format(printf, 2, 3)));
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
  g_parts.folder[0] = '\0';
  char path[QVO_FILE_HOST_PATH_SIZE];
  if (qvoFileBuildHostPath(path, "crashlog.txt", QVO_FILE_DRIVE_RAM, sizeof path, QVO_DEVICE_FILE) != 0) return;
  char* slash = qvoStrRChr(path, '/');
  if (!slash) return;
  slash[1] = '\0';
  qvoStrLCopy(g_parts.folder, path, sizeof g_parts.folder);
}

int32_t callMainEntry(void* entry) {
  reinterpret_cast<const char* (*)(const void*)>(entry)(nullptr);
  return 0;
}

}  // namespace

int qvoDeviceCallGuarded(const void* entry) {
  if (!entry) return 0;
  // The boot before this run may have moved the default drive.
  qvoCrashLogPrepare();
  return qvoCrashRunGuarded_platform(callMainEntry, const_cast<void*>(entry));
}

void qvoCrashLogPrepare() {
  qvoErrorSuspendScope internal;
  prepareFolder();
  const Identity os = identityOf(QVO_DEVICE_PROP_OS), osVersion = identityOf(QVO_DEVICE_PROP_OS_VERSION),
                 device = identityOf(QVO_DEVICE_PROP_DEVICE), deviceClass = identityOf(QVO_DEVICE_PROP_DEVICE_CLASS);
  const int32_t version = osVersion.number == -1 ? 0 : osVersion.number;
  size_t used = 0;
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
  const qvoCrashFacts facts = {kind, address, kind == QVO_CRASH_MEMORY ? accessed : nullptr,
                               state ? state->currentApiFunction : nullptr, nullptr};
  if (qvoDebuggerAttached_platform() || !qvoDeviceHandlesExceptions()) {
    char text[QVO_CRASH_TEXT_SIZE];
    qvoCrashFormatText(text, sizeof text, facts, nullptr);
    qvoDebugOutputString(text);
    qvoDebugOutputString("\nQVO runtime is not handling this exception\n");
    return;
  }
  qvoCrashEndProcess_platform(facts, nullptr);
}

