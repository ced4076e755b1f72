// The mixer: its command ring, the commands, the mixing of a block, and the
// operations the API side queues.
#include "host/devices/sound/sound_mixer.h"

#include <chrono>
#include <cstring>
#include <new>
#include <thread>

#include "host/core/memory/memory.h"
#include "host/core/thread/stack/stack_switch.h"
#include "host/devices/sound/sound.h"
#include "host/devices/sound/sound_device.h"
#include "host/devices/sound/sound_output.h"

namespace {

// A producer waits this long for room while the mixing side drains the ring.
constexpr uint64_t kRingWaitMs = 1000;

// Argument words of each command, up to the end marker.
int ArgumentCount(uint32_t command) {
  switch (command) {
    case QVO_SOUND_CMD_PLAY: return 4;
    case QVO_SOUND_CMD_VOLUME:
    case QVO_SOUND_CMD_RATE: return 1;
    case QVO_SOUND_CMD_RESERVED_5:
    case QVO_SOUND_CMD_END_SAMPLE_CALLBACK:
    case QVO_SOUND_CMD_GENERATOR:
    case QVO_SOUND_CMD_STEREO_GENERATOR:
    case QVO_SOUND_CMD_STOP_AUDIO_CALLBACK: return 2;
    case QVO_SOUND_CMD_END_ANSWER: return 4;
    default: return 0;
  }
}

constexpr int kMaxArguments = 4;

// Tickets tell an owner's answer to an end-sample event from a stale one,
// across channels and mixers.
std::atomic<uint32_t> g_nextEndTicket{1};

thread_local bool t_mixing = false;

class MixingScope {
 public:
  MixingScope() : previous_(t_mixing) { t_mixing = true; }
  ~MixingScope() { t_mixing = previous_; }
  MixingScope(const MixingScope&) = delete;
  MixingScope& operator=(const MixingScope&) = delete;

 private:
  bool previous_;
};

template <typename T>
uintptr_t Word(T* pointer) {
  return reinterpret_cast<uintptr_t>(pointer);
}
uintptr_t Word(int32_t value) { return static_cast<uintptr_t>(static_cast<intptr_t>(value)); }
int32_t IntOf(uintptr_t word) { return static_cast<int32_t>(static_cast<intptr_t>(word)); }
const int16_t* SamplesOf(uintptr_t word) { return reinterpret_cast<const int16_t*>(word); }
qvoCallback CallbackOf(uintptr_t word) { return reinterpret_cast<qvoCallback>(word); }
void* PointerOf(uintptr_t word) { return reinterpret_cast<void*>(word); }

}  // namespace

int32_t qvoSoundFadeSteps(bool present, int32_t value) {
  if (!present) return QVO_SOUND_DEFAULT_FADE_STEPS;
  if (value < 0) value = 0;
  if (value > 2500) value = 2500;
  return value / QVO_SOUND_FADE_STEP_SAMPLES;
}

uint32_t qvoSoundDiv64By32(uint32_t divisor, uint64_t dividend) {
  if (divisor == 0) return 0xFFFFFFFFu;
  uint64_t quotient = 0;
  uint64_t remainder = 0;
  for (int bit = 63; bit >= 0; --bit) {
    // The remainder stays below the divisor, so this shift cannot overflow.
    remainder = (remainder << 1) | ((dividend >> bit) & 1);
    if (remainder >= divisor) {
      remainder -= divisor;
      quotient |= uint64_t{1} << bit;
    }
  }
  return static_cast<uint32_t>(quotient);
}

// ---- life -------------------------------------------------------------------------------

qvoSoundMixer::qvoSoundMixer(int32_t fadeSteps, int32_t volumeScale)
    : volumeScale_(volumeScale < 0 ? 0 : (volumeScale > 100 ? 100 : volumeScale)), fadeSteps_(fadeSteps) {}

qvoSoundMixer::~qvoSoundMixer() { Shutdown(); }

void qvoSoundMixer::Init() {
  outputRecord_ = {&qvoSoundMixer::MixCallback, this};
  if (qvoSoundOutputOpen(&outputRecord_, true)) {
    stereoOutput_ = true;
  } else {
    qvoSoundOutputOpen(&outputRecord_, false);
  }
  // Output waits, halted, for the first play or the master volume leaving 0.
  qvoSoundOutputHalt();
  outputRate_ = qvoSoundOutputGetRate();
  CreateChannels(QVO_SOUND_CHANNELS);
  ready_.store(true);
}

