// The media graph over FFmpeg's libraries: a demuxer reading from memory,
// the stream decoders, a resampler to the output's format and a scaler to
// RGB, run by one decoding thread per graph.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "host/devices/media/ffmpeg_library.h"
#include "host/devices/media/media_graph.h"
#include "host/devices/media/media_internal.h"
#include "host/devices/sound/sound_output.h"

namespace {

constexpr int32_t kRate = QVO_SOUND_OUTPUT_RATE;
constexpr size_t kAheadFrames = kRate / 2;  // decoded audio kept ready
constexpr int kIoBufferSize = 32 * 1024;

using Clock = std::chrono::steady_clock;

// The sample rates a stream may have: what the output could ever use. A
// file declares its rate in four bytes, and the resampler sizes its
// filters by it: two billion hertz would take it gigabytes and a minute.
constexpr int kLowestRate = 8000;
constexpr int kHighestRate = 384000;
bool sampleRateUsable(int rate) { return rate >= kLowestRate && rate <= kHighestRate; }

// The FFmpeg functions: only a graph made after they loaded calls them.
const qvoFfmpeg& av() { return *qvoFfmpegLibrary(); }

// Whether the libraries are loaded (the first call loads them).
bool librariesReady() {
  static std::once_flag once;
  if (!qvoFfmpegLibrary()) return false;
  // The libraries would otherwise talk on standard error about every bad
  // byte of a damaged file.
  std::call_once(once, [] { av().av_log_set_level(AV_LOG_FATAL); });
  return true;
}

}  // namespace

// ---- one stream of the media, read from memory ---------------------------------------------
// Not file-local, as the graph's Impl that holds it is not either.
class qvoMediaStreamReader {
 public:
  ~qvoMediaStreamReader() { Close(); }

  bool Open(const qvoMediaBytes& bytes, AVMediaType type) {
    bytes_ = bytes;
    auto* buffer = static_cast<uint8_t*>(av().av_malloc(kIoBufferSize));
    if (!buffer) return false;
    io_ = av().avio_alloc_context(buffer, kIoBufferSize, 0, this, &qvoMediaStreamReader::read, nullptr,
                             &qvoMediaStreamReader::seek);
    if (!io_) {
      av().av_free(buffer);
      return false;
    }
    format_ = av().avformat_alloc_context();
    if (!format_) return false;
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (av().avformat_open_input(&format_, nullptr, nullptr, nullptr) < 0) {
      format_ = nullptr;  // freed by the failed open
      return false;
    }
    if (av().avformat_find_stream_info(format_, nullptr) < 0) return false;
    const AVCodec* codec = nullptr;
    stream_ = av().av_find_best_stream(format_, type, -1, -1, &codec, 0);
    if (stream_ < 0 || !codec) return false;
    decoder_ = av().avcodec_alloc_context3(codec);
    if (!decoder_) return false;
    if (av().avcodec_parameters_to_context(decoder_, format_->streams[stream_]->codecpar) < 0) return false;
    if (type == AVMEDIA_TYPE_AUDIO && !sampleRateUsable(decoder_->sample_rate)) return false;
    if (av().avcodec_open2(decoder_, codec, nullptr) < 0) return false;
    packet_ = av().av_packet_alloc();
    frame_ = av().av_frame_alloc();
    return packet_ && frame_;
  }

  // Frees what Open made; nothing when it made nothing (the libraries may
  // be missing then).
  void Close() {
    if (frame_) av().av_frame_free(&frame_);
    if (packet_) av().av_packet_free(&packet_);
    if (decoder_) av().avcodec_free_context(&decoder_);
    if (format_) av().avformat_close_input(&format_);
    if (io_) {
      av().av_freep(&io_->buffer);
      av().avio_context_free(&io_);
    }
  }

