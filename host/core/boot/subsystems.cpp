/*
 * Starts and stops the host's subsystems from a row table and keeps the started ones as bits in
 * one mask. The rows are copied on first use into a mutable array, so that qvoSubsystemOverride
 * can swap a row's start or stop and qvoSubsystemRestoreAll can bring back the table's own. Init
 * walks the rows in table order, skipping bits already set, bits not asked for and rows a
 * Disable<Name> setting turns off; terminate walks its own stop order and ends with the device
 * core, which the first init brings up.
 */
#include "host/core/boot/subsystems.h"

#include <iterator>

#include "host/core/boot/boot_hooks.h"
#include "host/core/boot/subsystem_functions.h"
#include "host/core/config/config.h"
#include "host/core/device/device_core.h"
#include "host/core/thread/timers/timer_clock.h"
#include "host/core/util/qvo_string.h"

namespace {

// In start order. Rows 1-12 stop the boot when their start fails; rows
// 13-23 leave their bit clear and let the boot go on.
const qvoSubsystemRow kTable[] = {
    {"Callbacks", QVO_SUBSYSTEM_CALLBACKS, qvoCallbacksInit, qvoCallbacksTerminate, true},
    {"File", QVO_SUBSYSTEM_FILE, qvoFileInit, qvoFileTerminate, true},
    {"Debug", QVO_SUBSYSTEM_DEBUG, qvoDebugInit, qvoDebugTerminate, true},
    {"Fibre", QVO_SUBSYSTEM_FIBRE, qvoFibreInit, qvoFibreTerminate, true},
    {"ThreadCore", QVO_SUBSYSTEM_THREAD_CORE, qvoThreadCoreInit, qvoThreadCoreTerminate, true},
    {"Surface", QVO_SUBSYSTEM_SURFACE, qvoSubsystemNothing, qvoSurfaceTerminate, true},
    {"Ext", QVO_SUBSYSTEM_EXT, qvoExtRegisterBuiltins, qvoExtTerminateAll, true},
    {"Config", QVO_SUBSYSTEM_CONFIG, qvoConfigInit, qvoConfigTerminate, true},
    {"Crypto", QVO_SUBSYSTEM_CRYPTO, qvoCryptoInit, qvoCryptoTerminate, true},
    {"Error", QVO_SUBSYSTEM_ERROR, qvoSubsystemNothing, qvoSubsystemNothing, true},
    {"Memory", QVO_SUBSYSTEM_MEMORY, qvoMemoryInit, qvoMemoryTerminate, true},
    {"Timer", QVO_SUBSYSTEM_TIMER, qvoTimerInit, qvoTimerTerminate, true},
    {"Socket", QVO_SUBSYSTEM_SOCKET, qvoSocketInit, qvoSocketTerminate, false},
    {"SecureStorage", QVO_SUBSYSTEM_SECURE_STORAGE, qvoSubsystemNothing, qvoSubsystemNothing, false},
    {"Vibra", QVO_SUBSYSTEM_VIBRA, qvoVibraInit, qvoVibraTerminate, false},
    {"Keyboard", QVO_SUBSYSTEM_KEYBOARD, qvoKeyboardInit, qvoKeyboardTerminate, false},
    {"Pointer", QVO_SUBSYSTEM_POINTER, qvoPointerInit, qvoPointerTerminate, false},
    {"Accelerometer", QVO_SUBSYSTEM_ACCELEROMETER, qvoAccelerometerInit, qvoAccelerometerTerminate, false},
    {"Sound", QVO_SUBSYSTEM_SOUND, qvoSoundInit, qvoSoundTerminate, false},
    {"Audio", QVO_SUBSYSTEM_AUDIO, qvoAudioInit, qvoAudioTerminate, false},
    {"Video", QVO_SUBSYSTEM_VIDEO, qvoVideoInit, qvoVideoTerminate, false},
    {"GL", QVO_SUBSYSTEM_GL, qvoGLInit, qvoGLTerminate, false},
    {"Compression", QVO_SUBSYSTEM_COMPRESSION, qvoCompressionInit, qvoCompressionTerminate, false},
};
constexpr int kRowCount = int(std::size(kTable));

// The shutdown's own order; it is not the reverse of the start order.
const uint32_t kStopOrder[] = {
    QVO_SUBSYSTEM_VIDEO,   QVO_SUBSYSTEM_AUDIO,       QVO_SUBSYSTEM_SOUND,
    QVO_SUBSYSTEM_POINTER, QVO_SUBSYSTEM_ACCELEROMETER, QVO_SUBSYSTEM_GL,
    QVO_SUBSYSTEM_VIBRA,   QVO_SUBSYSTEM_TIMER,       QVO_SUBSYSTEM_SECURE_STORAGE,
    QVO_SUBSYSTEM_SOCKET,  QVO_SUBSYSTEM_CONFIG,      QVO_SUBSYSTEM_ERROR,
    QVO_SUBSYSTEM_MEMORY,  QVO_SUBSYSTEM_CRYPTO,      QVO_SUBSYSTEM_EXT,
    QVO_SUBSYSTEM_SURFACE, QVO_SUBSYSTEM_KEYBOARD,    QVO_SUBSYSTEM_DEBUG,
    QVO_SUBSYSTEM_FILE,    QVO_SUBSYSTEM_COMPRESSION, QVO_SUBSYSTEM_CALLBACKS,
    QVO_SUBSYSTEM_THREAD_CORE, QVO_SUBSYSTEM_FIBRE,
};
// Only the counts are compared; each bit is meant to appear once in the stop order.
static_assert(std::size(kStopOrder) == std::size(kTable));

// The live rows; overrides are written here, never into kTable.
qvoSubsystemRow g_rows[kRowCount] = {};
// False makes the next rows() call copy kTable again, which drops every override.
bool g_rowsReady = false;
uint32_t g_subsystemMask = 0;

qvoSubsystemRow* rows() {
  if (!g_rowsReady) {
    std::copy(std::begin(kTable), std::end(kTable), g_rows);
    g_rowsReady = true;
  }
  return g_rows;
}

// Null when no row has the bit; terminate calls stop through the result without a check, so every
// bit in kStopOrder needs a row.
const qvoSubsystemRow* rowOf(uint32_t bit) {
  for (int i = 0; i < kRowCount; ++i)
    if (rows()[i].bit == bit) return &rows()[i];
  return nullptr;
}

// The row "Sound" reads the setting "DisableSound", false when unset.
bool disabledBySetting(const char* name) {
  char setting[64];
  qvoStrFormat(setting, sizeof setting, "Disable%s", name);
  return qvoSettingGetBoolDefault(setting, false);
}

}  // namespace

