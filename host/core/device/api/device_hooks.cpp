#include "host/core/device/api/device_hooks.h"

#include "host/devices/net/socket.h"
#include "host/devices/sound/sound.h"
#include "host/devices/sound/sound_record.h"

namespace {

void nothing() {}
void nothingAt(uint64_t) {}
void noKeyboardReset(int32_t) {}
bool noGlContext() { return false; }
int32_t noVolume() { return -1; }
void noSetVolume(int32_t) {}
bool noLayoutValue(int32_t, int32_t*) { return false; }
int32_t zero() { return 0; }

int32_t soundVolume() { return qvoSoundGetInt(QVO_SOUND_PROP_MASTER_VOLUME); }
void setSoundVolume(int32_t volume) { qvoSoundSetInt(QVO_SOUND_PROP_MASTER_VOLUME, volume); }

constexpr qvoDeviceHooks kDefaults = {
    .socketPoll = qvoSocketPoll,
    .soundTick = qvoSoundTick,
    .vibraTick = nothingAt,
    .cameraPollFrame = nothing,
    .soundRecordTick = qvoSoundRecordTick,
    .soundOnAppSuspend = qvoSoundOnAppSuspend,
    .soundOnAppResume = qvoSoundOnAppResume,
    .audioOnAppSuspend = nothing,
    .audioOnAppResume = nothing,
    .videoOnAppSuspend = nothing,
    .videoOnAppResume = nothing,
    .audioPause = nothing,
    .videoPause = nothing,
    .videoResume = nothing,
    .keyboardReset = noKeyboardReset,
    .surfaceInvalidateAll = nothing,
    .glHasContext = noGlContext,
    .soundGetVolume = soundVolume,
    .soundSetVolume = setSoundVolume,
    .audioGetVolume = noVolume,
    .audioSetVolume = noSetVolume,
    .videoGetVolume = noVolume,
    .videoSetVolume = noSetVolume,
    .keyboardLayoutValue = noLayoutValue,
    .surfaceBlitDirection = zero,
    .surfaceDeviceRotation = zero,
    .surfaceEffectiveRotation = zero,
};

qvoDeviceHooks g_hooks = kDefaults;

}  // namespace

qvoDeviceHooks& qvoDeviceHooksGet() { return g_hooks; }
void qvoDeviceHooksReset() { g_hooks = kDefaults; }
