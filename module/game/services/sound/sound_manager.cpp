/*
 * Keeps the effect cache and two mute flags in a singleton made on first use, and passes every
 * sound call to the host's mixer (effects) or audio player (music). Every effect goes through
 * play, which loads the sample into the cache by name if it is absent, takes a free channel and
 * hands the mixer sizeBytes/2 16-bit samples. Volumes arrive as 0..1 and are scaled to the host's
 * 0..256. The preload list sits behind its own static pointer, so shutdown, which deletes only the
 * manager, leaves the list intact.
 */
#include "module/game/services/sound/sound_manager.h"

#include "module/engine/api/api_stubs.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/game/services/sound/wav_file.h"

namespace {

// Set once, as the mixer's default rate, when the first manager is made.
constexpr int32_t kEffectRate = 22050;
// A repeat count of 0 plays without end.
constexpr int32_t kRepeatForever = 0;
constexpr int32_t kRepeatOnce = 1;

// Set by instance and reset to null by shutdown, so a later instance call builds a new manager
// with an empty cache.
SoundManager* manager = nullptr;
// Allocated by the first getPreloadList call; shutdown does not touch it, so its names outlive
// every manager.
std::vector<std::string>* preloadList = nullptr;

// 0..1 to the host's 0..256, truncated toward zero.
int32_t hostVolume(float volume) { return int32_t(volume * 256.0f); }

}  // namespace

// Only the creating call sets the rate; later calls return the same pointer and make no mixer
// call.
SoundManager* SoundManager::instance() {
  if (!manager) {
    manager = new SoundManager;
    qkapi::qvoSoundSetInt(QVO_SOUND_PROP_DEFAULT_RATE, kEffectRate);
  }
  return manager;
}

// The music stops even when no manager exists; stopping the channels and deleting happen only when
// one does, and the delete runs the destructor that frees the cache.
void SoundManager::shutdown() {
  qkapi::qvoAudioStop();
  if (!manager) return;
  qkapi::qvoSoundStopAllChannels();
  delete manager;
  manager = nullptr;
}

SoundManager::~SoundManager() {
  for (auto& [name, sample] : sampleCache_) qkcrt::free(sample.samples);
}

// A cached name is not read again, even when its entry holds null samples from a missing or
// malformed file; only unloadSound makes the next load read the file again.
void SoundManager::loadSound(const std::string& name) {
  if (sampleCache_.count(name)) return;
  SoundSample sample;
  sample.samples = loadWavFile(name.c_str(), sample.sizeBytes);
  sampleCache_.emplace(name, sample);
}

// An unknown name is ignored; the buffer is freed before its entry is erased, so a later loadSound
// reads the file again.
void SoundManager::unloadSound(const std::string& name) {
  auto cached = sampleCache_.find(name);
  if (cached == sampleCache_.end()) return;
  qkcrt::free(cached->second.samples);
  sampleCache_.erase(cached);
}

std::vector<std::string>& SoundManager::getPreloadList() {
  if (!preloadList) preloadList = new std::vector<std::string>;
  return *preloadList;
}

void SoundManager::preloadSounds(const std::vector<std::string>& names) {
  for (const std::string& name : names) loadSound(name);
}

void SoundManager::unloadSounds(const std::vector<std::string>& names) {
  for (const std::string& name : names) unloadSound(name);
}

// The load happens before the channel check, so the file is cached even when every channel is
// busy; with no free channel it answers -1 and makes no further mixer call.
int32_t SoundManager::play(const std::string& name, std::optional<float> volume, int32_t repeatCount) {
  loadSound(name);
  // at() finds the name, because loadSound has just found or inserted it.
  const SoundSample& sample = sampleCache_.at(name);
  const int32_t channel = qkapi::qvoSoundGetFreeChannel();
  if (channel < 0) return -1;
  // Two bytes per 16-bit sample, so an odd trailing byte is dropped: 13 bytes give 6 samples.
  const int32_t sampleCount = sample.sizeBytes / 2;
  // The mixer refuses a play without samples; a missing file plays nothing.
  if (sample.samples && sampleCount > 0) {
    // A given volume is scaled by itself, so 0.5 gives 128; otherwise the channel copies the
    // mixer's current master volume.
    const int32_t channelVolume = volume ? hostVolume(*volume) : qkapi::qvoSoundGetInt(QVO_SOUND_PROP_MASTER_VOLUME);
    qkapi::qvoSoundChannelSetInt(channel, QVO_SOUND_CHANNEL_PROP_VOLUME, channelVolume);
    qkapi::qvoSoundChannelPlay(channel, reinterpret_cast<const int16_t*>(sample.samples), sampleCount, repeatCount, 0);
  }
  // Mixer errors are cleared after every play; nothing reports them.
  qkapi::qvoSoundGetError();
  // The channel is answered even when nothing played, so a caller cannot tell a missing file from
  // a played one.
  return channel;
}

// The 0 answered while muted is also a valid channel number.
int32_t SoundManager::playSound(const std::string& name, bool loop) {
  if (effectsMuted_) return 0;
  return play(name, std::nullopt, loop ? kRepeatForever : kRepeatOnce);
}

int32_t SoundManager::playSoundWithVolume(const std::string& name, float volume) {
  if (effectsMuted_) return 0;
  return play(name, volume, kRepeatOnce);
}

// While effects are muted the value is dropped rather than stored, so unmuting keeps the earlier
// master volume.
void SoundManager::setSoundVolume(float volume) {
  if (effectsMuted_) return;
  qkapi::qvoSoundSetInt(QVO_SOUND_PROP_MASTER_VOLUME, hostVolume(volume));
}

void SoundManager::pauseEffects() { qkapi::qvoSoundPauseAllChannels(); }

void SoundManager::resumeEffects() { qkapi::qvoSoundResumeAllChannels(); }

void SoundManager::stopEffects() { qkapi::qvoSoundStopAllChannels(); }

// The track starts first and is then silenced when muted; an unmuted play leaves the host's volume
// as it was.
void SoundManager::playMusic(const std::string& fileName, bool loop) {
  qkapi::qvoAudioPlay(fileName.c_str(), loop ? kRepeatForever : kRepeatOnce);
  if (musicMuted_) qkapi::qvoAudioSetInt(QVO_AUDIO_VOLUME, 0);
}

void SoundManager::stopMusic(bool) { qkapi::qvoAudioStop(); }

void SoundManager::pauseMusic() { qkapi::qvoAudioPause(); }

void SoundManager::resumeMusic() { qkapi::qvoAudioResume(); }

bool SoundManager::isMusicPlaying() const { return qkapi::qvoAudioIsPlaying() == 1; }

// 0.75 sends 192 unmuted; while muted, 0 is sent whatever the argument.
void SoundManager::setMusicVolume(float volume) {
  qkapi::qvoAudioSetInt(QVO_AUDIO_VOLUME, musicMuted_ ? 0 : hostVolume(volume));
}

void stringListAppend(std::vector<std::string>& list, const std::string& name) { list.push_back(name); }