void qvoSoundMixer::InitWithoutOutput(int32_t outputRate, bool stereo, int32_t channels) {
  outputRate_ = outputRate;
  stereoOutput_ = stereo;
  CreateChannels(channels);
  ready_.store(true);
}

void qvoSoundMixer::CreateChannels(int32_t count) {
  if (count > QVO_SOUND_CHANNELS) count = QVO_SOUND_CHANNELS;
  channelCount_ = 0;
  for (int32_t i = 0; i < count; ++i) {
    // A channel that cannot be made is left out.
    qvoSoundChannel* channel = new (std::nothrow) qvoSoundChannel(channelCount_);
    if (channel) channels_[channelCount_++] = channel;
  }
}

void qvoSoundMixer::Shutdown() {
  if (outputRecord_.mix) {
    qvoSoundOutputClose();
    outputRecord_ = {};
  }
  ready_.store(false);
  for (qvoSoundChannel*& channel : channels_) {
    delete channel;
    channel = nullptr;
  }
  channelCount_ = 0;
  qvoFreeOS(monoScratch_);
  qvoFreeOS(fadeScratch_);
  monoScratch_ = fadeScratch_ = nullptr;
  monoScratchCapacity_ = fadeScratchCapacity_ = 0;
}

qvoSoundChannel* qvoSoundMixer::Channel(int32_t channel) const {
  return channel >= 0 && channel < channelCount_ ? channels_[channel] : nullptr;
}

bool qvoSoundMixer::IsChannelBusy(int32_t channel) const {
  if (channel < 0 || channel >= channelCount_) return false;
  return (BusyMask() >> channel) & 1;
}

// ---- the command ring -----------------------------------------------------------------

bool qvoSoundMixer::HasRoom(uint32_t p, uint32_t c, uint32_t n) const {
  if (p < c) return p + n < c;
  return p + n < QVO_SOUND_RING_WORDS || p + n - (QVO_SOUND_RING_WORDS - 2) < c;
}

bool qvoSoundMixer::Post(uint32_t command, int32_t channel, const uintptr_t* args, int count, uint32_t startBits) {
  const uint32_t n = 2 + uint32_t(count);
  bool waiting = false;
  uint64_t start = 0;
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(producerLock_);
      const uint32_t p = producer_.load(std::memory_order_relaxed);
      const uint32_t c = consumer_.load(std::memory_order_acquire);
      if (HasRoom(p, c, n)) {
        ring_[p] = (uintptr_t{command} << 16) | (uint32_t(channel) & 0xFF);
        for (int i = 0; i < count; ++i) ring_[(p + 1 + i) % QVO_SOUND_RING_WORDS] = args[i];
        ring_[(p + n - 1) % QVO_SOUND_RING_WORDS] = QVO_SOUND_COMMAND_MARKER;
        // Before the command is published, so that the mixing side never
        // clears a pending bit that is set after it.
        if (startBits) {
          pending_.fetch_or(startBits);
          busy_.fetch_or(startBits);
        }
        producer_.store((p + n) % QVO_SOUND_RING_WORDS, std::memory_order_release);
        return true;
      }
    }
    // A callback on the mixing thread cannot wait for itself.
    if (t_mixing) return false;
    const uint64_t now = qvoSoundNow();
    if (!waiting) {
      waiting = true;
      start = now;
    }
    if (now - start > kRingWaitMs || stalled_.load()) {
      stalled_.store(true);
      return false;
    }
    // Mixes, and so drains the ring, when output is stopped.
    qvoSoundTick(now);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool qvoSoundMixer::PostCommand(uint32_t command, int32_t channel, const uintptr_t* args, int argumentCount) {
  return Post(command, channel, args, argumentCount, 0);
}

bool qvoSoundMixer::PostEndAnswer(int32_t channel, uint32_t ticket, int32_t result, const int16_t* newData,
                                  int32_t newCount) {
  const uintptr_t args[] = {uintptr_t{ticket}, Word(result), Word(newData), Word(newCount)};
  return Post(QVO_SOUND_CMD_END_ANSWER, channel, args, 4, 0);
}

