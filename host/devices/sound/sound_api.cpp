// The sound functions of the API record: argument checks, the property
// tables and the errors of device SOUND. Every change of what a channel
// plays is queued for the mixer; a command that finds no room in the ring
// is reported as a failure.
#include <climits>
#include <cstdarg>

#include "host/core/config/config.h"
#include "host/core/error/error.h"
#include "host/core/system/subsystems.h"
#include "host/devices/sound/sound.h"
#include "host/devices/sound/sound_device.h"

namespace {

// The mixer while the Sound subsystem runs; without it every function
// fails at once and records nothing.
qvoSoundMixer* activeMixer() { return qvoSubsystemIsActive(QVO_SUBSYSTEM_SOUND) ? qvoSoundGetMixer() : nullptr; }

// Forwards the printf-style arguments to qvoErrorRecordV under device SOUND; the format attribute
// lets the compiler check each detail string.
__attribute__((format(printf, 3, 4))) void fail(int32_t code, int32_t severity, const char* detail, ...) {
  va_list args;
  va_start(args, detail);
  qvoErrorRecordV(QVO_DEVICE_SOUND, code, severity, detail, args);
  va_end(args);
}

bool checkChannel(const qvoSoundMixer& mixer, int32_t channel) {
  // Valid channels are 0 through ChannelCount()-1; for 8 channels, channel 9 records "Invalid
  // channel: 9 (num channels=8)".
  if (channel >= 0 && channel < mixer.ChannelCount()) return true;
  fail(QVO_SOUND_ERR_PARAM, QVO_SEVERITY_CALLER, "Invalid channel: %d (num channels=%d)", channel,
       mixer.ChannelCount());
  return false;
}

// A command that the mixer would never have seen.
int32_t ringFull() {
  // Returns 1 so callers can pass the failure straight back to the game.
  fail(QVO_SOUND_ERR_TOO_MANY, QVO_SEVERITY_FAILURE, "Sound command ring full");
  return 1;
}

// Maps a PostCommand result to the API's 0 for success or 1 for failure, recording the ring error
// on failure.
int32_t posted(bool queued) { return queued ? 0 : ringFull(); }

void enumOutOfRange() { fail(QVO_SOUND_ERR_PARAM, QVO_SEVERITY_FAILURE, "enum out of range"); }

// Callback words of a command that sets or clears a channel's callback.
bool postCallback(qvoSoundMixer& mixer, uint32_t command, int32_t channel, qvoCallback function, void* userData) {
  // The function and the user data as two words. The unregister path sends a null pair to clear
  // the channel's callback.
  const uintptr_t args[] = {reinterpret_cast<uintptr_t>(function), reinterpret_cast<uintptr_t>(userData)};
  return mixer.PostCommand(command, channel, args, 2);
}

int32_t clampRate(int64_t rate) {
  // For example, 3000000000 from an int64 pitch product is capped at QVO_SOUND_MAX_RATE.
  if (rate > QVO_SOUND_MAX_RATE) return QVO_SOUND_MAX_RATE;
  if (rate < INT32_MIN) return INT32_MIN;
  return int32_t(rate);
}

}  // namespace

// ---- the mixer's properties ---------------------------------------------------------------

int32_t qvoSoundGetInt(int32_t property) {
  qvoSoundMixer* mixer = activeMixer();
  if (!mixer) {
    // The unavailable error is recorded only when the subsystem is off. With no mixer, the channel
    // count and availability read 0 and every other property reads -1.
    if (!qvoSubsystemIsActive(QVO_SUBSYSTEM_SOUND)) fail(QVO_SOUND_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, nullptr);
    return property == QVO_SOUND_PROP_CHANNEL_COUNT || property == QVO_SOUND_PROP_AVAILABLE ? 0 : -1;
  }
  switch (property) {
    case QVO_SOUND_PROP_MASTER_VOLUME: return mixer->MasterVolume();
    case QVO_SOUND_PROP_OUTPUT_RATE: return mixer->OutputRate();
    case QVO_SOUND_PROP_DEFAULT_RATE: return mixer->GetDefaultRate();
    case QVO_SOUND_PROP_CHANNEL_COUNT: return mixer->ChannelCount();
    case QVO_SOUND_PROP_USED_CHANNELS: {
      // Marks every bit at or above ChannelCount as used. With 8 channels, (1<<8)-1 is 0xFF and
      // its complement 0xFFFFFF00 is ORed with the busy mask.
      const uint32_t absent = ~((uint32_t{1} << mixer->ChannelCount()) - 1);
      return int32_t(mixer->BusyMask() | absent);
    }
    case QVO_SOUND_PROP_AVAILABLE: return 1;
    case QVO_SOUND_PROP_VOLUME_DEFAULT: {
      // Reads the setting inside qvoErrorSuspendScope, using QVO_SOUND_UNITY when SoundVolDefault
      // gives no value.
      qvoErrorSuspendScope internal;
      return qvoSettingGetIntDefault("SoundVolDefault", QVO_SOUND_UNITY);
    }
    case QVO_SOUND_PROP_STEREO: return mixer->StereoOutput() ? 1 : 0;
    default:
      enumOutOfRange();
      return -1;
  }
}

