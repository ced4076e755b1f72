// Running the queued executables, one boot each.
#include <unistd.h>

#include <cstdio>

#include "abi/qvo_abi.h"
#include "host/boot/api_record.h"
#include "host/boot/engine.h"
#include "host/boot/loader.h"
#include "host/boot/loader_state.h"
#include "host/boot/subsystem_start.h"
#include "host/core/api/device/device_api.h"
#include "host/core/config/config.h"
#include "host/core/crash/crash.h"
#include "host/core/debug/debug.h"
#include "host/core/device/device_core.h"
#include "host/core/error/error.h"
#include "host/core/error/error_report.h"
#include "host/core/ext/ext_library.h"
#include "host/core/file/api/file_api.h"
#include "host/core/file/config_load.h"
#include "host/core/memory/memory.h"
#include "host/core/surface/surface.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/stack/fibre.h"
#include "host/core/thread/stack/stack_switch.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/util/qvo_string.h"
#include "host/core/window/outside_close.h"
#include "host/devices/gl/gl_device.h"
#include "host/devices/media/splash.h"
#include "host/devices/sound/sound.h"
#include "host/devices/sound/sound_record.h"

namespace {

// The smallest stack the game's main gets: below it the host's own part
// of the run (the crash guard, the first calls into the host) would not
// fit, and a stack overflow could not be reported.
constexpr uint32_t kMinimumStackSize = 8192;

// How long the game's threads get to end once its main has returned and
// they were cancelled: a thread waiting for work ends at once, one inside
// its work (a picture's decode) soon after.
constexpr int32_t kThreadsEndLimitMs = 5000;

// Threads of the game still run their code: the module cannot be unloaded
// under them, nor the host shut down. The process ends, without its exit
// handlers, whose teardown those threads might be inside of; everything the
// game keeps was saved before its main returned.
[[noreturn]] void endWithThreadsLeft(int running) {
  qvoErrorReport("%d thread%s of the game did not end within %d s of its end; the process ends without %s", running,
                 running == 1 ? "" : "s", kThreadsEndLimitMs / 1000, running == 1 ? "it" : "them");
  std::fflush(nullptr);
  _exit(qvoLoaderEveryGameStarted() ? QVO_EXIT_NORMAL : QVO_EXIT_NOT_STARTED);
}

// A game that asked for an OpenGL ES context and never got one did not
// start: it is told why, as the failures to start are.
bool gameHadItsGL() {
  const char* failure = qvoGLContextFailure();
  if (!failure) return true;
  qvoErrorReport("No OpenGL ES context could be made: %s", failure);
  return false;
}

// Boots the host again for a further executable.
bool reboot(const qvoExecEntry& entry) {
  qvoConfigSetExecTexts(entry.prepend, entry.append);
  const int result = qvoLoaderBoot(entry.folder);
  if (result != 0 && qvoMemoryIsOutOfMemory()) {
    qvoLoaderReportNoMemory();
    qvoMemoryClearOutOfMemory();
  }
  qvoApiRecordBuild();
  qvoEngineSetState(QVO_ENGINE_RUNNING);
  return result == 0;
}

int32_t callEntry(void* entry) {
  qvoDeviceCallGuarded(entry);
  return 0;
}

void leaveToLoader(int32_t exitCode) { qvoLoaderLeaveAppStack(exitCode); }

// The game's main on an application stack of `size` bytes: a switched
// stack, or a fibre of its own when stack switching is off.
void runOnAppStack(void* entry, uint32_t size) {
  if (qvoStackSwitchEnabled()) {
    qvoStackRunOnNewStack(callEntry, entry, size, nullptr);
    return;
  }
  const bool ownBlock = qvoFibreThreadBlockGet() == nullptr;
  if (ownBlock) qvoFibreThreadInit();
  if (qvoFibreContext* context = qvoFibreCreate(callEntry, size, entry, nullptr, true)) qvoFibreRun(context);
  if (ownBlock) qvoFibreThreadTerminate();
}

}  // namespace

int qvoLoaderExecLoop() {
  if (qvoExecCount() == 0) {
    qvoLoaderShutdown();
    return 0;
  }
  uint8_t previousExit = 0, previousCrash = 0;
  uint8_t& startFailed = qvoLoaderStateBlock().startFailed;
  for (bool first = true; qvoExecCount() > 0; first = false) {
    const qvoExecEntry& entry = *qvoExecFront();
    if (!first && !reboot(entry)) {
      startFailed = 1;
      return int8_t(previousExit);
    }

    qvoModuleRecord* module = qvoLoaderLoadModule(entry.path);
    if (!module) {
      startFailed = 1;
      qvoLoaderShutdown();
      qvoExecPop();
      continue;
    }
    qvoSplashRunAll();
    qvoExecPop();

    if (qvoSubsystemsInit(QVO_SUBSYSTEM_MEMORY) != 0) {
      startFailed = 1;
      if (qvoMemoryIsOutOfMemory()) qvoLoaderReportNoMemory();
    } else {
      qvoLoaderStateBlock().module = module;
      qvoDeviceCoreBlock& device = qvoDeviceBlock();
      device.previousExitCode = previousExit;
      device.previousCrashCode = previousCrash;
      if (qvoLoaderRunModule(module) != 0 || !gameHadItsGL()) startFailed = 1;
      previousExit = device.exitCode;
      previousCrash = device.crashCode;
      qvoSoundStopOutput();
      qvoSoundRecordStopIfRunning();
      qvoLoaderUnloadModule(module);
      qvoLoaderStateBlock().module = nullptr;
    }
    qvoLoaderShutdown();
  }
  return int8_t(previousExit);
}

