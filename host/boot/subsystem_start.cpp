/*
 * Starts and stops the host's subsystems from the row table returned by qvoSubsystemRowsInUse.
 * Init brings the device core up when nothing runs, then starts the requested rows that are
 * inactive and not disabled, in table order, and sets their bits. Terminate stops the requested
 * active rows in qvoSubsystemStopOrder, with the device core last.
 */
#include "host/boot/subsystem_start.h"

#include <algorithm>
#include <iterator>

#include "host/core/config/config.h"
#include "host/core/device/device_core.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/clock/timer_clock.h"
#include "host/core/util/qvo_string.h"

namespace {

constexpr int kRowCount = QVO_SUBSYSTEM_ROW_COUNT;

const qvoSubsystemRow* rowOf(uint32_t bit) {
  qvoSubsystemRow* rows = qvoSubsystemRowsInUse();
  for (int i = 0; i < kRowCount; ++i)
    if (rows[i].bit == bit) return &rows[i];
  return nullptr;
}

// For example, the row named Sound is skipped when DisableSound is set to true; a missing setting
// means the row is not disabled.
bool disabledBySetting(const char* name) {
  char setting[64];
  qvoStrFormat(setting, sizeof setting, "Disable%s", name);
  return qvoSettingGetBoolDefault(setting, false);
}

}  // namespace

qvoSubsystemRow* qvoSubsystemRowsInUse() {
  static qvoSubsystemRow rows[kRowCount];
  // The copy is made once, on the first call, so a test's replaced functions stay in place until
  // the table is copied back.
  static const bool copied = [] {
    std::copy(std::begin(qvoSubsystemRows), std::end(qvoSubsystemRows), rows);
    return true;
  }();
  (void)copied;
  return rows;
}

int qvoSubsystemsInit(uint32_t mask) {
  qvoDeviceBlockInit();
  if (qvoSubsystemMask() == 0) {
    if (qvoDeviceCoreInit() != 0) return 1;
    qvoSubsystemMarkActive(QVO_SUBSYSTEM_DEVICE_CORE, true);
  }
  // The yield time is refreshed on every call, even when nothing below starts.
  qvoDeviceBlock().lastFullYieldMs = qvoTimerGetMs();

  // Only bits that are not yet active are started; unknown bits match no row and start nothing.
  mask &= ~qvoSubsystemMask();
  if (mask == 0) return 0;
  for (int i = 0; i < kRowCount; ++i) {
    const qvoSubsystemRow& row = qvoSubsystemRowsInUse()[i];
    if (!(mask & row.bit) || disabledBySetting(row.name)) continue;
    // A failing row with failureStopsBoot returns 1 at once, leaving earlier rows running and
    // later rows unstarted. Any other failure leaves only its own bit clear.
    if (row.start() == 0)
      qvoSubsystemMarkActive(row.bit, true);
    else if (row.failureStopsBoot)
      return 1;
  }
  return 0;
}

int qvoSubsystemsTerminate(uint32_t mask) {
  mask &= qvoSubsystemMask();
  int result = 0;
  for (uint32_t bit : qvoSubsystemStopOrder) {
    if (!(mask & bit)) continue;
    // The result is overwritten by each stop, so the last one called decides it.
    result = rowOf(bit)->stop();
    qvoSubsystemMarkActive(bit, false);
  }
  // The device core stops only when it is in the mask, after every other row.
  if (mask & QVO_SUBSYSTEM_DEVICE_CORE) {
    result = qvoDeviceCoreTerminate();
    qvoSubsystemMarkActive(QVO_SUBSYSTEM_DEVICE_CORE, false);
  }
  return result;
}