int32_t qvoSoundSetInt(int32_t property, int32_t value) {
  qvoSoundMixer* mixer = activeMixer();
  // Without a mixer, the setter fails without recording an error.
  if (!mixer) return 1;
  switch (property) {
    case QVO_SOUND_PROP_MASTER_VOLUME:
      // Clamps to 0 through QVO_SOUND_UNITY before queuing, so -5 becomes 0.
      if (value < 0) value = 0;
      if (value > QVO_SOUND_UNITY) value = QVO_SOUND_UNITY;
      return posted(mixer->SetMasterVolume(value));
    case QVO_SOUND_PROP_DEFAULT_RATE:
      // Only an upper bound is checked. The new rate is set at once rather than queued, so it
      // cannot hit a full ring.
      if (value > QVO_SOUND_MAX_RATE) {
        fail(QVO_SOUND_ERR_PARAM, QVO_SEVERITY_FAILURE, "Frequency %d is too large", value);
        return 1;
      }
      mixer->SetDefaultRate(value);
      return 0;
    case QVO_SOUND_PROP_OUTPUT_RATE:
    case QVO_SOUND_PROP_CHANNEL_COUNT:
    case QVO_SOUND_PROP_USED_CHANNELS:
    case QVO_SOUND_PROP_AVAILABLE:
    case QVO_SOUND_PROP_VOLUME_DEFAULT:
    case QVO_SOUND_PROP_STEREO:
      // Properties the API can read but not set.
      fail(QVO_SOUND_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);  // read only
      return 1;
    default:
      enumOutOfRange();
      return 1;
  }
}

int32_t qvoSoundGetFreeChannel() {
  qvoSoundMixer* mixer = activeMixer();
  if (!mixer) return -1;
  // Scans at most QVO_SOUND_CHANNELS channels and returns the lowest one not busy, or -1 when
  // every one scanned is busy.
  const int32_t limit = mixer->ChannelCount() < QVO_SOUND_CHANNELS ? mixer->ChannelCount() : QVO_SOUND_CHANNELS;
  const uint32_t busy = mixer->BusyMask();
  for (int32_t channel = 0; channel < limit; ++channel)
    if (!((busy >> channel) & 1)) return channel;
  return -1;
}

void qvoSoundStopAllChannels() {
  // The channel argument of a command for all channels is 0.
  if (qvoSoundMixer* mixer = activeMixer()) posted(mixer->PostCommand(QVO_SOUND_CMD_STOP_ALL, 0));
}

void qvoSoundPauseAllChannels() {
  if (qvoSoundMixer* mixer = activeMixer()) posted(mixer->PostCommand(QVO_SOUND_CMD_PAUSE_ALL, 0));
}

void qvoSoundResumeAllChannels() {
  if (qvoSoundMixer* mixer = activeMixer()) posted(mixer->PostCommand(QVO_SOUND_CMD_RESUME_ALL, 0));
}

// ---- channels ---------------------------------------------------------------------------------