qvoModuleRecord* qvoLoaderLoadModule(const char* path) {
  char name[sizeof(qvoModuleRecord::path)];
  qvoStrLCopy(name, path, sizeof name);
  if (!qvoFileCheckExists(name))
    if (char* qvo = qvoStrStr(name, ".qvo")) qvoMemCopy(qvo, ".q86", 4);

  void* library = qvoLibraryOpen(name);
  if (!library) {
    qvoErrorReport("Couldn't load .q86 file: %s. Error %s", name, qvoLibraryError());
    return nullptr;
  }
  qvoDeviceCoreBlock& device = qvoDeviceBlock();
  if (auto* major = static_cast<const uint8_t*>(qvoLibraryGetSymbol(library, QVO_APP_VERSION_MAJOR_NAME)))
    device.moduleVersionMajor = *major;
  if (auto* minor = static_cast<const uint8_t*>(qvoLibraryGetSymbol(library, QVO_APP_VERSION_MINOR_NAME)))
    device.moduleVersionMinor = *minor;
  qvoLoaderCheckVersion(0);
  qvoSplashAdvanceIfDone();

  auto* module = static_cast<qvoModuleRecord*>(qvoLoaderAlloc(sizeof(qvoModuleRecord)));
  if (!module) {
    qvoLibraryClose(library);
    return nullptr;
  }
  module->library = library;
  qvoStrLCopy(module->path, path, sizeof module->path);
  return module;
}

void qvoLoaderUnloadModule(qvoModuleRecord* module) {
  if (!module) return;
  qvoLibraryClose(module->library);
  qvoLoaderFree(module);
}

int qvoLoaderCheckVersion(int patch) {
  const qvoDeviceCoreBlock& device = qvoDeviceBlock();
  const uint8_t major = device.moduleVersionMajor, minor = device.moduleVersionMinor;
  if (qvoFileCheckExists("ignore_version_mismatch") || qvoSettingGetBoolDefault("SysAppVersionPermitNewer", false) ||
      major == 1)
    return 0;
  const char* reason = nullptr;
  if (major != QVO_LOADER_VERSION_MAJOR)
    reason = "Major versions are different";
  else if (minor > QVO_LOADER_VERSION_MINOR)
    reason = "Game minor version number is greater";
  if (reason)
    qvoErrorReport(
        "Game QVO version %d.%d.%d is incompatible with loader QVO version %d.%d.%d\n(%s)\nThere may be unexpected "
        "behaviour\n",
        major, minor, patch, QVO_LOADER_VERSION_MAJOR, QVO_LOADER_VERSION_MINOR, QVO_LOADER_VERSION_PATCH, reason);
  return 0;
}

void* qvoLoaderFindEntry(qvoModuleRecord* module) {
  void* entry = module ? qvoLibraryGetSymbol(module->library, QVO_APP_ENTRY_NAME) : nullptr;
  if (!entry)
    qvoErrorReport(
        "Entry point (%s) in QVO X86 DLL not found\nPlease check your build environment for this application\n",
        QVO_APP_ENTRY_NAME);
  return entry;
}

int qvoLoaderRunModule(qvoModuleRecord* module) {
  void* entry = qvoLoaderFindEntry(module);
  if (!entry) return 1;
  qvoDeviceBlock().moduleEntry = entry;
  qvoSurfaceClear();
  qvoDeviceYield(1);

  if (const char* text = reinterpret_cast<qvoAppEntryFn>(entry)(qvoLoaderApiRecord())) qvoDebugErrorShow(0, text);

  const uint32_t size = qvoLoaderAppStackSize();
  qvoDeviceArmQuitTimer();

  qvoErrorRecordingRaise();
  qvoLoaderSetApplicationRunning(true);
  // A signal or a lost display that came during the boot closes the game now.
  qvoWindowSetGameRunning(true);
  qvoThreadSetEngineExitHandler(leaveToLoader);
  const int lockDepth = qvoApiLockReleaseAll();
  runOnAppStack(entry, size);
  qvoApiLockRestore(lockDepth);
  if (const int running = qvoThreadWaitAll(kThreadsEndLimitMs); running > 0) endWithThreadsLeft(running);
  qvoWindowSetGameRunning(false);
  qvoLoaderSetApplicationRunning(false);
  qvoErrorRecordingLower();
  return 0;
}

uint32_t qvoLoaderAppStackSize() {
  const int32_t setting = qvoSettingGetIntDefault("SysStackSize", QVO_APP_STACK_DEFAULT_SIZE);
  const uint32_t pages = (uint32_t(setting) + 4095u) & ~4095u;  // no wrap-around for a positive setting
  if (setting > 0 && pages >= kMinimumStackSize) return pages;
  qvoDebugTraceFormat("SysStackSize %d is too small to run the game: its stack gets %u bytes", setting,
                      unsigned(kMinimumStackSize));
  return kMinimumStackSize;
}

void qvoLoaderLeaveAppStack(int32_t exitCode) { qvoFibreExit(nullptr, exitCode); }
