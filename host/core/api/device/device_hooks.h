// What the device API reaches in devices that are built elsewhere: their
// per-tick work, their part in a pause, the volumes the volume keys step,
// and the keyboard and surface values behind some properties. The
// start-up layer (host/boot) binds the defaults, its devices' functions,
// when the program is linked; tests replace hooks to watch the device
// API's calls.
#pragma once

#include <cstdint>

struct qvoDeviceHooks {
  // ---- the device tick, in this order ----
  void (*socketPoll)();
  void (*soundTick)(uint64_t nowMs);
  void (*vibraTick)(uint64_t nowMs);
  void (*cameraPollFrame)();
  void (*soundRecordTick)();
  // ---- the application is suspended and resumed ----
  void (*soundOnAppSuspend)();
  void (*soundOnAppResume)();
  void (*audioOnAppSuspend)();
  void (*audioOnAppResume)();
  void (*videoOnAppSuspend)();
  void (*videoOnAppResume)();
  void (*audioPause)();
  void (*videoPause)();
  void (*videoResume)();
  void (*keyboardReset)(int32_t sendKeyUps);
  void (*surfaceInvalidateAll)();  // while the Surface subsystem runs
  bool (*glHasContext)();          // GL suspend and resume callbacks are raised
  // ---- volumes 0-256 (property 0) of sound, audio and video; -1 unavailable ----
  int32_t (*soundGetVolume)();
  void (*soundSetVolume)(int32_t volume);
  int32_t (*audioGetVolume)();
  void (*audioSetVolume)(int32_t volume);
  int32_t (*videoGetVolume)();
  void (*videoSetVolume)(int32_t volume);
  // ---- properties 17 and 18: the keyboard layout values, false while unset ----
  bool (*keyboardLayoutValue)(int32_t index, int32_t* value);
  // ---- the surface's rotations (0-3) and blit direction ----
  int32_t (*surfaceBlitDirection)();
  int32_t (*surfaceDeviceRotation)();
  int32_t (*surfaceEffectiveRotation)();
};

extern const qvoDeviceHooks qvoDeviceHookDefaults;

qvoDeviceHooks& qvoDeviceHooksGet();
