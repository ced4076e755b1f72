#include "host/core/device/api/device_hooks.h"

#include "host/core/surface/surface.h"
#include "host/devices/gl/gl_device.h"
#include "host/devices/input/keyboard.h"
#include "host/devices/media/media.h"
#include "host/devices/net/socket.h"
#include "host/devices/services/camera/camera.h"
#include "host/devices/services/vibra/vibra.h"
#include "host/devices/sound/sound.h"
#include "host/devices/sound/sound_record.h"

namespace {

int32_t soundVolume() { return qvoSoundGetInt(QVO_SOUND_PROP_MASTER_VOLUME); }
void setSoundVolume(int32_t volume) { qvoSoundSetInt(QVO_SOUND_PROP_MASTER_VOLUME, volume); }

constexpr qvoDeviceHooks kDefaults = {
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

qvoDeviceHooks g_hooks = kDefaults;

}  // namespace

qvoDeviceHooks& qvoDeviceHooksGet() { return g_hooks; }
void qvoDeviceHooksReset() { g_hooks = kDefaults; }