int32_t qvoSoundChannelPlay(int32_t channel, const int16_t* samples, int32_t sampleCount, int32_t repeatCount,
                            int32_t loopFrom) {
  qvoSoundMixer* mixer = activeMixer();
  if (!mixer || !checkChannel(*mixer, channel)) return 1;
  // The checks run in order: mixer, channel, samples, then loop start; the first failure ends the
  // call.
  if (!samples || sampleCount <= 0) {
    fail(QVO_SOUND_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  // The loop start must lie in the block: the mixer reads from it.
  if (loopFrom < 0 || loopFrom >= sampleCount) {
    // With sampleCount 100, a loopFrom of 99 is accepted and 100 is refused.
    fail(QVO_SOUND_ERR_PARAM, QVO_SEVERITY_CALLER, "Invalid loop start: %d (sample count=%d)", loopFrom,
         sampleCount);
    return 1;
  }
  // Output is started before Play, because the header states that output runs from the first play.
  qvoSoundStartOutput();
  // Play receives the block as begin and end pointers, plus a pointer to the loop start; -1 means
  // the mixer refused.
  if (mixer->Play(samples, samples + sampleCount, repeatCount, channel, samples + loopFrom) == -1) {
    fail(QVO_SOUND_ERR_PARAM, QVO_SEVERITY_FAILURE, "Mixer Error: Play Sample didn't work correctly");
    return 1;
  }
  return 0;
}

namespace {

// Shared by the stop, pause and resume calls: it checks the channel, then queues the command.
int32_t channelCommand(int32_t channel, uint32_t command) {
  qvoSoundMixer* mixer = activeMixer();
  if (!mixer || !checkChannel(*mixer, channel)) return 1;
  return posted(mixer->PostCommand(command, channel));
}

}  // namespace

int32_t qvoSoundChannelStop(int32_t channel) { return channelCommand(channel, QVO_SOUND_CMD_STOP); }
int32_t qvoSoundChannelPause(int32_t channel) { return channelCommand(channel, QVO_SOUND_CMD_PAUSE); }
int32_t qvoSoundChannelResume(int32_t channel) { return channelCommand(channel, QVO_SOUND_CMD_RESUME); }

int32_t qvoSoundChannelRegister(int32_t channel, int32_t callbackId, qvoCallback function, void* userData) {
  qvoSoundMixer* mixer = activeMixer();
  if (!mixer) return 1;
  // A null function is refused before the channel is checked.
  if (!function) {
    fail(QVO_SOUND_ERR_PARAM, QVO_SEVERITY_CALLER, "Null fn pointer.");
    return 1;
  }
  if (!checkChannel(*mixer, channel)) return 1;
  switch (callbackId) {
    case QVO_SOUND_CALLBACK_END_SAMPLE:
    case QVO_SOUND_CALLBACK_STOP_AUDIO: {
      // The event registration is made first. If the ring is full it is undone, so the event table
      // and the mixer agree.
      if (qvoSoundEventRegister(channel, callbackId, function, userData) != 0) return 1;
      const uint32_t command = callbackId == QVO_SOUND_CALLBACK_END_SAMPLE ? QVO_SOUND_CMD_END_SAMPLE_CALLBACK
                                                                           : QVO_SOUND_CMD_STOP_AUDIO_CALLBACK;
      if (postCallback(*mixer, command, channel, function, userData)) return 0;
      qvoSoundEventUnRegister(channel, callbackId);
      return ringFull();
    }
    case QVO_SOUND_CALLBACK_GENERATE_AUDIO:
      // Remembered so that a later stereo registration, and the unregister path, can see that a
      // mono generator exists.
      mixer->lastMonoGenerator.store(function);
      return posted(postCallback(*mixer, QVO_SOUND_CMD_GENERATOR, channel, function, userData));
    case QVO_SOUND_CALLBACK_GENERATE_STEREO_AUDIO:
      // Stereo generation builds on a mono generator registered before.
      if (!mixer->lastMonoGenerator.load()) return 0;
      // Remembered so that unregistering the mono generator leaves it in place while this stereo
      // one builds on it.
      mixer->lastStereoGenerator.store(function);
      return posted(postCallback(*mixer, QVO_SOUND_CMD_STEREO_GENERATOR, channel, function, userData));
    default:
      enumOutOfRange();
      return 1;
  }
}

int32_t qvoSoundChannelUnRegister(int32_t channel, int32_t callbackId) {
  qvoSoundMixer* mixer = activeMixer();
  if (!mixer) return 1;
  // Channel -1 ignores callbackId. It clears the end-sample and stop-audio callbacks of every
  // channel and queues one CLEAR_CALLBACKS command, leaving both remembered generators as they
  // are.
  if (channel == -1) {
    qvoSoundEventUnRegister(-1, QVO_SOUND_CALLBACK_END_SAMPLE);
    qvoSoundEventUnRegister(-1, QVO_SOUND_CALLBACK_STOP_AUDIO);
    return posted(mixer->PostCommand(QVO_SOUND_CMD_CLEAR_CALLBACKS, 0));
  }
  if (!checkChannel(*mixer, channel)) return 1;
  // The valid ids run from -1 to the stereo generator's id.
  if (callbackId < -1 || callbackId > QVO_SOUND_CALLBACK_GENERATE_STEREO_AUDIO) {
    fail(QVO_SOUND_ERR_PARAM, QVO_SEVERITY_CALLER, "Invalid callback ID");
    return 1;
  }
  // An id of -1 walks every id from END_SAMPLE to STOP_AUDIO, including the mono generator between
  // them.
  const int32_t first = callbackId == -1 ? QVO_SOUND_CALLBACK_END_SAMPLE : callbackId;
  const int32_t last = callbackId == -1 ? QVO_SOUND_CALLBACK_STOP_AUDIO : callbackId;
  // Each command is still tried after one fails; a full ring is reported once, at the end.
  bool queued = true;
  for (int32_t id = first; id <= last; ++id) {
    switch (id) {
      case QVO_SOUND_CALLBACK_END_SAMPLE:
        qvoSoundEventUnRegister(channel, id);
        queued &= postCallback(*mixer, QVO_SOUND_CMD_END_SAMPLE_CALLBACK, channel, nullptr, nullptr);
        break;
      case QVO_SOUND_CALLBACK_GENERATE_AUDIO:
        // The mono generator stays while a stereo one builds on it.
        if (mixer->lastStereoGenerator.load()) break;
        mixer->lastMonoGenerator.store(nullptr);
        queued &= postCallback(*mixer, QVO_SOUND_CMD_GENERATOR, channel, nullptr, nullptr);
        break;
      case QVO_SOUND_CALLBACK_STOP_AUDIO:
        qvoSoundEventUnRegister(channel, id);
        queued &= postCallback(*mixer, QVO_SOUND_CMD_STOP_AUDIO_CALLBACK, channel, nullptr, nullptr);
        break;
      case QVO_SOUND_CALLBACK_GENERATE_STEREO_AUDIO:
        mixer->lastStereoGenerator.store(nullptr);
        queued &= postCallback(*mixer, QVO_SOUND_CMD_STEREO_GENERATOR, channel, nullptr, nullptr);
        break;
    }
  }
  return posted(queued);
}

int32_t qvoSoundChannelGetInt(int32_t channel, int32_t property) {
  qvoSoundMixer* mixer = activeMixer();
  if (!mixer || !checkChannel(*mixer, channel)) return -1;
  const qvoSoundChannel& c = *mixer->Channel(channel);
  switch (property) {
    case QVO_SOUND_CHANNEL_PROP_PITCH:
      // Gives the rate as a pitch in the setter's 16.16 units, from the channel rate shifted left
      // 16 bits and the default rate.
      return int32_t(qvoSoundDiv64By32(uint32_t(mixer->GetDefaultRate()), uint64_t(uint32_t(c.rate.load())) << 16));
    case QVO_SOUND_CHANNEL_PROP_RATE: return c.rate.load();
    case QVO_SOUND_CHANNEL_PROP_USER: return c.userValue.load();
    case QVO_SOUND_CHANNEL_PROP_VOLUME: return c.apiVolume.load();
    case QVO_SOUND_CHANNEL_PROP_PLAYING: return mixer->IsChannelBusy(channel) ? 1 : 0;
    // Only a stored value of exactly 1 counts as paused.
    case QVO_SOUND_CHANNEL_PROP_PAUSED: return c.paused.load() == 1 ? 1 : 0;
    default:
      fail(QVO_SOUND_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
      return -1;
  }
}

int32_t qvoSoundChannelSetInt(int32_t channel, int32_t property, int32_t value) {
  qvoSoundMixer* mixer = activeMixer();
  if (!mixer || !checkChannel(*mixer, channel)) return 1;
  qvoSoundChannel& c = *mixer->Channel(channel);
  switch (property) {
    case QVO_SOUND_CHANNEL_PROP_PITCH: {
      // Value 0x10000 means the default rate: with a default of 22050, 22050*256/256 gives 22050,
      // and value 0x8000 gives 22050*128/256, which is 11025.
      const int64_t rate = int64_t(mixer->GetDefaultRate()) * (value >> 8) / 256;
      return posted(mixer->SetChannelRate(clampRate(rate), channel));
    }
    case QVO_SOUND_CHANNEL_PROP_RATE:
      return posted(mixer->SetChannelRate(clampRate(value), channel));
    case QVO_SOUND_CHANNEL_PROP_USER:
      // The user value is stored directly, without a command, so it cannot fail.
      c.userValue.store(value);
      return 0;
    case QVO_SOUND_CHANNEL_PROP_VOLUME:
      // An unchanged volume queues nothing. A new one above QVO_SOUND_UNITY is capped there; any
      // other value is passed on unchanged.
      if (value == c.apiVolume.load()) return 0;
      return posted(mixer->SetChannelVolume(value > QVO_SOUND_UNITY ? QVO_SOUND_UNITY : value, channel));
    default:
      fail(QVO_SOUND_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
      return 1;
  }
}
