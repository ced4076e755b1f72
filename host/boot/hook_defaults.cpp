// What the start-up layer binds into the hooks of the lower layers: the
// error display, the per-thread records of the parts above the thread core,
// and the devices behind the device API's and the window part's hooks.
#include "host/core/api/device/device_api.h"
#include "host/core/api/device/device_hooks.h"
#include "host/core/api/memory/memory_api.h"
#include "host/core/callbacks/callbacks.h"
#include "host/core/debug/debug.h"
#include "host/core/error/error_report.h"
#include "host/core/surface/surface.h"
#include "host/core/thread/stack/fibre.h"
#include "host/core/thread/stack/stack_switch.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/thread/threads/thread_hooks.h"
#include "host/core/thread/timers/timers.h"
#include "host/core/window/window_hooks.h"
#include "host/devices/gl/gl_device.h"
#include "host/devices/input/keyboard.h"
#include "host/devices/input/pointer.h"
#include "host/devices/media/media.h"
#include "host/devices/media/media_device.h"
#include "host/devices/net/socket.h"
#include "host/devices/services/camera/camera.h"
#include "host/devices/services/vibra/vibra.h"
#include "host/devices/sound/sound.h"
#include "host/devices/sound/sound_record.h"

// Reports are shown by the debug services, whose display works before
// their start and after their stop.
const qvoErrorDisplay qvoErrorDisplayHook = qvoDebugErrorShow;

namespace {
// Every wrapper here adapts a thread-part function to the hook's signature.
void attachFibre() { qvoFibreThreadInit(); }
void attachStackSwitch(qvoThreadTlsBlock* tls) {
  // With a null block the stack-switch thread start still runs, but its record is not stored.
  if (tls) tls->stackSwitchRecord = qvoStackThreadInit();
}
void detachStackSwitch(qvoThreadTlsBlock* tls) {
  // The thread's stack-switch part is terminated before its pointer in the block is cleared.
  qvoStackThreadTerminate();
  if (tls) tls->stackSwitchRecord = nullptr;
}
// Removes the callbacks of the thread that is ending, which is the one calling.
void removeCallbacks() { qvoCallbacksThreadEnd(qvoThreadGetCurrent()); }
}  // namespace

// Designated initializers follow the struct's declaration order: attach runs fibre, stack switch,
// timers and memory, and detach lists them in reverse with callbacks removed first.
const qvoThreadHooks qvoThreadPartHooks = {
    .attachFibre = attachFibre,
    .attachStackSwitch = attachStackSwitch,
    .attachTimers = qvoTimerThreadInit,
    .attachMemory = qvoMemoryThreadInit,
    .removeCallbacks = removeCallbacks,
    .detachMemory = qvoMemoryThreadTerminate,
    .detachTimers = qvoTimerThreadTerminate,
    .detachStackSwitch = detachStackSwitch,
    .detachFibre = qvoFibreThreadTerminate,
    .pauseHandOff = qvoDeviceWaitWhilePaused,
};

namespace {
// Adapts the sound property interface to the plain volume getter and setter the device hooks
// expect.
int32_t soundVolume() { return qvoSoundGetInt(QVO_SOUND_PROP_MASTER_VOLUME); }
void setSoundVolume(int32_t volume) { qvoSoundSetInt(QVO_SOUND_PROP_MASTER_VOLUME, volume); }
}  // namespace

// Binds the device API's hooks to the devices: ticks for sockets, sound, vibration, camera and
// recording; suspend, resume and pause for sound, audio and video; volumes, keyboard layout and
// the surface's rotation values.
const qvoDeviceHooks qvoDeviceHookDefaults = {
    .socketPoll = qvoSocketPoll,
    .soundTick = qvoSoundTick,
    .vibraTick = qvoVibraTick,
    .cameraPollFrame = qvoCameraPollFrame,
    .soundRecordTick = qvoSoundRecordTick,
    .soundOnAppSuspend = qvoSoundOnAppSuspend,
    .soundOnAppResume = qvoSoundOnAppResume,
    .audioOnAppSuspend = qvoAudioOnAppSuspend,
    .audioOnAppResume = qvoAudioOnAppResume,
    .videoOnAppSuspend = qvoVideoOnAppSuspend,
    .videoOnAppResume = qvoVideoOnAppResume,
    .audioPause = qvoAudioHookPause,
    .videoPause = qvoVideoHookPause,
    .videoResume = qvoVideoHookResume,
    .keyboardReset = qvoKeyboardReset,
    .surfaceInvalidateAll = qvoSurfaceInvalidateAll,
    .glHasContext = qvoGLSuspendsWithApp,
    .soundGetVolume = soundVolume,
    .soundSetVolume = setSoundVolume,
    .audioGetVolume = qvoAudioHookGetVolume,
    .audioSetVolume = qvoAudioHookSetVolume,
    .videoGetVolume = qvoVideoHookGetVolume,
    .videoSetVolume = qvoVideoHookSetVolume,
    .keyboardLayoutValue = qvoKeyboardLayoutValue,
    .surfaceBlitDirection = qvoSurfaceBlitDirection,
    .surfaceDeviceRotation = qvoSurfaceDeviceRotation,
    .surfaceEffectiveRotation = qvoSurfaceEffectiveRotation,
};

// Binds the window part's hooks: keyboard and pointer input, quit, pause and resume requests,
// camera commands, media events, GL queries, notifications and branding. The display queries go to
// their OS-thread variants.
const qvoWindowHooks qvoWindowHookDefaults = {
    .keyboardTranslateVirtualKey = qvoKeyboardTranslateVirtualKey,
    .keyboardOnVirtualKey = qvoKeyboardOnVirtualKey,
    .keyboardOnChar = qvoKeyboardOnChar,
    .keyboardReset = qvoKeyboardReset,
    .pointerMouseEnabled = qvoPointerMouseEnabled,
    .pointerOnMotion = qvoPointerOnMotion,
    .pointerOnButton = qvoPointerOnButton,
    .pointerReleaseAll = qvoPointerReleaseAll,
    .deviceRequestQuit = qvoDeviceRequestQuit,
    .deviceRequestPause = qvoDeviceRequestPause,
    .deviceRequestResume = qvoDeviceRequestResume,
    .cameraCommandFilter = qvoCameraCaptureOnCommand,
    .mediaDeviceEvent = qvoMediaDeviceEvent,
    .glIsEs2Flavour = qvoGLIsAngle,
    .glIsReady = qvoGLIsReady,
    .glSwitchFullscreen = qvoGLSetFullscreen,
    .glWindow = qvoGLGetWindow,
    .notify = qvoWindowQueueNotification,
    .brand = qvoBrandingFilterText,
    .displayCurrent = qvoWindowDisplayCurrentOnOSThread,
    .displayModes = qvoWindowDisplayModesOnOSThread,
};