  int64_t DurationMs() const {
    if (!format_) return 0;
    const AVStream* stream = format_->streams[stream_];
    if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE)
      return av().av_rescale_q(stream->duration, stream->time_base, AVRational{1, 1000});
    if (format_->duration > 0) return format_->duration / (AV_TIME_BASE / 1000);
    return 0;
  }

  void SeekMs(int64_t ms) {
    const int64_t target = av().av_rescale_q(ms, AVRational{1, 1000}, format_->streams[stream_]->time_base);
    if (av().av_seek_frame(format_, stream_, target, AVSEEK_FLAG_BACKWARD) < 0)
      av().av_seek_frame(format_, stream_, target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
    av().avcodec_flush_buffers(decoder_);
    draining_ = false;
    ended_ = false;
  }

  // The next decoded frame (valid until the next call), or null at the end
  // of the stream. Damaged packets are skipped.
  AVFrame* Next() {
    if (ended_) return nullptr;
    for (;;) {
      av().av_frame_unref(frame_);
      const int received = av().avcodec_receive_frame(decoder_, frame_);
      if (received == 0) return frame_;
      if (received == AVERROR_EOF) break;
      if (received != AVERROR(EAGAIN)) {
        // A decoder that refuses to go on ends the stream here.
        if (draining_) break;
      }
      if (draining_) break;
      const int read = av().av_read_frame(format_, packet_);
      if (read < 0) {
        draining_ = true;
        av().avcodec_send_packet(decoder_, nullptr);
        continue;
      }
      if (packet_->stream_index == stream_) av().avcodec_send_packet(decoder_, packet_);
      av().av_packet_unref(packet_);
    }
    ended_ = true;
    return nullptr;
  }

  AVCodecContext* decoder() const { return decoder_; }
  AVRational timeBase() const { return format_->streams[stream_]->time_base; }

 private:
  static int read(void* opaque, uint8_t* buffer, int size) {
    auto* self = static_cast<qvoMediaStreamReader*>(opaque);
    const int64_t left = int64_t(self->bytes_->size()) - self->position_;
    if (left <= 0) return AVERROR_EOF;
    const int count = int(std::min<int64_t>(left, size));
    std::memcpy(buffer, self->bytes_->data() + self->position_, size_t(count));
    self->position_ += count;
    return count;
  }

  static int64_t seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<qvoMediaStreamReader*>(opaque);
    const auto size = int64_t(self->bytes_->size());
    if (whence & AVSEEK_SIZE) return size;
    int64_t position;
    switch (whence & ~AVSEEK_FORCE) {
      case SEEK_SET: position = offset; break;
      case SEEK_CUR: position = self->position_ + offset; break;
      case SEEK_END: position = size + offset; break;
      default: return -1;
    }
    if (position < 0 || position > size) return -1;
    self->position_ = position;
    return position;
  }

  qvoMediaBytes bytes_;
  int64_t position_ = 0;
  AVIOContext* io_ = nullptr;
  AVFormatContext* format_ = nullptr;
  int stream_ = -1;
  AVCodecContext* decoder_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  bool draining_ = false;
  bool ended_ = false;
};

enum class qvoMediaGraphState { STOPPED, PAUSED, RUNNING };

namespace {

// Graphs whose audio the output mixes.
std::mutex g_musicLock;
std::vector<qvoMediaGraph::Impl*> g_music;

}  // namespace

struct qvoMediaGraph::Impl {
  explicit Impl(uintptr_t t) : token(t) {}

  const uintptr_t token;
  bool playable = false;  // FFmpeg's libraries are loaded
  qvoMediaFrameSink sink{};

  // Touched by the decoding thread only (and before it starts).
  qvoMediaStreamReader audio;
  qvoMediaStreamReader video;
  bool hasAudio = false;
  bool hasVideo = false;
  SwrContext* resampler = nullptr;
  SwsContext* scaler = nullptr;
  std::vector<uint8_t> rgb;
  std::vector<int16_t> converted;
  bool audioEnded = false;
  bool videoEnded = false;
  bool framePending = false;
  int64_t framePtsMs = 0;
  int32_t frameWidth = 0, frameHeight = 0, framePitch = 0;  // of the picture in `rgb`
  int64_t durationMs = 0;

