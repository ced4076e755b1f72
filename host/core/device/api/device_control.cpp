// Quit, exit and the quit timer; the device callbacks; the device calls
// that have nothing to do on this host.
#include "host/core/callbacks/callbacks.h"
#include "host/core/config/config.h"
#include "host/core/debug/debug.h"
#include "host/core/device/api/device_api.h"
#include "host/core/device/api/device_api_internal.h"
#include "host/core/device/thread_state.h"
#include "host/core/error/error.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/threads/thread_core.h"

bool qvoDeviceCoreRunning() { return qvoSubsystemIsActive(QVO_SUBSYSTEM_DEVICE_CORE); }

// ---- quit ------------------------------------------------------------------------------------------

void qvoDeviceRequestQuit() {
  qvoDeviceCoreBlock& block = qvoDeviceBlock();
  qvoDeviceShare(block.quitRequested, uint8_t{1});
  // Sampled before the state changes, because afterwards the engine no longer reports itself as
  // paused.
  const bool wasPaused = qvoEngineState() == QVO_ENGINE_PAUSED && qvoDeviceShared(block.paused);
  // Quitting before the paused threads go, so that none of them sees the
  // pause state once more.
  qvoEngineSetState(QVO_ENGINE_QUITTING);
  // A paused application would never see the quit: let its threads go.
  if (wasPaused) {
    qvoDeviceShare(block.paused, uint8_t{0});
    qvoDeviceShare(block.pausePending, uint8_t{0});
    qvoThreadResumeAll();
  }
  qvoCallbacksQueue(QVO_DEVICE_DEVICE, QVO_DEVICE_CALLBACK_EXIT, nullptr, 0, 0, 0, nullptr, nullptr);
  // Sets the unyield flag on the device's yield state, when one exists, so a yielding thread is
  // released to see the quit.
  if (qvoThreadYieldState* state = qvoDeviceYieldState()) qvoDeviceShare(state->unyield, uint8_t{1});
  // Wakes the current thread only when more than one thread exists.
  if (qvoThreadCount() > 1)
    if (qvoThreadRecord* self = qvoThreadGetCurrent()) qvoThreadWake(self);
}

uint8_t qvoDeviceCheckQuitRequest() {
  return qvoDeviceCoreRunning() && qvoDeviceShared(qvoDeviceBlock().quitRequested) != 0;
}

int32_t qvoDeviceQuitAfterTimeSetting() { return qvoDebugReadQuitAfterTime(); }

int qvoDeviceArmQuitTimer() {
  const int32_t quitAfter = qvoDeviceQuitAfterTimeSetting();
  // A setting of 0 or below arms nothing, and 0 is returned either way.
  if (quitAfter <= 0) return 0;
  qvoDeviceCoreBlock& block = qvoDeviceBlock();
  // The deadline is the current time plus the setting: at 1000 ms with a setting of 300, the
  // deadline is 1300.
  qvoDeviceShare(block.quitDeadlineMs, qvoDeviceNow() + uint64_t(quitAfter));
  qvoDeviceShare(block.quitArmed, uint8_t{1});
  return 0;
}

int32_t qvoDeviceCheckQuitTimer(uint64_t now, int32_t waitMs) {
  qvoDeviceCoreBlock& block = qvoDeviceBlock();
  const uint64_t deadline = qvoDeviceShared(block.quitDeadlineMs);
  // A timer that is not armed, or has already fired with its deadline cleared to 0, leaves the
  // wait unchanged.
  if (!qvoDeviceShared(block.quitArmed) || deadline == 0) return waitMs;
  if (now < deadline) {
    const uint64_t left = deadline - now;
    // The wait is capped at the time left: with the deadline at 1300, now at 1200 and a requested
    // wait of 500, the result is 100. The cast is only taken when left is below waitMs, so it
    // fits.
    return uint64_t(waitMs) < left ? waitMs : int32_t(left);
  }
  // The timer fires once.
  qvoDeviceShare(block.quitDeadlineMs, uint64_t{0});
  qvoDeviceRequestQuit();
  return 0;
}

// ---- exit ----------------------------------------------------------------------------------------

void qvoDeviceExit(int32_t code) {
  // Only the low 8 bits of the code are kept here, so 257 is stored as 1.
  qvoDeviceBlock().exitCode = uint8_t(code);
  qvoThreadExit(1, code);
}

// ---- device callbacks ------------------------------------------------------------------------------

int32_t qvoDeviceRegister(int32_t id, qvoCallback function, void* userData) {
  return qvoCallbacksRegister(QVO_DEVICE_DEVICE, QVO_DEVICE_CALLBACK_IDS, id, function, userData, 0);
}

int32_t qvoDeviceUnRegister(int32_t id, qvoCallback function) {
  return qvoCallbacksUnRegister(QVO_DEVICE_DEVICE, QVO_DEVICE_CALLBACK_IDS, id, qvoCallbackAddress(function), 0);
}

// ---- without effect on this host ----------------------------------------------------------------------

void qvoDeviceBacklightOn() {}
uint8_t qvoDeviceNetworkCheckStart() { return 1; }
uint8_t qvoDeviceNetworkCheckStop() { return 1; }
