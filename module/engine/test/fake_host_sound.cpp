// The fake host's mixer (qvoSound*) and audio player (qvoAudio*).
#include "module/engine/test/fake_host_sound.h"

#include <algorithm>
#include <initializer_list>

#include "module/engine/test/fake_host.h"
#include "module/engine/test/fake_host_internal.h"

namespace qkfake {
namespace {

// Full volume: the master volume is clamped to 0..256.
constexpr int32_t kUnity = 256;

// Puts a space before each value, e.g. {2, 300} gives " 2 300", so a call is recorded as "setInt 2
// 300".
std::string text(std::initializer_list<int32_t> values) {
  std::string out;
  for (int32_t value : values) out += " " + std::to_string(value);
  return out;
}

// Valid channels are 0 through kChannels - 1.
bool validChannel(int32_t channel) { return channel >= 0 && channel < FakeMixer::kChannels; }

// An unknown property answers -1.
int32_t soundGetInt(int32_t property) {
  switch (property) {
    case QVO_SOUND_PROP_MASTER_VOLUME: return mixer().masterVolume;
    case QVO_SOUND_PROP_DEFAULT_RATE: return mixer().defaultRate;
    default: return -1;
  }
}

// Every call is recorded, even one for an unknown property, which answers 1. A volume of 300 is
// stored as 256, and one of -5 as 0.
int32_t soundSetInt(int32_t property, int32_t value) {
  mixer().calls.push_back("setInt" + text({property, value}));
  if (property == QVO_SOUND_PROP_MASTER_VOLUME)
    mixer().masterVolume = std::clamp(value, 0, kUnity);  // larger values are taken as 256
  else if (property == QVO_SOUND_PROP_DEFAULT_RATE)
    mixer().defaultRate = value;
  else
    return 1;
  return 0;
}

// Answers the lowest channel not in `busy`, or -1 when all are busy, as after fill().
int32_t soundGetFreeChannel() {
  for (int32_t channel = 0; channel < FakeMixer::kChannels; ++channel)
    if (!mixer().busy.count(channel)) return channel;
  return -1;
}

// Records the call before checking the channel. Only the volume is stored, without clamping; other
// properties are accepted and ignored.
int32_t soundChannelSetInt(int32_t channel, int32_t property, int32_t value) {
  mixer().calls.push_back("setChannelInt" + text({channel, property, value}));
  if (!validChannel(channel)) return 1;
  if (property == QVO_SOUND_CHANNEL_PROP_VOLUME) mixer().channelVolumes[channel] = value;
  return 0;
}

// On failure, sets the error that soundGetError reads and records no play. On success, marks the
// channel busy and records the play with the channel's volume at that moment and a copy of the
// `count` samples.
int32_t soundChannelPlay(int32_t channel, const int16_t* samples, int32_t count, int32_t repeatCount,
                         int32_t loopFrom) {
  if (!validChannel(channel) || !samples || count <= 0) {
    mixer().error = 1;
    return 1;
  }
  mixer().busy.insert(channel);
  mixer().plays.push_back(
      {channel, count, repeatCount, loopFrom, mixer().channelVolumes[channel], {samples, samples + count}});
  return 0;
}

// Reading clears the error, so a second read answers 0; errorReads counts every read.
int32_t soundGetError() {
  ++mixer().errorReads;
  const int32_t error = mixer().error;
  mixer().error = 0;
  return error;
}

// Only stopping frees channels; pausing and resuming are recorded and leave `busy` as it is.
void soundStopAllChannels() {
  mixer().calls.push_back("stopAll");
  mixer().busy.clear();
}
void soundPauseAllChannels() { mixer().calls.push_back("pauseAll"); }
void soundResumeAllChannels() { mixer().calls.push_back("resumeAll"); }

// Always succeeds and records the path and repeat count; `playing` stays 1 until audioStop.
int32_t audioPlay(const char* path, int32_t repeatCount) {
  audioPlayer().plays.emplace_back(path, repeatCount);
  audioPlayer().playing = 1;
  return 0;
}
// Only the volume property is recorded; any other answers 1 and leaves no record.
int32_t audioSetInt(int32_t property, int32_t value) {
  if (property != QVO_AUDIO_VOLUME) return 1;
  audioPlayer().volumes.push_back(value);
  return 0;
}
void audioStop() {
  audioPlayer().calls.push_back("stop");
  audioPlayer().playing = 0;
}
int32_t audioPause() {
  audioPlayer().calls.push_back("pause");
  return 0;
}
int32_t audioResume() {
  audioPlayer().calls.push_back("resume");
  return 0;
}
uint8_t audioIsPlaying() { return audioPlayer().playing; }

}  // namespace

// Marks every channel busy, so soundGetFreeChannel answers -1.
void FakeMixer::fill() {
  for (int32_t channel = 0; channel < kChannels; ++channel) busy.insert(channel);
}

FakeMixer& mixer() {
  // Never freed, so the mixer is still usable from other static destructors.
  static FakeMixer* const instance = new FakeMixer;
  return *instance;
}

FakeAudioPlayer& audioPlayer() {
  static FakeAudioPlayer* const instance = new FakeAudioPlayer;
  return *instance;
}

// Assigns fresh defaults into the same objects, so references that mixer() and audioPlayer()
// handed out stay valid.
void resetSound() {
  mixer() = FakeMixer{};
  audioPlayer() = FakeAudioPlayer{};
}

void addSoundFunctions(std::map<std::string, void*>& functions) {
  functions["qvoSoundGetInt"] = reinterpret_cast<void*>(soundGetInt);
  functions["qvoSoundSetInt"] = reinterpret_cast<void*>(soundSetInt);
  functions["qvoSoundGetFreeChannel"] = reinterpret_cast<void*>(soundGetFreeChannel);
  functions["qvoSoundChannelSetInt"] = reinterpret_cast<void*>(soundChannelSetInt);
  functions["qvoSoundChannelPlay"] = reinterpret_cast<void*>(soundChannelPlay);
  functions["qvoSoundGetError"] = reinterpret_cast<void*>(soundGetError);
  functions["qvoSoundStopAllChannels"] = reinterpret_cast<void*>(soundStopAllChannels);
  functions["qvoSoundPauseAllChannels"] = reinterpret_cast<void*>(soundPauseAllChannels);
  functions["qvoSoundResumeAllChannels"] = reinterpret_cast<void*>(soundResumeAllChannels);
  functions["qvoAudioPlay"] = reinterpret_cast<void*>(audioPlay);
  functions["qvoAudioSetInt"] = reinterpret_cast<void*>(audioSetInt);
  functions["qvoAudioStop"] = reinterpret_cast<void*>(audioStop);
  functions["qvoAudioPause"] = reinterpret_cast<void*>(audioPause);
  functions["qvoAudioResume"] = reinterpret_cast<void*>(audioResume);
  functions["qvoAudioIsPlaying"] = reinterpret_cast<void*>(audioIsPlaying);
}

}  // namespace qkfake