  // Shared with the control calls and the output, under `lock`.
  mutable std::mutex lock;
  std::condition_variable wake;
  std::thread thread;
  bool quit = false;
  qvoMediaGraphState state = qvoMediaGraphState::STOPPED;
  std::vector<int16_t> ring;  // stereo frames decoded ahead
  size_t readPos = 0;
  bool seekPending = false;
  int64_t seekTargetMs = 0;
  int64_t baseMs = 0;          // position of the first frame after the last seek
  uint64_t consumedFrames = 0;  // audio heard since then
  Clock::time_point runStart;  // without audio: when the clock last started
  int64_t clockMs = 0;         // without audio: clock time before runStart
  bool endPosted = false;
  int32_t event = QVO_MEDIA_EVENT_NONE;
  float gain = 1.0f;

  size_t pendingFrames() const { return (ring.size() - readPos) / 2; }

  int64_t positionLocked() const {
    if (hasAudio) return baseMs + int64_t(consumedFrames * 1000 / uint64_t(kRate));
    int64_t ms = clockMs;
    if (state == qvoMediaGraphState::RUNNING)
      ms += std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - runStart).count();
    return ms;
  }

  void setState(qvoMediaGraphState next) {
    std::lock_guard<std::mutex> hold(lock);
    if (!hasAudio) {
      clockMs = positionLocked();
      runStart = Clock::now();
    }
    state = next;
    wake.notify_all();
  }

  // ---- the decoding thread ----
  void run() {
    std::unique_lock<std::mutex> hold(lock);
    while (!quit) {
      if (seekPending) {
        const int64_t target = seekTargetMs;
        hold.unlock();
        if (hasAudio) audio.SeekMs(target);
        if (hasVideo) video.SeekMs(target);
        hold.lock();
        audioEnded = videoEnded = framePending = false;
        if (seekPending && seekTargetMs == target) seekPending = false;
        continue;
      }
      bool progress = false;
      if (hasAudio && !audioEnded && pendingFrames() < kAheadFrames) {
        hold.unlock();
        const bool more = decodeAudio();
        hold.lock();
        if (!seekPending) {
          appendConverted();
          if (!more) audioEnded = true;
        }
        progress = true;
      }
      if (hasVideo && !videoEnded && state == qvoMediaGraphState::RUNNING && !seekPending) {
        if (!framePending) {
          hold.unlock();
          const bool got = decodeVideo();
          hold.lock();
          if (!seekPending) {
            if (got)
              framePending = true;
            else
              videoEnded = true;
          }
          progress = true;
        } else if (framePtsMs <= positionLocked()) {
          hold.unlock();
          sink.frame(sink.context, rgb.data(), frameWidth, frameHeight, framePitch);
          hold.lock();
          framePending = false;
          progress = true;
        }
      }
      if (!seekPending && !endPosted && state == qvoMediaGraphState::RUNNING) {
        const bool audioDone = !hasAudio || (audioEnded && pendingFrames() == 0);
        const bool videoDone = !hasVideo || (videoEnded && !framePending);
        // A video without sound still shows its last picture for its time.
        const bool timeDone = hasAudio || positionLocked() >= durationMs;
        if (audioDone && videoDone && timeDone) {
          endPosted = true;
          event = QVO_MEDIA_EVENT_COMPLETE;
          hold.unlock();
          qvoMediaPostEvent(token);
          hold.lock();
          continue;
        }
      }
      if (!progress) wake.wait_for(hold, std::chrono::milliseconds(5));
    }
  }

  // Decodes one audio frame into `converted`; false at the end.
  bool decodeAudio() {
    converted.clear();
    AVFrame* frame = audio.Next();
    if (!frame) {
      flushResampler();
      return false;
    }
    if (!resampler && !makeResampler(frame)) return true;
    const int capacity = av().swr_get_out_samples(resampler, frame->nb_samples);
    if (capacity <= 0) return true;
    converted.resize(size_t(capacity) * 2);
    auto* out = reinterpret_cast<uint8_t*>(converted.data());
    const int got = av().swr_convert(resampler, &out, capacity, const_cast<const uint8_t**>(frame->extended_data),
                                frame->nb_samples);
    converted.resize(got > 0 ? size_t(got) * 2 : 0);
    return true;
  }

  void flushResampler() {
    if (!resampler) return;
    const int capacity = av().swr_get_out_samples(resampler, 0);
    if (capacity <= 0) return;
    converted.resize(size_t(capacity) * 2);
    auto* out = reinterpret_cast<uint8_t*>(converted.data());
    const int got = av().swr_convert(resampler, &out, capacity, nullptr, 0);
    converted.resize(got > 0 ? size_t(got) * 2 : 0);
  }

  bool makeResampler(const AVFrame* frame) {
    // A decoder may find another rate in the stream than its header said.
    if (!sampleRateUsable(frame->sample_rate)) return false;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout in{};
    if (frame->ch_layout.nb_channels > 0)
      av().av_channel_layout_copy(&in, &frame->ch_layout);
    else
      av().av_channel_layout_default(&in, 1);
    if (in.order == AV_CHANNEL_ORDER_UNSPEC) av().av_channel_layout_default(&in, in.nb_channels);
    const int made = av().swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, kRate, &in,
                                         AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
    av().av_channel_layout_uninit(&in);
    if (made < 0 || av().swr_init(resampler) < 0) {
      av().swr_free(&resampler);
      return false;
    }
    return true;
  }

  void appendConverted() {
    if (readPos > 0 && readPos * 2 > ring.size()) {
      ring.erase(ring.begin(), ring.begin() + long(readPos));
      readPos = 0;
    }
    ring.insert(ring.end(), converted.begin(), converted.end());
  }

  // Decodes the next picture into `rgb`; false at the end.
  bool decodeVideo() {
    AVFrame* frame = video.Next();
    if (!frame) return false;
    const int width = frame->width, height = frame->height;
    // A picture may be no larger than a still (its size is the file's to
    // declare).
    if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) * 3 > kMaxStillBytes) return false;
    scaler = av().sws_getCachedContext(scaler, width, height, AVPixelFormat(frame->format), width, height, AV_PIX_FMT_RGB24,
                                  SWS_POINT, nullptr, nullptr, nullptr);
    if (!scaler) return false;
    // The scaler writes whole aligned blocks: rows a multiple of 64 bytes
    // apart and a spare row, or its last writes land past the picture.
    const int pitch = (width * 3 + 63) & ~63;
    rgb.resize(size_t(pitch) * size_t(height + 1));
    uint8_t* planes[1] = {rgb.data()};
    const int pitches[1] = {pitch};
    av().sws_scale(scaler, frame->data, frame->linesize, 0, height, planes, pitches);
    frameWidth = width;
    frameHeight = height;
    framePitch = pitch;
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) pts = 0;
    framePtsMs = av().av_rescale_q(pts, video.timeBase(), AVRational{1, 1000});
    return true;
  }

  // ---- the output's thread ----
  void mixInto(int16_t* buffer, int32_t frames, int32_t channels) {
    std::lock_guard<std::mutex> hold(lock);
    if (state != qvoMediaGraphState::RUNNING || seekPending) return;
    const size_t count = std::min(size_t(frames), pendingFrames());
    const int16_t* source = ring.data() + readPos;
    for (size_t i = 0; i < count; ++i) {
      const float left = source[2 * i] * gain, right = source[2 * i + 1] * gain;
      if (channels == 2) {
        buffer[2 * i] = saturate(buffer[2 * i] + int32_t(left));
        buffer[2 * i + 1] = saturate(buffer[2 * i + 1] + int32_t(right));
      } else {
        buffer[i] = saturate(buffer[i] + int32_t((left + right) / 2));
      }
    }
    readPos += count * 2;
    consumedFrames += count;
    if (count > 0) wake.notify_all();
  }

  static int16_t saturate(int32_t v) { return int16_t(v > 32767 ? 32767 : (v < -32768 ? -32768 : v)); }
};

