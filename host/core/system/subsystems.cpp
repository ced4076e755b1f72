#include "host/core/system/subsystems.h"

#include <algorithm>
#include <iterator>

#include "host/core/config/config.h"
#include "host/core/device/device_core.h"
#include "host/core/thread/timers/timer_clock.h"
#include "host/core/util/qvo_string.h"

namespace {

constexpr int kRowCount = QVO_SUBSYSTEM_ROW_COUNT;

qvoSubsystemRow g_rows[kRowCount] = {};
bool g_rowsReady = false;
uint32_t g_subsystemMask = 0;

qvoSubsystemRow* rows() {
  if (!g_rowsReady) {
    std::copy(std::begin(qvoSubsystemRows), std::end(qvoSubsystemRows), g_rows);
    g_rowsReady = true;
  }
  return g_rows;
}

const qvoSubsystemRow* rowOf(uint32_t bit) {
  for (int i = 0; i < kRowCount; ++i)
    if (rows()[i].bit == bit) return &rows()[i];
  return nullptr;
}

bool disabledBySetting(const char* name) {
  char setting[64];
  qvoStrFormat(setting, sizeof setting, "Disable%s", name);
  return qvoSettingGetBoolDefault(setting, false);
}

}  // namespace

const qvoSubsystemRow* qvoSubsystemTable(int* count) {
  if (count) *count = kRowCount;
  return rows();
}

uint32_t qvoSubsystemMask() { return g_subsystemMask; }

bool qvoSubsystemIsActive(uint32_t bits) { return (g_subsystemMask & bits) != 0; }

int qvoSubsystemsInit(uint32_t mask) {
  qvoDeviceBlockInit();
  if (g_subsystemMask == 0) {
    if (qvoDeviceCoreInit() != 0) return 1;
    g_subsystemMask |= QVO_SUBSYSTEM_DEVICE_CORE;
  }
  qvoDeviceBlock().lastFullYieldMs = qvoTimerGetMs();

  mask &= ~g_subsystemMask;
  if (mask == 0) return 0;
  for (int i = 0; i < kRowCount; ++i) {
    const qvoSubsystemRow& row = rows()[i];
    if (!(mask & row.bit) || disabledBySetting(row.name)) continue;
    if (row.start() == 0)
      g_subsystemMask |= row.bit;
    else if (row.failureStopsBoot)
      return 1;
  }
  return 0;
}

int qvoSubsystemsTerminate(uint32_t mask) {
  mask &= g_subsystemMask;
  int result = 0;
  for (uint32_t bit : qvoSubsystemStopOrder) {
    if (!(mask & bit)) continue;
    result = rowOf(bit)->stop();
    g_subsystemMask &= ~bit;
  }
  if (mask & QVO_SUBSYSTEM_DEVICE_CORE) {
    result = qvoDeviceCoreTerminate();
    g_subsystemMask &= ~QVO_SUBSYSTEM_DEVICE_CORE;
  }
  return result;
}

void qvoSubsystemOverride(uint32_t bit, qvoSubsystemStartFn start, qvoSubsystemStopFn stop) {
  rows();
  for (int i = 0; i < kRowCount; ++i) {
    if (g_rows[i].bit != bit) continue;
    g_rows[i].start = start ? start : qvoSubsystemRows[i].start;
    g_rows[i].stop = stop ? stop : qvoSubsystemRows[i].stop;
  }
}

void qvoSubsystemRestoreAll() { g_rowsReady = false; }
