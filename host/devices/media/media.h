// Audio playback (device AUDIO: music on 16 channels) and video playback
// (device VIDEO: one video, or a JPEG still drawn into the surface): the
// API functions of the record and the host's own entry points.
#pragma once

#include <cstdint>

#include "abi/qvo_properties.h"

enum qvoAudioErrorCode : int32_t {
  QVO_AUDIO_ERR_PARAM = 1,
  QVO_AUDIO_ERR_UNAVAIL = 5,
  QVO_AUDIO_ERR_DEVICE = 6,
  QVO_AUDIO_ERR_UNSUPPORTED = 7,
  QVO_AUDIO_ERR_FILEFORMAT = 1000,
  QVO_AUDIO_ERR_WRONG_STATE = 1001,
};

enum qvoVideoErrorCode : int32_t {
  QVO_VIDEO_ERR_PARAM = 1,
  QVO_VIDEO_ERR_UNAVAIL = 5,
  QVO_VIDEO_ERR_DEVICE = 6,
  QVO_VIDEO_ERR_FILEFORMAT = 1000,
  QVO_VIDEO_ERR_WRONG_STATE = 1001,
};

// Status values of property 1.
enum qvoMediaStatus : int32_t {
  QVO_MEDIA_STATUS_STOPPED = 0,
  QVO_MEDIA_STATUS_PLAYING = 1,
  QVO_MEDIA_STATUS_PAUSED = 2,
  QVO_MEDIA_STATUS_FAILED = 3,
};

// The end callback of both devices (audio data: the channel, 4 bytes).
constexpr int32_t QVO_MEDIA_CALLBACK_END = 2;
constexpr int32_t QVO_AUDIO_CHANNELS = 16;

// ---- audio API -------------------------------------------------------------------------------
int32_t qvoAudioPlay(const char* path, int32_t repeatCount);
int32_t qvoAudioPlayFromBuffer(const void* data, int32_t size, int32_t repeatCount);
void qvoAudioStop();
int32_t qvoAudioPause();
int32_t qvoAudioResume();
uint8_t qvoAudioIsPlaying();
uint8_t qvoAudioIsCodecSupported(int32_t codec);
int32_t qvoAudioGetInt(int32_t property);
int32_t qvoAudioSetInt(int32_t property, int32_t value);

// ---- video API -------------------------------------------------------------------------------
int32_t qvoVideoPlay(const char* path, int32_t repeatCount, int32_t x, int32_t y, int32_t width, int32_t height);
int32_t qvoVideoPlayFromBuffer(const void* data, int32_t size, int32_t repeatCount, int32_t x, int32_t y,
                               int32_t width, int32_t height);
void qvoVideoStop();
int32_t qvoVideoPause();
int32_t qvoVideoResume();
uint8_t qvoVideoIsPlaying();
uint8_t qvoVideoIsCodecSupported(int32_t code);
int32_t qvoVideoGetInt(int32_t property);
int32_t qvoVideoSetInt(int32_t property, int32_t value);

// ---- host-internal ---------------------------------------------------------------------------
void qvoAudioOnAppSuspend();
void qvoAudioOnAppResume();
void qvoVideoOnAppSuspend();
void qvoVideoOnAppResume();
// The device hooks' volume and pause entry points.
int32_t qvoAudioHookGetVolume();
void qvoAudioHookSetVolume(int32_t volume);
int32_t qvoVideoHookGetVolume();
void qvoVideoHookSetVolume(int32_t volume);
void qvoAudioHookPause();
void qvoVideoHookPause();
void qvoVideoHookResume();
// Stops the current channel (raising its end callback when it was playing).
void qvoAudioStopCurrent();

// Starts loading the media libraries on a thread of their own (once), so
// that the first media finds them loaded: called once the first picture is
// up. The Audio subsystem's stop waits for that thread.
void qvoMediaLoadLibrariesAhead();

// The Audio and Video subsystems' starts (0 or 1) and stops.
int qvoAudioInit();
int qvoAudioTerminate();
int qvoVideoInit();
int qvoVideoTerminate();