qvoMediaGraph::qvoMediaGraph(uintptr_t token) : impl_(std::make_unique<Impl>(token)) {
  impl_->playable = librariesReady();
}

qvoMediaGraph::~qvoMediaGraph() {
  Impl& g = *impl_;
  {
    std::lock_guard<std::mutex> hold(g_musicLock);
    g_music.erase(std::remove(g_music.begin(), g_music.end(), &g), g_music.end());
  }
  if (g.thread.joinable()) {
    {
      std::lock_guard<std::mutex> hold(g.lock);
      g.quit = true;
      g.wake.notify_all();
    }
    g.thread.join();
  }
  if (g.resampler) av().swr_free(&g.resampler);
  if (g.scaler) av().sws_freeContext(g.scaler);
}

bool qvoMediaGraph::Render(qvoMediaBytes bytes, bool audio, const qvoMediaFrameSink* video) {
  Impl& g = *impl_;
  if (!g.playable || g.thread.joinable() || !bytes || bytes->empty()) return false;
  g.hasAudio = audio && g.audio.Open(bytes, AVMEDIA_TYPE_AUDIO);
  if (!g.hasAudio) g.audio.Close();
  if (video && video->frame) {
    g.hasVideo = g.video.Open(bytes, AVMEDIA_TYPE_VIDEO);
    if (g.hasVideo)
      g.sink = *video;
    else
      g.video.Close();
  }
  if (!g.hasAudio && !g.hasVideo) return false;
  g.durationMs = std::max(g.hasAudio ? g.audio.DurationMs() : 0, g.hasVideo ? g.video.DurationMs() : 0);
  g.runStart = Clock::now();
  g.thread = std::thread([&g] { g.run(); });
  if (g.hasAudio) {
    std::lock_guard<std::mutex> hold(g_musicLock);
    g_music.push_back(&g);
  }
  return true;
}

