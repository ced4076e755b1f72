// Stand-in for the game's sound manager until it is built: it plays
// nothing (every play answers -1, no channel) and records what it was asked
// to play. The preload list is the real one: the names of the sounds to
// load before a run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SoundManager {
 public:
  // Made on first use.
  static SoundManager* instance();
  // Forgets the manager with its recorded plays and preload list.
  static void shutdown();

  // The names the next run preloads; the moves library adds reaction sounds.
  std::vector<std::string>& getPreloadList() { return preloadList_; }

  // Plays the named sample once at a volume of 0..1; the channel, -1 for none.
  int32_t playSoundWithVolume(const std::string& name, float volume);

  // What playSoundWithVolume was asked, in order (stand-in only).
  struct PlayedSound {
    std::string name;
    float volume;
  };
  const std::vector<PlayedSound>& playedSounds() const { return played_; }

 private:
  SoundManager() = default;
  std::vector<std::string> preloadList_;
  std::vector<PlayedSound> played_;
};

// Appends one name to a list of sound names.
void stringListAppend(std::vector<std::string>& list, const std::string& name);
