#include "host/core/device/device_core.h"

#include <atomic>

#include "host/core/error/error.h"
#include "host/core/system/semaphore.h"
#include "host/core/system/state_blocks.h"
#include "host/core/system/subsystems.h"

namespace {
qvoDeviceCoreBlock g_deviceBlock;
// Set by the OS thread's quit request too.
std::atomic<int32_t> g_engineState{0};
// Whether faults are handled while the device core does not run (its flag
// is then 0 with its released block): before the first boot, between the
// runs of the exec stack and after the last. They are, from the first
// line of main, unless the last boot's setting said otherwise.
std::atomic<uint8_t> g_handledOutsideCore{1};
}  // namespace

void qvoDeviceBlockInit() { qvoStateBlockInit(QVO_STATE_BLOCK_DEVICE, &g_deviceBlock, sizeof g_deviceBlock); }

qvoDeviceCoreBlock& qvoDeviceBlock() { return g_deviceBlock; }

int qvoDeviceCoreInit() {
  g_engineState = QVO_ENGINE_RUNNING;
  g_deviceBlock.exceptionHandling = 1;
  qvoDeviceStateSlotAlloc();
  // The acknowledges of the pause handshake.
  g_deviceBlock.pauseAcknowledge = qvoSemCreate(0);
  g_deviceBlock.resumeAcknowledge = qvoSemCreate(0);
  return 0;
}

int qvoDeviceCoreTerminate() {
  qvoSemClose(g_deviceBlock.pauseAcknowledge);
  qvoSemClose(g_deviceBlock.resumeAcknowledge);
  qvoDeviceStateSlotFree();
  qvoStateBlockRelease(QVO_STATE_BLOCK_DEVICE, &g_deviceBlock, sizeof g_deviceBlock);
  return 0;
}

int32_t qvoEngineState() { return g_engineState; }
void qvoEngineSetState(int32_t state) { g_engineState = state; }

bool qvoLoaderApplicationRunning() { return g_deviceBlock.applicationRunning != 0; }
void qvoLoaderSetApplicationRunning(bool running) { g_deviceBlock.applicationRunning = running ? 1 : 0; }

#include "host/core/config/config.h"

int qvoDeviceLoadExceptionSettings() {
  g_deviceBlock.exceptionHandling =
      qvoSettingGetBoolDefault("SysHandleCpuExceptions", g_deviceBlock.exceptionHandling != 0) ? 1 : 0;
  g_handledOutsideCore.store(g_deviceBlock.exceptionHandling, std::memory_order_relaxed);
  return 0;
}

bool qvoDeviceHandlesExceptions() {
  if (qvoSubsystemIsActive(QVO_SUBSYSTEM_DEVICE_CORE)) return g_deviceBlock.exceptionHandling != 0;
  return g_handledOutsideCore.load(std::memory_order_relaxed) != 0;
}