bool qvoMediaGraph::HasAudio() const { return impl_->hasAudio; }
bool qvoMediaGraph::HasVideo() const { return impl_->hasVideo; }

int32_t qvoMediaGraph::Run() {
  impl_->setState(qvoMediaGraphState::RUNNING);
  return 0;
}

int32_t qvoMediaGraph::Pause() {
  impl_->setState(qvoMediaGraphState::PAUSED);
  return 0;
}

int32_t qvoMediaGraph::Stop() {
  impl_->setState(qvoMediaGraphState::STOPPED);
  return 0;
}

int64_t qvoMediaGraph::PositionMs() const {
  std::lock_guard<std::mutex> hold(impl_->lock);
  return impl_->positionLocked();
}

int64_t qvoMediaGraph::DurationMs() const { return impl_->durationMs; }

void qvoMediaGraph::SeekMs(int64_t ms) {
  Impl& g = *impl_;
  std::lock_guard<std::mutex> hold(g.lock);
  if (ms < 0) ms = 0;
  g.seekPending = true;
  g.seekTargetMs = ms;
  g.ring.clear();
  g.readPos = 0;
  g.baseMs = ms;
  g.consumedFrames = 0;
  g.clockMs = ms;
  g.runStart = Clock::now();
  g.endPosted = false;
  g.wake.notify_all();
}

void qvoMediaGraph::SetGain(float gain) {
  std::lock_guard<std::mutex> hold(impl_->lock);
  impl_->gain = gain;
}

int32_t qvoMediaGraph::TakeEvent() {
  std::lock_guard<std::mutex> hold(impl_->lock);
  const int32_t event = impl_->event;
  impl_->event = QVO_MEDIA_EVENT_NONE;
  return event;
}

void qvoMediaMixMusic(void*, int16_t* buffer, int32_t frames, int32_t channels) {
  std::lock_guard<std::mutex> hold(g_musicLock);
  for (qvoMediaGraph::Impl* graph : g_music) graph->mixInto(buffer, frames, channels);
}
