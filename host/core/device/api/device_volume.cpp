// The volume keys: the game may handle a key itself; otherwise every
// volume of sound, audio and video moves one step.
#include "host/core/callbacks/callbacks.h"
#include "host/core/config/config.h"
#include "host/core/device/api/device_api.h"
#include "host/core/device/api/device_hooks.h"
#include "host/core/error/error.h"

namespace {

constexpr int32_t kUnity = 256;
constexpr int32_t kDefaultSteps = 8;

struct VolumeControl {
  int32_t (*qvoDeviceHooks::*get)();
  void (*qvoDeviceHooks::*set)(int32_t);
};

constexpr VolumeControl kVolumes[] = {
    {&qvoDeviceHooks::soundGetVolume, &qvoDeviceHooks::soundSetVolume},
    {&qvoDeviceHooks::audioGetVolume, &qvoDeviceHooks::audioSetVolume},
    {&qvoDeviceHooks::videoGetVolume, &qvoDeviceHooks::videoSetVolume},
};

int32_t stepSize() {
  int32_t steps = qvoSettingGetIntDefault("DevVolNumSteps", kDefaultSteps);
  // A count of 0 or below would divide by zero.
  if (steps < 1) steps = kDefaultSteps;
  return kUnity / steps;
}

}  // namespace

int32_t qvoDeviceVolumeStep(int32_t, int32_t id, void* systemData, int32_t, int32_t, void*) {
  const auto* key = static_cast<const qvoDeviceVolumeKeyEvent*>(systemData);
  if (key && key->handled) return 0;
  // The host's own calls: a device that is not running records nothing.
  qvoErrorSuspendScope internal;
  const int32_t step = id == QVO_DEVICE_CALLBACK_VOLUME_UP ? stepSize() : -stepSize();
  qvoDeviceHooks& hooks = qvoDeviceHooksGet();
  for (const VolumeControl& control : kVolumes) {
    const int32_t volume = (hooks.*control.get)();
    if (volume < 0) continue;  // the device is not available
    int32_t next = volume + step;
    if (next < 0) next = 0;
    if (next > kUnity) next = kUnity;
    (hooks.*control.set)(next);
  }
  return 0;
}

void qvoDeviceVolumeKey(bool up) {
  const int32_t id = up ? QVO_DEVICE_CALLBACK_VOLUME_UP : QVO_DEVICE_CALLBACK_VOLUME_DOWN;
  qvoDeviceVolumeKeyEvent key = {uint8_t(up ? 1 : 0), 0};
  if (qvoCallbacksIsRegisteredBy(QVO_DEVICE_DEVICE, id, 0, nullptr)) {
    qvoCallbacksQueue(QVO_DEVICE_DEVICE, id, &key, sizeof key, 0, 0, qvoDeviceVolumeStep, nullptr);
    return;
  }
  qvoDeviceVolumeStep(QVO_DEVICE_DEVICE, id, &key, 0, 0, nullptr);
}
