// The sample mixer: up to 24 channels of 16-bit samples, each at its own
// rate, mixed into the output stream. The API side never touches what a
// channel plays: it writes commands into a ring that the mixing side applies
// at the start of every block it mixes. Only the values the API reports back
// (volume, rate, user value) are also stored at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "abi/qvo_abi.h"
#include "host/devices/sound/sound_output.h"
#include "host/devices/sound/sound_resample.h"

constexpr int QVO_SOUND_CHANNEL_SLOTS = 32;
constexpr int QVO_SOUND_CHANNELS = 24;
constexpr uint32_t QVO_SOUND_RING_WORDS = 256;
constexpr uintptr_t QVO_SOUND_COMMAND_MARKER = 0x12345678;
constexpr int32_t QVO_SOUND_FADE_STEP_SAMPLES = 20;  // output samples per fade step
constexpr int32_t QVO_SOUND_DEFAULT_FADE_STEPS = 15;
constexpr int32_t QVO_SOUND_DEFAULT_RATE = 11000;
constexpr int32_t QVO_SOUND_MAX_RATE = 0x40000;
constexpr int32_t QVO_SOUND_UNITY = 256;

enum qvoSoundCommand : uint32_t {
  QVO_SOUND_CMD_PLAY = 0,
  QVO_SOUND_CMD_STOP = 1,
  QVO_SOUND_CMD_STOP_ALL = 2,
  QVO_SOUND_CMD_VOLUME = 3,
  QVO_SOUND_CMD_MASTER_VOLUME = 4,
  QVO_SOUND_CMD_RESERVED_5 = 5,
  QVO_SOUND_CMD_PAUSE = 6,
  QVO_SOUND_CMD_RESUME = 7,
  QVO_SOUND_CMD_PAUSE_ALL = 8,
  QVO_SOUND_CMD_RESUME_ALL = 9,
  QVO_SOUND_CMD_RATE = 10,
  QVO_SOUND_CMD_END_SAMPLE_CALLBACK = 11,
  QVO_SOUND_CMD_GENERATOR = 12,
  QVO_SOUND_CMD_STEREO_GENERATOR = 13,
  QVO_SOUND_CMD_STOP_AUDIO_CALLBACK = 14,
  QVO_SOUND_CMD_CLEAR_CALLBACKS = 18,
  // The owner's answer to an end-sample event raised by another thread.
  QVO_SOUND_CMD_END_ANSWER = 19,
};

// Fade steps from the setting SoundFadingDuration (ms-like units of 20
// output samples): absent gives 15; else the value clamped to 0-2500 / 20.
int32_t qvoSoundFadeSteps(bool present, int32_t value);

// Unsigned 64-by-32-bit division done bit by bit; a divisor of 0 gives all
// bits set. The low 32 bits of the quotient.
uint32_t qvoSoundDiv64By32(uint32_t divisor, uint64_t dividend);

// What became of an end-sample event.
struct qvoSoundEndAnswer {
  enum Kind : uint8_t { ANSWERED, PENDING, NO_CALLBACK } kind;
  int32_t result;          // ANSWERED: nonzero continues
  const int16_t* newData;  // ANSWERED: the block to continue in, or null
  int32_t newSampleCount;
};

struct qvoSoundChannel;

// How the mixer raises a channel's end-sample and stop-audio events. Without
// a table the callbacks stored in the channel are called directly.
struct qvoSoundChannelEvents {
  qvoSoundEndAnswer (*endSample)(qvoSoundChannel& channel, uint32_t ticket, qvoSoundEndSampleEvent* event);
  void (*stopAudio)(qvoSoundChannel& channel);
};

class qvoSoundMixer;

struct qvoSoundChannel {
  enum EndStep : uint8_t { CONTINUE, STOP, WAIT };

