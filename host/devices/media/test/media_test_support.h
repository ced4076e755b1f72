// Test support of the media part: media files made at test time with
// FFmpeg's encoders and libjpeg, and a host with the audio and video
// devices running over a sound output the test pulls.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}
#include <jpeglib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "host/devices/sound/test/sound_test_support.h"

namespace media_test {

using Bytes = std::vector<uint8_t>;
using sound_test::Samples;

// The rate the audio tests play and capture at.
inline constexpr int32_t kRate = 44100;

// An end callback that counts the ends into the int its user data points at.
inline int32_t countEnd(void*, void* user) {
  ++*static_cast<int*>(user);
  return 0;
}

inline std::string tempPath(const std::string& name) { return sound_test::tempPath("media_" + name); }

inline Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A file made for a test, read back whole and removed.
inline Bytes takeFile(const std::string& path) {
  Bytes bytes = readFile(path);
  std::remove(path.c_str());
  return bytes;
}

inline void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

// A 16-bit PCM WAV file of interleaved samples.
inline Bytes wav(const Samples& samples, int32_t channels, int32_t rate) {
  const std::string path = tempPath("made.wav");
  EXPECT_TRUE(sound_test::writeWav(path, samples, channels, rate));
  return takeFile(path);
}

// One stream encoded into a file of a container, read back whole. Set the
// encoder's fields, start, send frames, finish.
class Encoding {
 public:
  Encoding(const char* container, const std::string& name, const AVCodec* codec) : path_(tempPath(name)) {
    EXPECT_NE(codec, nullptr);
    EXPECT_GE(avformat_alloc_output_context2(&out_, nullptr, container, path_.c_str()), 0);
    stream_ = avformat_new_stream(out_, nullptr);
    encoder = avcodec_alloc_context3(codec);
    codec_ = codec;
  }
  Encoding(const Encoding&) = delete;
  Encoding& operator=(const Encoding&) = delete;

  // Opens the encoder and writes the header; the stream counts in timeBase.
  void start(AVRational timeBase) {
    if (out_->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    EXPECT_GE(avcodec_open2(encoder, codec_, nullptr), 0);
    avcodec_parameters_from_context(stream_->codecpar, encoder);
    stream_->time_base = timeBase;
    EXPECT_GE(avio_open(&out_->pb, path_.c_str(), AVIO_FLAG_WRITE), 0);
    EXPECT_GE(avformat_write_header(out_, nullptr), 0);
    frame = av_frame_alloc();
    packet_ = av_packet_alloc();
  }

  // Sends `frame` (null: the end) and writes what the encoder has ready.
  void send(AVFrame* frameOrNull) {
    avcodec_send_frame(encoder, frameOrNull);
    while (avcodec_receive_packet(encoder, packet_) == 0) {
      av_packet_rescale_ts(packet_, encoder->time_base, stream_->time_base);
      packet_->stream_index = 0;
      av_interleaved_write_frame(out_, packet_);
    }
  }

  Bytes finish() {
    send(nullptr);
    av_write_trailer(out_);
    avio_closep(&out_->pb);
    av_frame_free(&frame);
    av_packet_free(&packet_);
    avcodec_free_context(&encoder);
    avformat_free_context(out_);
    return takeFile(path_);
  }

  AVCodecContext* encoder = nullptr;
  AVFrame* frame = nullptr;  // a frame to fill and send, after start

 private:
  std::string path_;
  const AVCodec* codec_ = nullptr;
  AVFormatContext* out_ = nullptr;
  AVStream* stream_ = nullptr;
  AVPacket* packet_ = nullptr;
};

// An MP3 (LAME) of a mono tone.
inline Bytes mp3(const Samples& mono, int32_t rate) {
  Encoding encoding("mp3", "made.mp3", avcodec_find_encoder_by_name("libmp3lame"));
  AVCodecContext* encoder = encoding.encoder;
  encoder->sample_rate = rate;
  encoder->sample_fmt = AV_SAMPLE_FMT_S16P;
  AVChannelLayout mono1 = AV_CHANNEL_LAYOUT_MONO;
  av_channel_layout_copy(&encoder->ch_layout, &mono1);
  encoder->bit_rate = 128000;
  encoding.start(AVRational{1, rate});
  AVFrame* frame = encoding.frame;
  const int frameSize = encoder->frame_size;
  for (size_t at = 0; at < mono.size(); at += size_t(frameSize)) {
    av_frame_unref(frame);
    frame->nb_samples = frameSize;
    frame->format = encoder->sample_fmt;
    av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
    frame->sample_rate = rate;
    av_frame_get_buffer(frame, 0);
    auto* plane = reinterpret_cast<int16_t*>(frame->data[0]);
    for (int i = 0; i < frameSize; ++i) plane[i] = at + size_t(i) < mono.size() ? mono[at + size_t(i)] : 0;
    frame->pts = int64_t(at);
    encoding.send(frame);
  }
  return encoding.finish();
}

// An MP4 of MPEG-4 video: `frames` pictures of one colour at `fps`.
inline Bytes mp4(int width, int height, int frames, int fps, uint8_t r, uint8_t g, uint8_t b) {
  Encoding encoding("mp4", "made.mp4", avcodec_find_encoder(AV_CODEC_ID_MPEG4));
  AVCodecContext* encoder = encoding.encoder;
  encoder->width = width;
  encoder->height = height;
  encoder->pix_fmt = AV_PIX_FMT_YUV420P;
  encoder->time_base = AVRational{1, fps};
  encoder->framerate = AVRational{fps, 1};
  encoder->gop_size = 1;
  encoder->qmin = encoder->qmax = 2;
  encoding.start(encoder->time_base);
  AVFrame* frame = encoding.frame;
  // BT.601 limited range, as the decoder reads it back.
  const auto y = uint8_t(16 + (65.738 * r + 129.057 * g + 25.064 * b) / 256);
  const auto u = uint8_t(128 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256);
  const auto v = uint8_t(128 + (112.439 * r - 94.154 * g - 18.285 * b) / 256);
  for (int i = 0; i < frames; ++i) {
    av_frame_unref(frame);
    frame->width = width;
    frame->height = height;
    frame->format = AV_PIX_FMT_YUV420P;
    av_frame_get_buffer(frame, 0);
    for (int row = 0; row < height; ++row) std::memset(frame->data[0] + row * frame->linesize[0], y, size_t(width));
    for (int row = 0; row < height / 2; ++row) {
      std::memset(frame->data[1] + row * frame->linesize[1], u, size_t(width / 2));
      std::memset(frame->data[2] + row * frame->linesize[2], v, size_t(width / 2));
    }
    frame->pts = i;
    encoding.send(frame);
  }
  return encoding.finish();
}

// A baseline JPEG (quality 100) of `components` 1 (gray), 3 (RGB) or 4
// (CMYK); `pixel` gives the samples of (x, y).
inline Bytes jpeg(int width, int height, int components,
                  const std::function<void(int x, int y, uint8_t* samples)>& pixel) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : (components == 4 ? JCS_CMYK : JCS_RGB);
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  // Full-resolution chroma, so that flat colours come back exact.
  for (int c = 0; c < info.num_components; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(size_t(width * components));
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < width; ++x) pixel(x, int(info.next_scanline), &row[size_t(x * components)]);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes bytes(buffer, buffer + size);
  free(buffer);
  return bytes;
}

inline Bytes solidJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  return jpeg(width, height, 3, [=](int, int, uint8_t* s) {
    s[0] = r;
    s[1] = g;
    s[2] = b;
  });
}

}  // namespace media_test
