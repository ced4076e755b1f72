// Sound files for tests that tell them apart by their one sample: each name
// added gets the next number, and what the fake mixer played reads back as
// names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/engine/test/fake_host_sound.h"
#include "module/game/services/sound/test/wav_test_files.h"

class TaggedSounds {
 public:
  // The bytes of the WAV file that stands for the name.
  std::string add(const std::string& name) {
    names_.push_back(name);
    return wavFile(wavFormat() + wavChunk("data", wavSamples({int16_t(names_.size())})));
  }

  // The sounds played, in order, by name ("?" for another).
  std::vector<std::string> played() const {
    std::vector<std::string> names;
    for (const qkfake::ChannelPlay& play : qkfake::mixer().plays) {
      const int id = play.samples.empty() ? 0 : play.samples.front();
      names.push_back(id >= 1 && size_t(id) <= names_.size() ? names_[size_t(id - 1)] : "?");
    }
    return names;
  }

 private:
  std::vector<std::string> names_;
};
