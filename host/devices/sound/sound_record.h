// The qvoSoundRecord extension: mono 16-bit capture from the platform's
// recording device, re-chunked into buffers of 512 and 640 samples in turn
// and handed to the game's callback on a capture thread of the host.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"
#include "host/core/ext/ext_kit.h"
#include "host/core/ext/ext_registry.h"
#include "host/devices/sound/sound_resample.h"

#define QVO_SOUND_RECORD_EXT_NAME "qvoSoundRecord"

enum qvoSoundRecordErrorCode : int32_t {
  QVO_SOUND_RECORD_ERR_PARAM = 1,
  QVO_SOUND_RECORD_ERR_DEVICE = 6,
  QVO_SOUND_RECORD_ERR_STATE = 14,
};

enum qvoSoundRecordProperty : int32_t {
  QVO_SOUND_RECORD_RECORDING = 0,  // read only
  QVO_SOUND_RECORD_VOLUME = 1,     // 256 = unity
  QVO_SOUND_RECORD_OPTION = 2,     // stored and reported only
  QVO_SOUND_RECORD_FREQUENCY = 3,  // Hz
  QVO_SOUND_RECORD_AVAILABLE = 4,  // read only, always 1
};

constexpr int QVO_SOUND_RECORD_FUNCTION_COUNT = 6;
constexpr int32_t QVO_SOUND_RECORD_BUFFER_SAMPLES[2] = {512, 640};
constexpr int32_t QVO_SOUND_RECORD_BLOCK_SAMPLES = 1024;  // most samples per callback when resampling
constexpr int32_t QVO_SOUND_RECORD_DEFAULT_FREQUENCY = 44100;
constexpr int32_t QVO_SOUND_RECORD_UNITY = 256;  // volume

// ---- the extension's table, in slot order ------------------------------------------------
int32_t qvoSoundRecordGetInt(int32_t property);
int32_t qvoSoundRecordSetInt(int32_t property, int32_t value);
int32_t qvoSoundRecordStart(qvoSoundRecordCallback callback, void* userData);
int32_t qvoSoundRecordStopRequest();

// ---- the host's side ---------------------------------------------------------------------
int32_t qvoSoundRecordInit();
void qvoSoundRecordTerminate();
void qvoSoundRecordTick();      // the device tick asks whether the extension is in use
constexpr int32_t QVO_SOUND_RECORD_EXT_ID = qvoExtIdOf(QVO_SOUND_RECORD_EXT_NAME);

// Hands captured samples to the callback: unchanged at the capture rate and
// unity volume, else through the resampler in blocks of at most 1024, the
// last sample of each buffer carried into the next.
struct qvoSoundRecordDelivery {
  qvoSoundRecordCallback callback;
  void* userData;
  int32_t frequency;
  int32_t volume;
  qvoSoundResampleState resampler;

  void Deliver(const int16_t* data, int32_t count, int32_t sourceRate, bool volumeOn);
};

// The loader stops a capture the game left running.
int qvoSoundRecordStopIfRunning();

// The built-in extension qvoSoundRecord.
extern const qvoExtBuiltin qvoSoundRecordExtension;