void qvoSoundMixer::ProcessCommands() {
  MixingScope mixing;  // stop-audio events may run callbacks here
  const uint32_t p = producer_.load(std::memory_order_acquire);
  uint32_t c = consumer_.load(std::memory_order_relaxed);
  while (c != p) {
    const uintptr_t word = ring_[c];
    c = (c + 1) % QVO_SOUND_RING_WORDS;
    const uint32_t command = uint32_t(word >> 16);
    const int32_t channel = int32_t(word & 0xFF);
    // The known arguments are taken by count, so that an argument that
    // happens to equal the marker cannot cut a command short.
    uintptr_t args[kMaxArguments] = {};
    const int count = ArgumentCount(command);
    for (int i = 0; i < count && c != p; ++i) {
      args[i] = ring_[c];
      c = (c + 1) % QVO_SOUND_RING_WORDS;
    }
    while (c != p) {
      const uintptr_t skipped = ring_[c];
      c = (c + 1) % QVO_SOUND_RING_WORDS;
      if (skipped == QVO_SOUND_COMMAND_MARKER) break;
    }
    Apply(command, channel, args);
    consumer_.store(c, std::memory_order_release);
  }
}

int32_t qvoSoundMixer::StepFor(int32_t rate) const {
  if (rate == outputRate_) return QVO_SOUND_UNIT_STEP;
  // Kept to 16 bits, unsigned: a negative rate never walks backwards.
  return int32_t(((int64_t{rateRatio_.load()} * rate) >> 8) & 0xFFFF);
}

void qvoSoundMixer::Apply(uint32_t command, int32_t channel, const uintptr_t* args) {
  qvoSoundChannel* c = Channel(channel);
  auto eachChannel = [this](auto action) {
    for (int32_t i = 0; i < channelCount_; ++i)
      if (channels_[i]) action(*channels_[i]);
  };
  switch (command) {
    case QVO_SOUND_CMD_PLAY:
      if (!c) break;
      c->paused.store(0);
      c->fadeCounter = 0;
      c->stopping = 0;
      c->fadeIn = 0;
      c->fadeSampleCounter = 0;
      c->play.step = StepFor(c->rate.load());
      c->play.volume = c->mixVolume;
      pending_.fetch_and(~(1u << channel));
      c->play.current = SamplesOf(args[0]);
      c->play.end = SamplesOf(args[1]);
      c->play.repeatsLeft = IntOf(args[2]);
      c->forever = IntOf(args[2]) == 0 ? 1 : 0;
      c->play.loopStart = SamplesOf(args[3]);
      c->play.fraction = 0;
      c->play.carried = 0;
      c->play.carryFlag = 0;
      c->awaitingEnd = 0;
      break;
    case QVO_SOUND_CMD_STOP:
      if (c) c->BeginStop(fadeSteps_);
      break;
    case QVO_SOUND_CMD_STOP_ALL:
      eachChannel([this](qvoSoundChannel& ch) { ch.BeginStop(fadeSteps_); });
      break;
    case QVO_SOUND_CMD_VOLUME:
      if (!c) break;
      c->mixVolume = int16_t(IntOf(args[0]));
      c->play.volume = c->mixVolume;
      break;
    case QVO_SOUND_CMD_MASTER_VOLUME:
      // The master volume itself is applied to each mixed block.
      eachChannel([](qvoSoundChannel& ch) { ch.play.volume = ch.mixVolume; });
      break;
    case QVO_SOUND_CMD_PAUSE:
      if (c) c->BeginPause(fadeSteps_);
      break;
    case QVO_SOUND_CMD_RESUME:
      if (c) c->BeginResume(fadeSteps_);
      break;
    case QVO_SOUND_CMD_PAUSE_ALL:
      eachChannel([this](qvoSoundChannel& ch) { ch.BeginPause(fadeSteps_); });
      break;
    case QVO_SOUND_CMD_RESUME_ALL:
      eachChannel([this](qvoSoundChannel& ch) { ch.BeginResume(fadeSteps_); });
      break;
    case QVO_SOUND_CMD_RATE:
      if (!c) break;
      c->rate.store(IntOf(args[0]));
      c->play.step = StepFor(IntOf(args[0]));
      break;
    case QVO_SOUND_CMD_END_SAMPLE_CALLBACK:
      if (!c) break;
      c->endSample = CallbackOf(args[0]);
      c->endSampleUser = PointerOf(args[1]);
      if (!c->endSample && c->awaitingEnd) {
        c->awaitingEnd = 0;
        c->ContinueWithoutCallback(*this, c->awaitOvershoot);
      }
      break;
    case QVO_SOUND_CMD_GENERATOR:
      if (!c) break;
      c->generate = CallbackOf(args[0]);
      c->generateUser = PointerOf(args[1]);
      break;
    case QVO_SOUND_CMD_STEREO_GENERATOR:
      if (!c) break;
      c->generateStereo = CallbackOf(args[0]);
      c->generateStereoUser = PointerOf(args[1]);
      break;
    case QVO_SOUND_CMD_STOP_AUDIO_CALLBACK:
      if (!c) break;
      c->stopAudio = CallbackOf(args[0]);
      c->stopAudioUser = PointerOf(args[1]);
      break;
    case QVO_SOUND_CMD_CLEAR_CALLBACKS:
      eachChannel([this](qvoSoundChannel& ch) {
        ch.endSample = nullptr;
        ch.endSampleUser = nullptr;
        ch.generate = nullptr;
        ch.generateUser = nullptr;
        ch.stopAudio = nullptr;
        ch.stopAudioUser = nullptr;
        if (ch.awaitingEnd) {
          ch.awaitingEnd = 0;
          ch.ContinueWithoutCallback(*this, ch.awaitOvershoot);
        }
      });
      break;
    case QVO_SOUND_CMD_END_ANSWER:
      if (!c || !c->awaitingEnd || c->endTicket != uint32_t(args[0])) break;
      c->awaitingEnd = 0;
      c->ContinueAfterAnswer(
          *this, {qvoSoundEndAnswer::ANSWERED, IntOf(args[1]), SamplesOf(args[2]), IntOf(args[3])},
          c->awaitOvershoot);
      break;
    default:  // 5, 15-17 and unknown commands do nothing
      break;
  }
}

