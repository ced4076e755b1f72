#include "host/devices/services/vibra/vibra.h"
#include "host/devices/services/vibra/vibra_internal.h"

#include <cstring>

#include "host/core/error/error.h"
#include "host/core/system/state_blocks.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/clock/timer_clock.h"
#include "host/core/window/main_window.h"

namespace {

// State block 11, zeroed when the device starts.
struct VibraState {
  uint8_t enabled;
  int32_t threshold;
  uint64_t endMs;  // the vibration lasts while the clock is below it; 0 none
};
VibraState g_vibra;


// Steps 0-6 rest; then odd steps move right and even steps left, so one
// cycle leaves the window a pixel right of where it began.
constexpr int8_t kOffsetX[QVO_VIBRA_SHAKE_STEPS] = {0, 0, 0, 0, 0, 0, 0, 1,  -1, 1,  -1, 1,
                                                     -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1};
constexpr int8_t kOffsetY[QVO_VIBRA_SHAKE_STEPS] = {};

// No motor here: the platform start fails and the device stays inactive.
int startOnThisHost() { return 1; }

void moveMainWindowBy(int32_t dx, int32_t dy) {
  const auto window = static_cast<qvoWindow>(qvoEdkGetHwnd());
  int32_t x = 0, y = 0;
  if (!window || qvoWindowGetPosition(window, &x, &y) != 0) return;
  qvoWindowMove(window, x + dx, y + dy);
}

}  // namespace

constexpr qvoVibraPlatform qvoVibraHostPlatform = {startOnThisHost, qvoTimerGetMs, moveMainWindowBy};
qvoVibraPlatform qvoVibraPlatformInUse = qvoVibraHostPlatform;
qvoVibraShake qvoVibraShakeState;

namespace {

bool vibraActive() { return qvoSubsystemIsActive(QVO_SUBSYSTEM_VIBRA); }

bool knownProperty(int32_t property) { return property >= QVO_VIBRA_PROP_ZERO && property <= QVO_VIBRA_PROP_THRESHOLD; }

}  // namespace

int qvoVibraInit() {
  qvoStateBlockInit(QVO_STATE_BLOCK_VIBRA, &g_vibra, sizeof g_vibra);
  std::memset(&g_vibra, 0, sizeof g_vibra);  // also after a failed start left the block registered
  g_vibra.enabled = 1;
  return qvoVibraPlatformInUse.start();
}

int qvoVibraTerminate() {
  qvoStateBlockRelease(QVO_STATE_BLOCK_VIBRA, &g_vibra, sizeof g_vibra);
  return 0;
}

int32_t qvoVibraGetInt(int32_t property) {
  switch (property) {
    case QVO_VIBRA_PROP_ZERO: return 0;
    case QVO_VIBRA_PROP_ENABLED: return g_vibra.enabled ? 1 : 0;
    case QVO_VIBRA_PROP_THRESHOLD: return g_vibra.threshold;
    default:
      qvoErrorRecord(QVO_DEVICE_VIBRA, QVO_VIBRA_ERR_PARAM, QVO_SEVERITY_FAILURE, "enum out of range");
      return -1;
  }
}

int32_t qvoVibraSetInt(int32_t property, int32_t value) {
  if (!knownProperty(property)) {
    qvoErrorRecord(QVO_DEVICE_VIBRA, QVO_VIBRA_ERR_PARAM, QVO_SEVERITY_FAILURE, "enum out of range");
    return 1;
  }
  if (!vibraActive()) {
    qvoErrorRecord(QVO_DEVICE_VIBRA, QVO_VIBRA_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  switch (property) {
    case QVO_VIBRA_PROP_ENABLED: g_vibra.enabled = value != 0; return 0;
    case QVO_VIBRA_PROP_THRESHOLD: g_vibra.threshold = value; return 0;
    default:
      qvoErrorRecord(QVO_DEVICE_VIBRA, QVO_VIBRA_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
      return 1;
  }
}

int32_t qvoVibraVibrate(int32_t level, int32_t durationMs) {
  if (!vibraActive()) {
    qvoErrorRecord(QVO_DEVICE_VIBRA, QVO_VIBRA_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  const int32_t levelByte = level & 0xFF;
  // Unsigned, so a negative threshold lets every level through.
  if (uint32_t(levelByte) < uint32_t(g_vibra.threshold)) {
    qvoErrorRecord(QVO_DEVICE_VIBRA, QVO_VIBRA_ERR_DISABLED, QVO_SEVERITY_EXPECTED,
                   "Vibra threshold too high for level %d", levelByte);
    return 1;
  }
  if (!g_vibra.enabled) {
    qvoErrorRecord(QVO_DEVICE_VIBRA, QVO_VIBRA_ERR_DISABLED, QVO_SEVERITY_EXPECTED, "Vibra is set to disabled");
    return 1;
  }
  g_vibra.endMs = qvoVibraPlatformInUse.clockMs() + uint32_t(durationMs);
  return 0;
}

void qvoVibraStop() {
  if (!vibraActive()) {
    qvoErrorRecord(QVO_DEVICE_VIBRA, QVO_VIBRA_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, nullptr);
    return;
  }
  g_vibra.endMs = 0;
}

void qvoVibraTick(uint64_t) {
  if (!qvoVibraShakeState.started) {
    qvoVibraShakeState.started = true;
    qvoVibraShakeState.lastStepMs = qvoVibraPlatformInUse.clockMs();
  }
  const uint64_t now = qvoVibraPlatformInUse.clockMs();
  if (now >= g_vibra.endMs) return;
  // A late tick catches up at most a few steps, never a long burst.
  if (now - qvoVibraShakeState.lastStepMs > QVO_VIBRA_CATCH_UP_MS) qvoVibraShakeState.lastStepMs = now - QVO_VIBRA_CATCH_UP_MS;
  while (qvoVibraShakeState.lastStepMs + QVO_VIBRA_STEP_MS < now) {
    qvoVibraShakeState.lastStepMs += QVO_VIBRA_STEP_MS;
    qvoVibraPlatformInUse.moveWindowBy(kOffsetX[qvoVibraShakeState.step], kOffsetY[qvoVibraShakeState.step]);
    qvoVibraShakeState.step = (qvoVibraShakeState.step + 1) % QVO_VIBRA_SHAKE_STEPS;
  }
}
