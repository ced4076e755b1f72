// The game's one entry point for sound. Effects are WAV files read once
// into a cache by name and played on the host mixer's channels; music is
// a file played by the host's audio player. Volumes are 0..1 here and
// 0..256 at the host; two mute flags block effects and silence music.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "module/game/services/sound/sound_sample.h"

class SoundManager {
 public:
  // The manager, made on first use; that sets the mixer's default rate to
  // 22050 Hz, the rate of every effect file.
  static SoundManager* instance();
  // At the end of the application: stops the music and, when the manager
  // exists, every channel; frees every cached sample and the manager.
  static void shutdown();

  // Reads the file into the cache unless the name is cached already.
  void loadSound(const std::string& name);
  void unloadSound(const std::string& name);
  void preloadSounds(const std::vector<std::string>& names);
  void unloadSounds(const std::vector<std::string>& names);
  // The names a run preloads, made empty on first use; the moves library
  // adds its reaction sounds while it loads. Process-wide like the cache,
  // and left alone by shutdown.
  static std::vector<std::string>& getPreloadList();

  // Plays the effect (loading it first when needed) on the first free
  // channel at the master volume, without end when looping, else once.
  // Answers the channel; 0 while effects are muted, -1 when no channel is
  // free. A cached name without samples answers its channel and plays
  // nothing.
  int32_t playSound(const std::string& name, bool loop);
  // Once, at volume × 256 instead of the master volume.
  int32_t playSoundWithVolume(const std::string& name, float volume);
  // The master volume; nothing while effects are muted (the profile keeps
  // the value, not the manager).
  void setSoundVolume(float volume);
  // Blocks new effects and volume changes; playing sounds go on.
  void setSoundMuted(bool muted) { effectsMuted_ = muted; }
  bool isSoundMuted() const { return effectsMuted_; }
  void pauseEffects();
  void resumeEffects();
  // Every mixer channel stopped (the scene's exit).
  void stopEffects();

  // Without end when looping, else once; silent while music is muted.
  void playMusic(const std::string& fileName, bool loop);
  // The flag has no further effect.
  void stopMusic(bool flag);
  void pauseMusic();
  void resumeMusic();
  bool isMusicPlaying() const;
  // volume × 256, or 0 while music is muted.
  void setMusicVolume(float volume);
  // Only the flag: the caller sets the volume afterwards.
  void setMusicMuted(bool muted) { musicMuted_ = muted; }
  bool isMusicMuted() const { return musicMuted_; }

 private:
  friend struct SoundManagerTestAccess;
  SoundManager() = default;
  ~SoundManager();
  // At the master volume when no volume is given.
  int32_t play(const std::string& name, std::optional<float> volume, int32_t repeatCount);

  std::map<std::string, SoundSample> sampleCache_;
  bool musicMuted_ = false;
  bool effectsMuted_ = false;
};

// Appends a name to a list of sound names.
void stringListAppend(std::vector<std::string>& list, const std::string& name);
