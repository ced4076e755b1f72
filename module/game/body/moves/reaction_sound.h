// One Sound of a move event: interchangeable sound names of which one,
// chosen at random, plays each time the event occurs. A sound's file is
// its name followed by ".wav".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ReactionSound {
 public:
  // `names` split at "|" (empty parts kept, so "" is one empty name).
  // Sounds of Type 0 and 1 are put on the sound manager's preload list;
  // the others load when first played.
  ReactionSound(const std::string& names, int16_t type);

  const std::vector<std::string>& names() const { return names_; }
  int16_t type() const { return type_; }

  // Plays one of the names (the C run-time's rand picks among several) at
  // a volume of 0..1.
  void playReactionSound(float volume) const;

 private:
  std::vector<std::string> names_;
  int16_t type_;
};
