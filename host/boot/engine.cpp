/*
 * Boots the host, runs the game through the loader and tears everything down, returning a status
 * for the whole run. qvoEngineRun brings up the loader state and heap, then qvoLoaderFirstStart
 * calls qvoLoaderBoot, which starts the first subsystem group, reads the configuration, drives and
 * extension libraries, then starts the second group and the splash. qvoLoaderRunApp runs the
 * queued games. Afterwards the loader state, the heap and all state blocks are released.
 * qvoLoaderShutdown undoes a boot and is also used between queued executables.
 */
#include "host/boot/engine.h"

#include "host/boot/api_record.h"
#include "host/boot/extension_libraries.h"
#include "host/boot/loader.h"
#include "host/boot/subsystem_start.h"
#include "host/core/callbacks/callbacks.h"
#include "host/core/config/config.h"
#include "host/core/debug/debug.h"
#include "host/core/device/crash/crash.h"
#include "host/core/device/device_core.h"
#include "host/core/ext/ext_library.h"
#include "host/core/file/config_load.h"
#include "host/core/file/drives/drives.h"
#include "host/core/memory/memory.h"
#include "host/core/surface/surface.h"
#include "host/core/system/state_blocks.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/stack/stack_switch.h"
#include "host/core/window/main_window.h"
#include "host/devices/media/splash.h"

int qvoEngineRun() {
  // The game's exit code only reaches the next queued executable; the
  // status tells how the run as a whole ended. A crash never comes back
  // here: its report ends the process with QVO_EXIT_CRASHED.
  qvoLoaderStateInit();
  // A heap failure returns before any subsystem has started, so there is nothing to shut down.
  if (qvoLoaderHeapInit() != 0) return QVO_EXIT_NOT_STARTED;
  if (qvoLoaderFirstStart() != 0) {
    // A failed boot may have started part of a subsystem group, so it is shut down before the heap
    // goes.
    qvoLoaderShutdown();
    qvoLoaderHeapTerminate();
    return QVO_EXIT_NOT_STARTED;
  }
  qvoLoaderRunApp();
  // This is read before the release on the next line, because the flag is kept in the loader state
  // that is released there.
  const bool started = qvoLoaderEveryGameStarted();
  qvoLoaderStateRelease();
  qvoLoaderHeapTerminate();
  // Afterwards qvoStateBlockMask() is 0, which the engine tests check.
  qvoStateBlockResetAll();
  return started ? QVO_EXIT_NORMAL : QVO_EXIT_NOT_STARTED;
}

int qvoLoaderFirstStart() {
  qvoLoaderStateInit();
  // A null folder keeps the default data folder, since the boot only sets a subfolder for a
  // non-empty name.
  int result = qvoLoaderBoot(nullptr);
  // An out-of-memory failure is reported once and its flag cleared. The API record is still built
  // and the state set to running, even for a failed boot.
  if (result != 0 && qvoMemoryIsOutOfMemory()) {
    qvoLoaderReportNoMemory();
    qvoMemoryClearOutOfMemory();
  }
  qvoApiRecordBuild();
  qvoEngineSetState(QVO_ENGINE_RUNNING);
  return result;
}

int qvoLoaderBoot(const char* dataFolder) {
  qvoLoaderHeapInit();
  if (qvoSubsystemsInit(QVO_SUBSYSTEMS_FIRST_GROUP) != 0) return 1;
  qvoWindowPreInit();
  qvoLoaderSetRamFolder();
  if (dataFolder && *dataFolder) qvoFileSetDataSubfolder(dataFolder);
  // Only a result of 2 from loading the configuration files stops the boot; any other result
  // continues.
  if (qvoConfigLoadFiles() == 2) return 1;
  qvoDeviceLoadExceptionSettings();
  qvoFileSetupTempDrive();
  qvoDebugLoadSettings();
  qvoFileConfigureDrives();
  qvoSurfaceInit();
  qvoExtLoadDlls();
  qvoStackSwitchLoadSettings();
  // A failure here returns without stopping the first group; the caller's shutdown terminates
  // every subsystem.
  if (qvoSubsystemsInit(QVO_SUBSYSTEMS_SECOND_GROUP) != 0) return 1;
  qvoSplashStart();
  qvoDebugLoadSettings();
  return 0;
}

void qvoLoaderShutdown() {
  // The quitting state stays set after the run; the engine test expects it.
  qvoEngineSetState(QVO_ENGINE_QUITTING);
  qvoFileDropUserFileSystems();
  qvoCallbacksClearAll();
  qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
  qvoApiRecordFree();
}