  qvoCallback endSample;
  void* endSampleUser;
  qvoCallback generate;
  void* generateUser;
  qvoCallback generateStereo;
  void* generateStereoUser;
  void* stopAudioUser;
  qvoCallback stopAudio;
  std::atomic<int16_t> apiVolume;  // what the API set last (channel property 3)
  int32_t index;
  int16_t mixVolume;               // what the mixing side applied last
  qvoSoundResampleState play;      // play.volume is the effective volume
  std::atomic<int16_t> paused;
  std::atomic<int32_t> userValue;
  std::atomic<int32_t> rate;
  int32_t forever;
  int16_t fadeCounter;
  uint8_t fadeIn;
  uint8_t stopping;
  int32_t fadeSampleCounter;
  // An end of block whose end-sample event waits for its owner's answer:
  // the channel stays silent (and busy) until it comes, or a second passes.
  uint8_t awaitingEnd;
  uint32_t endTicket;
  int32_t awaitOvershoot;
  int32_t awaitedSamples;

  explicit qvoSoundChannel(int32_t number);
  bool IsPlaying() const { return play.current != nullptr; }

  // Mixes this channel's next `count` samples into `target` (written when
  // !mix). True when it rendered anything.
  bool Mix(qvoSoundMixer& mixer, int16_t* target, int32_t count, bool mix, bool stereo);
  // True when the channel stopped during the block.
  bool Render(qvoSoundMixer& mixer, int16_t* buffer, int32_t count, bool mix, bool stereo);
  EndStep OnSampleEnd(qvoSoundMixer& mixer);
  void ApplyFade(int16_t* values, int32_t count, bool stereo, int32_t fadeSteps);

  void BeginStop(int32_t fadeSteps);
  void BeginPause(int32_t fadeSteps);
  void BeginResume(int32_t fadeSteps);

 private:
  EndStep ContinueWithoutCallback(qvoSoundMixer& mixer, int32_t overshoot);
  EndStep ContinueAfterAnswer(qvoSoundMixer& mixer, const qvoSoundEndAnswer& answer, int32_t overshoot);
  EndStep Stop(qvoSoundMixer& mixer);
  bool RenderGenerated(qvoSoundMixer& mixer, int16_t* buffer, int32_t count, bool mix, bool stereo);
  bool RenderUnitStep(qvoSoundMixer& mixer, int16_t* buffer, int32_t count, bool mix);
  bool RenderResampled(qvoSoundMixer& mixer, int16_t* buffer, int32_t count, bool mix);
  friend class qvoSoundMixer;
};

class qvoSoundMixer {
 public:
  // fadeSteps: qvoSoundFadeSteps; volumeScale 0-100 (clamped).
  qvoSoundMixer(int32_t fadeSteps, int32_t volumeScale);
  ~qvoSoundMixer();
  qvoSoundMixer(const qvoSoundMixer&) = delete;
  qvoSoundMixer& operator=(const qvoSoundMixer&) = delete;

  // ---- life (the device) --------------------------------------------------------
  // Opens the output (stereo, else mono), halts it and creates the channels.
  void Init();
  // Without an output: the rate the mixer mixes for and up to 24 channels.
  void InitWithoutOutput(int32_t outputRate, bool stereo, int32_t channels = QVO_SOUND_CHANNELS);
  void Shutdown();
  void SetEvents(const qvoSoundChannelEvents* events) { events_ = events; }

  // ---- mixing side (one consumer at a time) ---------------------------------------
  void ProcessCommands();
  void Mix(int16_t* buffer, int32_t count);
  // Output callback: the queued commands, then `count` samples (none without a buffer).
  static void MixCallback(void* mixer, int16_t* buffer, int32_t count);

  // ---- API side (producers) ---------------------------------------------------------
  // The channel, or -1 when the command could not be queued; then neither
  // the pending-start nor the busy bit is set.
  int32_t Play(const int16_t* start, const int16_t* end, int32_t repeatCount, int32_t channel,
               const int16_t* loopStart);
  bool SetMasterVolume(int32_t volume);
  bool SetChannelVolume(int32_t volume, int32_t channel);
  bool SetChannelRate(int32_t rate, int32_t channel);
  void SetDefaultRate(int32_t rate);
  // Queues `command` for `channel` with its argument words. When the ring
  // is full the caller waits up to a second while it mixes itself (only
  // while output is stopped); false when the command was dropped.
  bool PostCommand(uint32_t command, int32_t channel, const uintptr_t* args = nullptr, int argumentCount = 0);
  bool PostEndAnswer(int32_t channel, uint32_t ticket, int32_t result, const int16_t* newData, int32_t newCount);

