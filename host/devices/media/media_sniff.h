// Recognising media from their first bytes: the audio formats by their
// headers, and the MP4/3GP box structure, SWF and JPEG stills by the video
// device's codes.
#pragma once

#include <cstddef>
#include <cstdint>

// Audio formats (codec numbers of qvoAudioIsCodecSupported).
enum qvoAudioFormat : int32_t {
  QVO_AUDIO_FORMAT_UNKNOWN = 0,
  QVO_AUDIO_FORMAT_MIDI = 1,
  QVO_AUDIO_FORMAT_MP3 = 2,
  QVO_AUDIO_FORMAT_AAC = 3,
  QVO_AUDIO_FORMAT_AACPLUS = 4,
  QVO_AUDIO_FORMAT_QCP = 5,
  QVO_AUDIO_FORMAT_PCM = 6,
  QVO_AUDIO_FORMAT_SPF = 7,
  QVO_AUDIO_FORMAT_AMR = 8,
};

// Video format codes (qvoVideoIsCodecSupported).
enum qvoVideoFormat : int32_t {
  QVO_VIDEO_FORMAT_NONE = 0,
  QVO_VIDEO_FORMAT_MP4 = 1,
  QVO_VIDEO_FORMAT_3GPP = 2,
  QVO_VIDEO_FORMAT_JPEG = 3,
  QVO_VIDEO_FORMAT_H263 = 4,
  QVO_VIDEO_FORMAT_H264_3GPP = 5,
  QVO_VIDEO_FORMAT_AMR = 6,
  QVO_VIDEO_FORMAT_AAC_3GPP = 7,
  QVO_VIDEO_FORMAT_MPEG4 = 8,
  QVO_VIDEO_FORMAT_H264 = 9,
  QVO_VIDEO_FORMAT_AAC = 10,
  QVO_VIDEO_FORMAT_SWF = 11,
};

// The audio format of a header; 0 when unknown or shorter than 32 bytes.
int32_t qvoAudioSniffHeader(const uint8_t* bytes, size_t count);

struct qvoMediaCodes {
  int32_t container;
  int32_t video;
  int32_t audio;
};
// SWF, JPEG, or the boxes of an MP4/3GP file. True when SWF or JPEG, or
// when the boxes named both a container and a video codec.
bool qvoVideoSniffBytes(const uint8_t* data, size_t size, qvoMediaCodes* codes);
// The audio format found in the boxes: AMR (8), AAC (3) or 0.
int32_t qvoAudioSniffContainer(const uint8_t* data, size_t size);
