/*
 * Makes placeholder sound files: each effect name gets a short sine tone as a mono 16-bit 22050 Hz
 * WAV, and each music name gets a two-second fifth encoded to MP3 with libavcodec. tone makes the
 * samples, wavOf and mp3Of wrap them, and soundFiles names the results and collects them under
 * kSoundArchive. Rounded samples and the bit-exact encoder flag aim to give the same bytes every
 * run.
 */
#include "tools/sampledata/sound_files.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/sampledata/level_files.h"

namespace sampledata {
namespace {

constexpr int kRate = 22050;

// The effects the game plays by name.
constexpr const char* kEffects[] = {
    "bonus_pickup", "bodyfall1",         "ui_click",           "trick_activate", "enemy_charge",
    "enemy_discharge", "ui_window_options", "ui_window_shop",  "cash_register",
};

// Little-endian: lowest byte first.
void appendLe(std::string* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) *out += char(value >> (8 * i) & 0xFF);
}

}  // namespace

std::vector<int16_t> tone(double hertz, int samples) {
  constexpr double kPi = 3.14159265358979323846;
  // 22050/200 truncates to 110 samples, a 5 ms linear fade in and out. A tone shorter than 220
  // samples never reaches full amplitude, and zero samples gives an empty vector.
  const int fade = kRate / 200;
  std::vector<int16_t> out(static_cast<size_t>(samples));
  for (int i = 0; i < samples; ++i) {
    const double edge = std::min({1.0, double(i) / fade, double(samples - 1 - i) / fade});
    // Rounded to whole samples, so every libm gives the same bytes.
    out[size_t(i)] = int16_t(std::lround(8000.0 * edge * std::sin(2 * kPi * hertz * i / kRate)));
  }
  return out;
}

std::string wavOf(const std::vector<int16_t>& samples) {
  // Two bytes per sample. The RIFF size counts the 36 header bytes after itself plus the data.
  const uint32_t data = uint32_t(samples.size() * 2);
  std::string out = "RIFF";
  appendLe(&out, 36 + data, 4);
  out += "WAVEfmt ";
  appendLe(&out, 16, 4);
  appendLe(&out, 1, 2);  // PCM
  appendLe(&out, 1, 2);  // mono
  appendLe(&out, kRate, 4);
  // Byte rate and block align for one 16-bit channel.
  appendLe(&out, kRate * 2, 4);
  appendLe(&out, 2, 2);
  appendLe(&out, 16, 2);
  out += "data";
  appendLe(&out, data, 4);
  // The cast keeps the two's-complement bits, so negative samples are written correctly.
  for (int16_t sample : samples) appendLe(&out, uint16_t(sample), 2);
  return out;
}

std::string mp3Of(const std::vector<int16_t>& samples) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP3);
  if (!codec) throw std::runtime_error("this FFmpeg has no MP3 encoder");
  AVCodecContext* context = avcodec_alloc_context3(codec);
  context->sample_rate = kRate;
  // Planar with one channel, so data[0] holds all of a frame's samples.
  context->sample_fmt = AV_SAMPLE_FMT_S16P;
  context->bit_rate = 32000;
  context->flags |= AV_CODEC_FLAG_BITEXACT;
  av_channel_layout_default(&context->ch_layout, 1);
  if (avcodec_open2(context, codec, nullptr) < 0) {
    avcodec_free_context(&context);
    throw std::runtime_error("cannot open the MP3 encoder");
  }
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  std::string out;
  // Collects every packet the encoder has ready, until receive reports it needs more input or is
  // finished.
  auto drain = [&] {
    while (avcodec_receive_packet(context, packet) == 0) {
      out.append(reinterpret_cast<const char*>(packet->data), size_t(packet->size));
      av_packet_unref(packet);
    }
  };
  // The encoder sets frame_size when opened. The last chunk may be shorter.
  const size_t step = size_t(context->frame_size);
  for (size_t at = 0; at < samples.size(); at += step) {
    frame->nb_samples = int(std::min(step, samples.size() - at));
    frame->format = context->sample_fmt;
    av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
    // Timestamps count samples.
    frame->pts = int64_t(at);
    if (av_frame_get_buffer(frame, 0) < 0) throw std::runtime_error("no memory for an audio frame");
    std::copy(samples.begin() + long(at), samples.begin() + long(at) + frame->nb_samples,
              reinterpret_cast<int16_t*>(frame->data[0]));
    avcodec_send_frame(context, frame);
    av_frame_unref(frame);
    drain();
  }
  // A null frame flushes the encoder, and the drain then collects its remaining packets.
  avcodec_send_frame(context, nullptr);
  drain();
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&context);
  return out;
}

SampleFiles soundFiles() {
  SampleFiles files;
  std::vector<std::string> effects(std::begin(kEffects), std::end(kEffects));
  for (const std::string& sound : levelSounds()) effects.push_back(sound);
  // A tenth of a second each, a semitone apart from 440 Hz up.
  for (size_t i = 0; i < effects.size(); ++i)
    files.push_back({kSoundArchive, effects[i] + ".wav", wavOf(tone(440.0 * std::pow(2.0, double(i) / 12), kRate / 10))});
  std::vector<std::string> music = {"menu"};
  for (const std::string& name : levelMusic()) music.push_back(name);
  for (size_t i = 0; i < music.size(); ++i) {
    // Two seconds of a fifth, each piece a tone lower than the one before.
    const double root = 220.0 * std::pow(2.0, -2.0 * double(i) / 12);
    std::vector<int16_t> chord = tone(root, 2 * kRate);
    const std::vector<int16_t> fifth = tone(root * 1.5, 2 * kRate);
    // The sum is taken as int before halving, so two 8000-peak tones stay within int16.
    for (size_t s = 0; s < chord.size(); ++s) chord[s] = int16_t((chord[s] + fifth[s]) / 2);
    files.push_back({kSoundArchive, music[i] + ".mp3", mp3Of(chord)});
  }
  return files;
}

}  // namespace sampledata
