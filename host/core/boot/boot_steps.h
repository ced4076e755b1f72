// Steps of the boot and of the loader's shutdown that belong to other
// parts of the host; the engine run calls them in its fixed order.
#pragma once

#include <cstdint>

int qvoWindowPreInit();               // the window extension, before the drives
int qvoLoaderSetRamFolder();          // "ram://" at the current folder
int qvoFileSetDataSubfolder(const char* folder);
int qvoConfigLoadFiles();             // 0, 1 a required file missing, 2 out of memory
int qvoDeviceLoadExceptionSettings();
int qvoFileSetupTempDrive();
int qvoDebugLoadSettings();
int qvoFileConfigureDrives();
int qvoSurfaceInit();                 // the main window and the drawing surface
int qvoExtLoadDlls();
int qvoStackSwitchLoadSettings();
int qvoSplashStart();

int qvoApiRecordBuild();              // into the loader's record
int qvoApiRecordFree();
int qvoFileDropUserFileSystems();
int qvoCallbacksClearAll();

// Steps of one executable's run.
int qvoSurfaceClear();
uint64_t qvoDeviceYield(int32_t waitMs);
int qvoSplashRunAll();
int qvoSplashAdvanceIfDone();
int qvoDeviceArmQuitTimer();  // a configured quit-after time becomes a deadline
int qvoSoundStopOutput();
int qvoSoundRecordStopIfRunning();
// The game's main under the crash guard: entry(null).
int qvoDeviceCallGuarded(const void* entry);
