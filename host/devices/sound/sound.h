// The sound device (SOUND, id 11): channels of 16-bit samples that the game
// hands over in memory, mixed into the output stream. The API queues its
// changes for the mixer; output runs from the first play (or the master
// volume leaving 0) and, while it is stopped, the device tick advances the
// mixer by the elapsed time so that channels still end and call back.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"
#include "abi/qvo_properties.h"

enum qvoSoundErrorCode : int32_t {
  QVO_SOUND_ERR_PARAM = 1,
  QVO_SOUND_ERR_TOO_MANY = 2,
  QVO_SOUND_ERR_UNAVAIL = 5,
};

// ---- API (errors on device SOUND) ----------------------------------------------------
int32_t qvoSoundGetInt(int32_t property);
int32_t qvoSoundSetInt(int32_t property, int32_t value);
int32_t qvoSoundGetFreeChannel();
void qvoSoundStopAllChannels();
void qvoSoundPauseAllChannels();
void qvoSoundResumeAllChannels();
// A repeat count of 0 plays for ever; loopFrom counts samples from the start.
int32_t qvoSoundChannelPlay(int32_t channel, const int16_t* samples, int32_t sampleCount, int32_t repeatCount,
                            int32_t loopFrom);
int32_t qvoSoundChannelStop(int32_t channel);
int32_t qvoSoundChannelPause(int32_t channel);
int32_t qvoSoundChannelResume(int32_t channel);
// Callback ids QVO_SOUND_CALLBACK_*; a later registration replaces the
// channel's earlier one.
int32_t qvoSoundChannelRegister(int32_t channel, int32_t callbackId, qvoCallback function, void* userData);
// Channel -1: every channel's callbacks but the stereo generators; id -1: ids 0-2.
int32_t qvoSoundChannelUnRegister(int32_t channel, int32_t callbackId);
int32_t qvoSoundChannelGetInt(int32_t channel, int32_t property);
int32_t qvoSoundChannelSetInt(int32_t channel, int32_t property, int32_t value);

// ---- the device ----------------------------------------------------------------------------
// Device tick: while output is stopped, mixes the time elapsed since the last call.
void qvoSoundTick(uint64_t nowMs);
// Output switching: starts when allowed (subsystem on, not suspended, master
// volume above 0). The loader stops output after each game (qvoSoundStopOutput).
void qvoSoundStartOutput();
// The application goes to the background and comes back.
void qvoSoundOnAppSuspend();
void qvoSoundOnAppResume();

// The Sound subsystem's start (0 or 1) and stop; the loader stops the
// output after each game.
int qvoSoundInit();
int qvoSoundTerminate();
int qvoSoundStopOutput();