// ---- mixing ---------------------------------------------------------------------------------

int16_t* qvoSoundMixer::Scratch(int32_t values, int16_t** buffer, int32_t* capacity) {
  if (*capacity < values) {
    void* grown = qvoReallocOS(*buffer, size_t(values) * sizeof(int16_t), 0);
    if (!grown) return nullptr;
    *buffer = static_cast<int16_t*>(grown);
    *capacity = values;
  }
  return *buffer;
}

void qvoSoundMixer::MixCallback(void* context, int16_t* buffer, int32_t count) {
  auto* mixer = static_cast<qvoSoundMixer*>(context);
  // Silence while the mixer is being made, or while the tick still mixes
  // (output has just started again): the fill never waits for the tick.
  std::unique_lock<std::mutex> consumer(mixer->consumerLock_, std::try_to_lock);
  if (!consumer.owns_lock() || !mixer->ready_.load()) {
    if (buffer && count > 0) std::memset(buffer, 0, size_t(count) * size_t(qvoSoundOutputGetChannels()) * sizeof(int16_t));
    return;
  }
  MixingScope mixing;
  mixer->ProcessCommands();
  if (buffer) mixer->Mix(buffer, count);
}

void qvoSoundMixer::Mix(int16_t* buffer, int32_t count) {
  if (!buffer || count <= 0) return;
  MixingScope mixing;
  const bool stereo = stereoOutput_;
  const int32_t values = count * (stereo ? 2 : 1);
  int16_t* scratch = nullptr;
  if (stereo) {
    scratch = Scratch(count, &monoScratch_, &monoScratchCapacity_);
    if (scratch) std::memset(scratch, 0, size_t(count) * sizeof(int16_t));
    std::memset(buffer, 0, size_t(values) * sizeof(int16_t));
  }

  bool outputWritten = false;
  bool scratchWritten = false;
  uint32_t playing = 0;
  for (int32_t i = channelCount_ - 1; i >= 0; --i) {
    qvoSoundChannel* channel = channels_[i];
    if (!channel || !channel->IsPlaying()) continue;
    // In stereo only stereo generators render into the output; every other
    // channel goes into the mono scratch, which feeds left and right.
    const bool stereoTarget = stereo && channel->generateStereo;
    const bool intoScratch = stereo && !stereoTarget;
    if (intoScratch && !scratch) {
      playing |= 1u << i;
      continue;
    }
    bool& written = intoScratch ? scratchWritten : outputWritten;
    if (channel->Mix(*this, intoScratch ? scratch : buffer, count, written, stereoTarget)) written = true;
    if (channel->IsPlaying()) playing |= 1u << i;
  }

  if (!outputWritten && !scratchWritten) {
    std::memset(buffer, 0, size_t(values) * sizeof(int16_t));
  } else {
    if (scratchWritten) {
      for (int32_t i = 0; i < count; ++i) {
        const int16_t s = scratch[i];
        if (outputWritten) {
          buffer[2 * i] = qvoSoundClamp(buffer[2 * i] + s);
          buffer[2 * i + 1] = qvoSoundClamp(buffer[2 * i + 1] + s);
        } else {
          buffer[2 * i] = buffer[2 * i + 1] = s;
        }
      }
    }
    const int32_t master = masterVolume_.load();
    if (master == 0) {
      std::memset(buffer, 0, size_t(values) * sizeof(int16_t));
    } else {
      const int32_t effective = master * volumeScale_ / 100;
      for (int32_t i = 0; i < values; ++i) buffer[i] = int16_t((buffer[i] * effective) >> 8);
    }
  }
  busy_.store(pending_.load() | playing);
}