int qvoSubsystemNothing() { return 0; }

const qvoSubsystemRow* qvoSubsystemTable(int* count) {
  if (count) *count = kRowCount;
  return rows();
}

uint32_t qvoSubsystemMask() { return g_subsystemMask; }

bool qvoSubsystemIsActive(uint32_t bits) { return (g_subsystemMask & bits) != 0; }

// Answers 1 when the device core or a row marked to stop the boot fails; rows started before that
// failure keep their bits.
int qvoSubsystemsInit(uint32_t mask) {
  qvoBootInstallHooks();
  qvoDeviceBlockInit();
  if (g_subsystemMask == 0) {
    if (qvoDeviceCoreInit() != 0) return 1;
    g_subsystemMask |= QVO_SUBSYSTEM_DEVICE_CORE;
  }
  // Reset on every call, including calls that start nothing.
  qvoDeviceBlock().lastFullYieldMs = qvoTimerGetMs();

  // Bits already started are dropped: with FILE up, a mask of FILE|DEBUG starts only DEBUG, and a
  // mask of FILE alone returns 0 at once.
  mask &= ~g_subsystemMask;
  if (mask == 0) return 0;
  for (int i = 0; i < kRowCount; ++i) {
    const qvoSubsystemRow& row = rows()[i];
    if (!(mask & row.bit) || disabledBySetting(row.name)) continue;
    // A failing optional row leaves its bit clear and the loop goes on to the next row.
    if (row.start() == 0)
      g_subsystemMask |= row.bit;
    else if (row.failureStopsBoot)
      return 1;
  }
  return 0;
}

// Answers the result of the last stop that ran, not a combination of all of them; bits not started
// are skipped.
int qvoSubsystemsTerminate(uint32_t mask) {
  mask &= g_subsystemMask;
  int result = 0;
  for (uint32_t bit : kStopOrder) {
    if (!(mask & bit)) continue;
    result = rowOf(bit)->stop();
    // The bit is cleared whatever stop returned, so a failed stop is not retried.
    g_subsystemMask &= ~bit;
  }
  // The device core stops only when the caller names its bit, and only after every row.
  if (mask & QVO_SUBSYSTEM_DEVICE_CORE) {
    result = qvoDeviceCoreTerminate();
    g_subsystemMask &= ~QVO_SUBSYSTEM_DEVICE_CORE;
  }
  return result;
}

// A null start or stop puts back the table's own function for that row; the change takes effect at
// the next init or terminate.
void qvoSubsystemOverride(uint32_t bit, qvoSubsystemStartFn start, qvoSubsystemStopFn stop) {
  // Fills g_rows first; otherwise a later first rows() call would copy kTable over the override.
  rows();
  for (int i = 0; i < kRowCount; ++i) {
    if (g_rows[i].bit != bit) continue;
    g_rows[i].start = start ? start : kTable[i].start;
    g_rows[i].stop = stop ? stop : kTable[i].stop;
  }
}

// The mask is left as it is; only the row functions go back to the table's own.
void qvoSubsystemRestoreAll() { g_rowsReady = false; }
