// The device core: started before every subsystem and stopped after all of
// them. Its state block (4) also holds the loader's version and result
// state and the device API's yield time.
#pragma once

#include <cstdint>

struct qvoSemaphore;

struct qvoDeviceCoreBlock {
  uint8_t exceptionHandling;  // crash reports handle processor exceptions
  qvoSemaphore* pauseAcknowledge;
  qvoSemaphore* resumeAcknowledge;
  uint64_t lastFullYieldMs;
  // The running module and the results of the runs.
  uint8_t moduleVersionMajor;
  uint8_t moduleVersionMinor;
  uint8_t exitCode;
  uint8_t crashCode;
  uint8_t previousExitCode;
  uint8_t previousCrashCode;
  uint8_t applicationRunning;  // set while the game's main runs on the engine thread
  const void* moduleEntry;     // reference address of crash reports
  // The device API's quit and pause state; the OS thread writes some of it
  // without the API lock, so these are read and written atomically.
  uint8_t quitRequested;   // stays set until the device core stops
  uint8_t pauseRequested;  // a pause was handled; read and cleared by the game
  uint8_t paused;          // set by the OS thread's pause request
  uint8_t pausePending;    // an application thread has yet to handle the pause
  uint8_t mediaPaused;     // audio and video are paused by a pause
  int32_t pauseNesting;    // threads inside the pause handling
  uint64_t lastQuickTimerMs;
  uint8_t quitArmed;
  uint64_t quitDeadlineMs;  // 0: the quit timer has fired or was never set
};

void qvoDeviceBlockInit();
qvoDeviceCoreBlock& qvoDeviceBlock();

int qvoDeviceCoreInit();
int qvoDeviceCoreTerminate();

// 5 running, 3 paused, 4 quitting.
enum qvoEngineStateValue : int32_t {
  QVO_ENGINE_PAUSED = 3,
  QVO_ENGINE_QUITTING = 4,
  QVO_ENGINE_RUNNING = 5,
};
int32_t qvoEngineState();
void qvoEngineSetState(int32_t state);

// The loader's application-running flag.
bool qvoLoaderApplicationRunning();
void qvoLoaderSetApplicationRunning(bool running);

// The boot's step that reads the exception settings.
int qvoDeviceLoadExceptionSettings();
// Whether the crash report handles a fault now: the exception-handling
// flag while the device core runs; outside it (from the first line of
// main, between the exec stack's runs, after the last) what the last
// boot's setting said, and yes before any boot. Async-signal-safe.
bool qvoDeviceHandlesExceptions();