// ---- API side ---------------------------------------------------------------------------------

int32_t qvoSoundMixer::Play(const int16_t* start, const int16_t* end, int32_t repeatCount, int32_t channel,
                            const int16_t* loopStart) {
  const uintptr_t args[] = {Word(start), Word(end), Word(repeatCount), Word(loopStart)};
  const uint32_t bit = channel >= 0 && channel < QVO_SOUND_CHANNEL_SLOTS ? 1u << channel : 0;
  if (!Post(QVO_SOUND_CMD_PLAY, channel, args, 4, bit)) return -1;
  return channel;
}

bool qvoSoundMixer::SetMasterVolume(int32_t volume) {
  if (volume > QVO_SOUND_UNITY) volume = QVO_SOUND_UNITY;
  if (volume < 0) volume = 0;
  const int32_t old = masterVolume_.load();
  if (old == volume) return true;
  masterVolume_.store(volume);
  if (volume == 0) {
    lastElapsedMixMs.store(qvoSoundNow());
    qvoSoundStopOutput();
  } else if (old == 0) {
    qvoSoundStartOutput();
  }
  return PostCommand(QVO_SOUND_CMD_MASTER_VOLUME, 0);
}

bool qvoSoundMixer::SetChannelVolume(int32_t volume, int32_t channel) {
  if (volume < 0) volume = 0;
  if (volume > QVO_SOUND_UNITY) volume = QVO_SOUND_UNITY;
  if (qvoSoundChannel* c = Channel(channel)) c->apiVolume.store(int16_t(volume));
  const uintptr_t args[] = {Word(volume)};
  return PostCommand(QVO_SOUND_CMD_VOLUME, channel, args, 1);
}

bool qvoSoundMixer::SetChannelRate(int32_t rate, int32_t channel) {
  if (qvoSoundChannel* c = Channel(channel)) c->rate.store(rate);
  const uintptr_t args[] = {Word(rate)};
  return PostCommand(QVO_SOUND_CMD_RATE, channel, args, 1);
}

void qvoSoundMixer::SetDefaultRate(int32_t rate) {
  defaultRate_.store(rate);
  if (outputRate_ > 0) rateRatio_.store(0x100000 / outputRate_);
  // Idle as the API side sees it: not busy. Their step follows at their
  // next play.
  const int32_t limit = channelCount_ < QVO_SOUND_CHANNELS ? channelCount_ : QVO_SOUND_CHANNELS;
  for (int32_t i = 0; i < limit; ++i)
    if (channels_[i] && !IsChannelBusy(i)) channels_[i]->rate.store(rate);
}

// ---- the channels' events ------------------------------------------------------------------------

qvoSoundEndAnswer qvoSoundMixer::RaiseEndSample(qvoSoundChannel& channel, qvoSoundEndSampleEvent* event) {
  channel.endTicket = g_nextEndTicket.fetch_add(1);
  if (events_) return events_->endSample(channel, channel.endTicket, event);
  const int32_t result = channel.endSample(event, channel.endSampleUser);
  return {qvoSoundEndAnswer::ANSWERED, result, event->newData, event->newSampleCount};
}

void qvoSoundMixer::RaiseStopAudio(qvoSoundChannel& channel) {
  if (!channel.stopAudio) return;
  if (events_) {
    events_->stopAudio(channel);
    return;
  }
  qvoSoundStopAudioEvent event{channel.index, {0, 0, 0}};
  channel.stopAudio(&event, channel.stopAudioUser);
}

int32_t qvoSoundMixer::CallGenerator(qvoCallback generator, qvoSoundGenAudioEvent* event, void* userData) {
  // API calls the generator makes run at once, without the API lock. The
  // sound threads carry the mark for good; others only for the call.
  const bool marked = qvoStackThunkMode() == QVO_THUNK_DIRECT;
  if (!marked) qvoStackSetDirectCalls(true);
  const int32_t made = generator(event, userData);
  if (!marked) qvoStackSetDirectCalls(false);
  return made;
}
