// The fake host's mixer and audio player: they record what the module asks
// of them, and tests set what they answer (free channels, master volume,
// the next mixer error, whether music plays).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qkfake {

struct ChannelPlay {
  int32_t channel;
  int32_t sampleCount;
  int32_t repeatCount;
  int32_t loopFrom;
  // The channel's volume when the play started.
  int32_t volume;
  // A copy of the samples handed over.
  std::vector<int16_t> samples;
};

struct FakeMixer {
  static constexpr int32_t kChannels = 24;
  // Channels that play (a play takes its channel; stopping all frees them).
  std::set<int32_t> busy;
  int32_t masterVolume = 256;
  int32_t defaultRate = 44100;
  std::map<int32_t, int32_t> channelVolumes;
  std::vector<ChannelPlay> plays;
  // The next qvoSoundGetError answer; reading clears it.
  int32_t error = 0;
  int errorReads = 0;
  // Every call other than plays, in order: "setInt <property> <value>",
  // "setChannelInt <channel> <property> <value>", "stopAll", "pauseAll",
  // "resumeAll".
  std::vector<std::string> calls;

  // Makes every channel busy, so no channel is free.
  void fill();
};

struct FakeAudioPlayer {
  // Path and repeat count of each qvoAudioPlay.
  std::vector<std::pair<std::string, int32_t>> plays;
  // Every qvoAudioSetInt volume, in order.
  std::vector<int32_t> volumes;
  // What qvoAudioIsPlaying answers.
  uint8_t playing = 0;
  // "stop", "pause", "resume" in order.
  std::vector<std::string> calls;
};

FakeMixer& mixer();
FakeAudioPlayer& audioPlayer();

}  // namespace qkfake
