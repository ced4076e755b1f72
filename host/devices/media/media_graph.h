// The media graph: what plays one media file for a media device. It reads
// the file from memory (never from a temporary file), decodes its audio
// into 16-bit stereo at the output rate and, for video, decodes its
// pictures into RGB. Audio is heard through the sound output, mixed over
// the mixer's sound; pictures go to the frame sink the device gives.
//
// Control (Render, Run, Pause, Stop, seeking) belongs to the OS thread.
// A decoding thread per graph stays ahead of the output; when the media has
// been played to its end (or decoding fails) the graph posts its event
// token, and the owner takes the event with TakeEvent on the OS thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Events a graph reports; the numbers of the graph events they stand for.
enum qvoMediaGraphEvent : int32_t {
  QVO_MEDIA_EVENT_NONE = 0,
  QVO_MEDIA_EVENT_COMPLETE = 1,
  QVO_MEDIA_EVENT_USER_ABORT = 2,
  QVO_MEDIA_EVENT_ERROR_ABORT = 3,
};

using qvoMediaBytes = std::shared_ptr<const std::vector<uint8_t>>;

// Receives each decoded picture as RGB24 rows (width x 3 bytes each) while
// the video plays; runs on the graph's own thread.
struct qvoMediaFrameSink {
  void (*frame)(void* context, const uint8_t* rgb, int32_t width, int32_t height, int32_t pitch);
  void* context;
};

class qvoMediaGraph {
 public:
  // `token` goes to qvoMediaPostEvent whenever an event is waiting.
  explicit qvoMediaGraph(uintptr_t token);
  ~qvoMediaGraph();
  qvoMediaGraph(const qvoMediaGraph&) = delete;
  qvoMediaGraph& operator=(const qvoMediaGraph&) = delete;

  // Opens the media's streams: its audio when asked (it is then heard through
  // the output, which must be there), and its video when a sink is given. False when nothing of it can be played (no such stream, or data
  // no decoder reads).
  bool Render(qvoMediaBytes bytes, bool audio, const qvoMediaFrameSink* video);
  bool HasAudio() const;
  bool HasVideo() const;

  // The graph's states; each answers 0 (they take effect at once).
  int32_t Run();
  int32_t Pause();
  int32_t Stop();

  int64_t PositionMs() const;
  int64_t DurationMs() const;
  void SeekMs(int64_t ms);
  // Linear gain of the audio (1 = unchanged).
  void SetGain(float gain);

  // The next waiting event, or QVO_MEDIA_EVENT_NONE.
  int32_t TakeEvent();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Where graphs post their events: the media devices deliver them on the OS
// thread (host/devices/media/media_device.cpp).
void qvoMediaPostEvent(uintptr_t token);

// The audio of playing graphs added into an output buffer of `channels`
// interleaved channels at the output rate (the sound output's second
// source). Runs on the output's thread.
void qvoMediaMixMusic(void* context, int16_t* buffer, int32_t frames, int32_t channels);