  // ---- queries (any thread) ------------------------------------------------------------
  bool IsChannelBusy(int32_t channel) const;
  uint32_t BusyMask() const { return busy_.load() | pending_.load(); }
  int32_t GetDefaultRate() const { return defaultRate_.load(); }
  int32_t ChannelCount() const { return channelCount_; }
  int32_t OutputRate() const { return outputRate_; }
  bool StereoOutput() const { return stereoOutput_; }
  int32_t MasterVolume() const { return masterVolume_.load(); }
  int32_t FadeSteps() const { return fadeSteps_; }
  qvoSoundChannel* Channel(int32_t channel) const;
  // Held by whoever mixes (the fill thread or the tick); neither waits for it.
  std::mutex& ConsumerLock() { return consumerLock_; }

  // The generators of the most recent registrations, for the whole mixer.
  std::atomic<qvoCallback> lastStereoGenerator{nullptr};
  std::atomic<qvoCallback> lastMonoGenerator{nullptr};
  // When output last stopped, for the elapsed-time mixing.
  std::atomic<uint64_t> lastElapsedMixMs{0};

 private:
  friend struct qvoSoundChannel;
  friend struct qvoSoundMixerTestAccess;

  void Apply(uint32_t command, int32_t channel, const uintptr_t* args);
  int32_t StepFor(int32_t rate) const;
  void CreateChannels(int32_t count);
  int16_t* Scratch(int32_t values, int16_t** buffer, int32_t* capacity);
  qvoSoundEndAnswer RaiseEndSample(qvoSoundChannel& channel, qvoSoundEndSampleEvent* event);
  void RaiseStopAudio(qvoSoundChannel& channel);
  int32_t CallGenerator(qvoCallback generator, qvoSoundGenAudioEvent* event, void* userData);
  bool HasRoom(uint32_t producer, uint32_t consumer, uint32_t words) const;
  // Queues one command; `startBits` become pending and busy together with it.
  bool Post(uint32_t command, int32_t channel, const uintptr_t* args, int count, uint32_t startBits);

  qvoSoundChannel* channels_[QVO_SOUND_CHANNEL_SLOTS] = {};
  int32_t channelCount_ = 0;
  std::atomic<uint32_t> busy_{0};
  std::atomic<uint32_t> pending_{0};
  std::atomic<int32_t> masterVolume_{255};
  int32_t volumeScale_ = 100;
  std::atomic<int32_t> rateRatio_{0};  // 0x100000 / output rate, an integer
  int32_t outputRate_ = 0;
  std::atomic<int32_t> defaultRate_{QVO_SOUND_DEFAULT_RATE};
  int32_t fadeSteps_ = QVO_SOUND_DEFAULT_FADE_STEPS;
  bool stereoOutput_ = false;
  std::atomic<bool> stalled_{false};
  const qvoSoundChannelEvents* events_ = nullptr;
  qvoSoundOutputCallback outputRecord_{};
  std::atomic<bool> ready_{false};  // the output may call before Init is done

  // Mixing side only.
  int16_t* monoScratch_ = nullptr;
  int32_t monoScratchCapacity_ = 0;  // values
  int16_t* fadeScratch_ = nullptr;
  int32_t fadeScratchCapacity_ = 0;

  // The command ring: one producer at a time (the producer lock also covers
  // API calls that generators make on the mixing thread), one consumer.
  uintptr_t ring_[QVO_SOUND_RING_WORDS] = {};
  std::atomic<uint32_t> producer_{0};
  std::atomic<uint32_t> consumer_{0};
  std::mutex producerLock_;
  std::mutex consumerLock_;
};
