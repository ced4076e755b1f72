// One mixer channel: rendering its samples (generated, copied at unit step
// or resampled), the end of its block, and its fades.
#include <cstring>

#include "host/devices/sound/sound_mixer.h"

namespace {

// Zeroes `count` values. A count of zero or below writes nothing, so callers may pass the rest of
// a block that is already full.
void Silence(int16_t* values, int32_t count) {
  if (count > 0) std::memset(values, 0, size_t(count) * sizeof(int16_t));
}

}  // namespace

// A new channel has no callbacks, unity volumes, the default rate and a null play position, so it
// has no sample until a play sets one up.
qvoSoundChannel::qvoSoundChannel(int32_t number)
    : endSample(nullptr),
      endSampleUser(nullptr),
      generate(nullptr),
      generateUser(nullptr),
      generateStereo(nullptr),
      generateStereoUser(nullptr),
      stopAudioUser(nullptr),
      stopAudio(nullptr),
      apiVolume(QVO_SOUND_UNITY),
      index(number),
      mixVolume(QVO_SOUND_UNITY),
      play{nullptr, nullptr, nullptr, 0, 0, 0, QVO_SOUND_UNITY, 0, 0},
      paused(0),
      userValue(0),
      rate(QVO_SOUND_DEFAULT_RATE),
      forever(0),
      fadeCounter(0),
      fadeIn(0),
      stopping(0),
      fadeSampleCounter(0),
      awaitingEnd(0),
      endTicket(0),
      awaitOvershoot(0),
      awaitedSamples(0) {}

// ---- commands -------------------------------------------------------------------------------

void qvoSoundChannel::BeginStop(int32_t fadeSteps) {
  // The stop flag is set even on a channel that is not playing, so the next Mix with no fade
  // running calls Stop for it. Only a playing channel starts a fade, which counts `fadeSteps`
  // steps down from full level.
  stopping = 1;
  if (!IsPlaying()) return;
  fadeIn = 0;
  fadeCounter = int16_t(fadeSteps);
  fadeSampleCounter = 0;
}

void qvoSoundChannel::BeginPause(int32_t fadeSteps) {
  // Pausing fades out like a stop, but when the fade ends Mix only stops rendering and keeps the
  // play position.
  paused.store(1);
  if (!IsPlaying()) return;
  fadeIn = 0;
  fadeCounter = int16_t(fadeSteps);
  fadeSampleCounter = 0;
}

void qvoSoundChannel::BeginResume(int32_t fadeSteps) {
  // Both flags are cleared first, so a stop or pause still fading is overtaken. The fade then
  // turns upward: the level rises from 0 towards full over `fadeSteps` steps.
  stopping = 0;
  paused.store(0);
  if (!IsPlaying()) return;
  fadeIn = 1;
  fadeCounter = int16_t(fadeSteps);
  fadeSampleCounter = 0;
}

// ---- a block ----------------------------------------------------------------------------------

bool qvoSoundChannel::Mix(qvoSoundMixer& mixer, int16_t* target, int32_t count, bool mix, bool stereo) {
  // While an end-sample answer is out, the channel writes nothing and returns false. A stop at
  // this point ends it at once, with no fade.
  if (awaitingEnd) {
    if (stopping) {
      stopping = 0;
      fadeCounter = 0;
      Stop(mixer);
      return false;
    }
    // An answer that never comes (its owner ended) does not hold the
    // channel for ever.
    awaitedSamples += count;
    // OutputRate samples are one second of output. After that, the channel goes on as if no end
    // callback were set, using the overshoot saved when the wait began.
    if (awaitedSamples >= mixer.OutputRate()) {
      awaitingEnd = 0;
      ContinueWithoutCallback(mixer, awaitOvershoot);
    }
    return false;
  }
  // With no fade running, a finished stop fade (or a stop with none) ends the channel here, and a
  // paused channel renders nothing.
  if (fadeCounter == 0) {
    if (stopping) {
      stopping = 0;
      Stop(mixer);
      return false;
    }
    if (paused.load()) return false;
    // Render returns true when the channel stopped inside the block. Clearing the stop flag keeps
    // the next Mix from calling Stop a second time.
    if (Render(mixer, target, count, mix, stereo)) stopping = 0;
    return true;
  }

  // A fading channel renders into a block of its own, so that the fade
  // touches only its samples, and is then added to the others.
  const int32_t values = count * (stereo ? 2 : 1);
  // This is the mixer's reusable fade buffer, sized for this block. It is null when it cannot be
  // had.
  int16_t* own = mixer.Scratch(values, &mixer.fadeScratch_, &mixer.fadeScratchCapacity_);
  if (!own) {
    fadeCounter = 0;  // no room for the fade: it ends at once
    if (Render(mixer, target, count, mix, stereo)) stopping = 0;
    return true;
  }
  // Rendering unmixed leaves only this channel in the buffer, so the fade scales nothing else.
  const bool stopped = Render(mixer, own, count, false, stereo);
  ApplyFade(own, values, stereo, mixer.FadeSteps());
  // A channel that ran out during its fade needs no more fading or stopping, because Stop has
  // already run.
  if (stopped) {
    fadeCounter = 0;
    stopping = 0;
  }
  // Mixing adds this channel's values and clamps each sum. Otherwise this channel's values replace
  // the target.
  if (mix) {
    for (int32_t i = 0; i < values; ++i) target[i] = qvoSoundClamp(target[i] + own[i]);
  } else {
    std::memcpy(target, own, size_t(values) * sizeof(int16_t));
  }
  return true;
}

// Each step lasts QVO_SOUND_FADE_STEP_SAMPLES frames at level/fadeSteps. Take fadeSteps 4 and a
// fade-out from fadeCounter 4: the counter drops at the first value, so values run at 3/4, 2/4 and
// 1/4 for a step each, and at the fourth drop the rest of the block is zeroed. A fade-in from 4
// runs 1/4, 2/4, 3/4, then leaves the rest at full level. fadeSampleCounter carries the position
// within a step across blocks.
void qvoSoundChannel::ApplyFade(int16_t* values, int32_t count, bool stereo, int32_t fadeSteps) {
  // A non-positive fadeSteps would divide by zero below, so the fade just ends.
  if (fadeSteps <= 0 || fadeCounter <= 0) {
    fadeCounter = 0;
    return;
  }
  // Stereo counts two values per frame, so a step lasts the same number of frames. Because
  // fadeSampleCounter is reset to 0 when a fade begins, steps change only between frames.
  const int32_t period = QVO_SOUND_FADE_STEP_SAMPLES * (stereo ? 2 : 1);
  int32_t level = fadeIn ? fadeSteps - fadeCounter : fadeCounter;
  for (int32_t i = 0; i < count; ++i) {
    if (fadeSampleCounter % period == 0) {
      if (--fadeCounter <= 0) {
        fadeCounter = 0;
        // A finished fade-out leaves nothing audible in the rest of the block. A finished fade-in
        // leaves those values as rendered.
        if (!fadeIn) Silence(values + i, count - i);
        return;
      }
      level = fadeIn ? fadeSteps - fadeCounter : fadeCounter;
    }
    values[i] = int16_t(values[i] * level / fadeSteps);
    ++fadeSampleCounter;
  }
}

// Stereo output is only ever generated. A plain sample is copied when its step is the unit step
// and resampled otherwise. Each path returns true only when the channel stopped in the block.
bool qvoSoundChannel::Render(qvoSoundMixer& mixer, int16_t* buffer, int32_t count, bool mix, bool stereo) {
  if (generate || stereo) return RenderGenerated(mixer, buffer, count, mix, stereo);
  if (play.step == QVO_SOUND_UNIT_STEP) return RenderUnitStep(mixer, buffer, count, mix);
  return RenderResampled(mixer, buffer, count, mix);
}

bool qvoSoundChannel::RenderGenerated(qvoSoundMixer& mixer, int16_t* buffer, int32_t count, bool mix,
                                      bool stereo) {
  const qvoCallback generator = stereo ? generateStereo : generate;
  void* const userData = stereo ? generateStereoUser : generateUser;
  const int32_t width = stereo ? 2 : 1;
  int32_t remaining = count;
  int16_t* position = buffer;
  // A pass that makes nothing but reports an end is allowed once, so the end's outcome can give
  // the next pass something. A second such pass in a row ends the block.
  int idlePasses = 0;
  while (remaining > 0) {
    qvoSoundGenAudioEvent event{};
    event.channel = index;
    event.target = position;
    event.sampleCount = remaining;
    event.mix = mix ? 1 : 0;
    event.sourceStart = play.current;
    event.sourceSampleCount = int32_t(play.end - play.current);
    event.stereo = stereo ? 1 : 0;
    // Without a generator for the requested width, each pass makes 0 and the block ends silent.
    int32_t made = generator ? mixer.CallGenerator(generator, &event, userData) : 0;
    // A generator never moves the block past what it was asked for.
    if (made < 0) made = 0;
    if (made > remaining) made = remaining;
    remaining -= made;
    // `position` counts values, so a stereo pass of `made` frames moves it by 2 × made.
    position += made * width;
    // The generator sets endSample to run the end of the sample. WAIT and STOP both leave the rest
    // silent when not mixing, but only STOP reports the channel stopped.
    if (event.endSample) {
      const EndStep step = OnSampleEnd(mixer);
      if (step != CONTINUE) {
        if (!mix) Silence(position, remaining * width);
        return step == STOP;
      }
    }
    // A generator with nothing to give ends the block rather than spin.
    if (made == 0 && (!event.endSample || ++idlePasses >= 2)) {
      if (!mix) Silence(position, remaining * width);
      return false;
    }
    if (made > 0) idlePasses = 0;
  }
  return false;
}

bool qvoSoundChannel::RenderUnitStep(qvoSoundMixer& mixer, int16_t* buffer, int32_t count, bool mix) {
  int32_t remaining = count;
  int16_t* out = buffer;
  for (;;) {
    // `left` counts the samples still in the sample; `take` is the smaller of it and the room left
    // in the block.
    const int64_t left = play.end - play.current;
    const int32_t take = left < remaining ? int32_t(left) : remaining;
    if (take > 0) {
      const int16_t* source = play.current;
      const int32_t volume = play.volume;
      if (volume == 0) {
        if (!mix) Silence(out, take);
      } else if (mix) {
        // Volume 128 gives 1000 * 128 >> 8 = 500 for a source value of 1000, and each result
        // passes through qvoSoundClamp.
        for (int32_t i = 0; i < take; ++i) out[i] = qvoSoundClamp(out[i] + ((source[i] * volume) >> 8));
      } else {
        for (int32_t i = 0; i < take; ++i) out[i] = qvoSoundClamp((source[i] * volume) >> 8);
      }
      play.current += take;
      out += take;
      remaining -= take;
    }
    // The end is checked even when the block is now full, so a sample that ends exactly at the
    // block's end raises its end in this block. A CONTINUE has moved `current` back inside the
    // sample, so the next pass copies again.
    if (play.current >= play.end) {
      const EndStep step = OnSampleEnd(mixer);
      if (step != CONTINUE) {
        if (!mix) Silence(out, remaining);
        return step == STOP;
      }
    }
    if (remaining == 0) return false;
  }
}

bool qvoSoundChannel::RenderResampled(qvoSoundMixer& mixer, int16_t* buffer, int32_t count, bool mix) {
  int32_t remaining = count;
  int16_t* out = buffer;
  while (remaining > 0) {
    bool ended = false;
    // qvoSoundResample writes up to `remaining` values from `play`, sets `ended` when the source
    // runs out, and returns how many values it wrote.
    const int32_t made = qvoSoundResample(out, remaining, mix, &ended, &play);
    out += made;
    remaining -= made;
    if (!ended) {
      // With neither progress nor an end, the rest of the block is left as it is.
      if (made == 0) break;
      continue;
    }
    const EndStep step = OnSampleEnd(mixer);
    if (step != CONTINUE) {
      if (!mix) Silence(out, remaining);
      return step == STOP;
    }
  }
  return false;
}

// ---- the end of the block ------------------------------------------------------------------------

qvoSoundChannel::EndStep qvoSoundChannel::OnSampleEnd(qvoSoundMixer& mixer) {
  // A count of 1 becomes 0 here, so ContinueWithoutCallback stops a sample played once. A count of
  // 0 stays 0, and `forever` sets -1 back on every end.
  if (play.repeatsLeft != 0) --play.repeatsLeft;
  if (forever) play.repeatsLeft = -1;
  // Generators do not advance `current`, so it is set to the end. That makes the overshoot 0, and
  // a loop restarts exactly at loopStart.
  if (generate || generateStereo) play.current = play.end;
  // The resampler can step past the end. With `current` at end + 3 the overshoot is 3, and it is
  // carried into the next position.
  const int64_t past = play.current - play.end;
  const int32_t overshoot = past > 0 ? int32_t(past) : 0;
  if (!endSample) return ContinueWithoutCallback(mixer, overshoot);

  qvoSoundEndSampleEvent event{index, play.repeatsLeft, nullptr, 0};
  const qvoSoundEndAnswer answer = mixer.RaiseEndSample(*this, &event);
  switch (answer.kind) {
    case qvoSoundEndAnswer::NO_CALLBACK:
      return ContinueWithoutCallback(mixer, overshoot);
    // The answer will come later. Until it does, or a second of output passes, Mix renders
    // nothing; the overshoot is kept for the no-answer path.
    case qvoSoundEndAnswer::PENDING:
      awaitingEnd = 1;
      awaitOvershoot = overshoot;
      awaitedSamples = 0;
      return WAIT;
    case qvoSoundEndAnswer::ANSWERED:
      break;
  }
  return ContinueAfterAnswer(mixer, answer, overshoot);
}

// Continuing always lands inside the block, so that every pass makes
// progress: an overshoot longer than the loop wraps around it.
qvoSoundChannel::EndStep qvoSoundChannel::ContinueWithoutCallback(qvoSoundMixer& mixer, int32_t overshoot) {
  // When the repeats are used up, the channel ends. An empty or inverted loop would make no
  // progress, so it ends too.
  if (play.repeatsLeft == 0) return Stop(mixer);
  const int64_t length = play.end - play.loopStart;
  if (length <= 0) return Stop(mixer);
  // For a loop of 2 samples and an overshoot of 5, `current` lands at loopStart + 1.
  play.current = play.loopStart + overshoot % length;
  return CONTINUE;
}

qvoSoundChannel::EndStep qvoSoundChannel::ContinueAfterAnswer(qvoSoundMixer& mixer, const qvoSoundEndAnswer& answer,
                                                              int32_t overshoot) {
  // A zero result stops the channel. repeatsLeft is not consulted on this path, so an answering
  // callback can keep a sample going after its repeats.
  if (answer.result == 0) return Stop(mixer);
  if (answer.newData) {
    // New data that holds nothing would end the block with no progress.
    if (answer.newSampleCount <= 0) return Stop(mixer);
    // Both the loop start and the position move into the new data, offset by the overshoot. An
    // overshoot of 3 into 2 new samples starts at newData + 1, and later loops restart there.
    play.current = play.loopStart = answer.newData + overshoot % answer.newSampleCount;
    play.end = answer.newData + answer.newSampleCount;
    return CONTINUE;
  }
  if (play.end - play.loopStart <= 0) return Stop(mixer);
  // Without new data, the same sample restarts at its loop start and the overshoot is dropped.
  play.current = play.loopStart;
  return CONTINUE;
}

qvoSoundChannel::EndStep qvoSoundChannel::Stop(qvoSoundMixer& mixer) {
  // A null position leaves the channel without a sample, which the tests read as not playing.
  // Clearing awaitingEnd means no answer is awaited afterwards, and RaiseStopAudio reports the
  // stop.
  play.current = nullptr;
  play.carryFlag = 0;
  awaitingEnd = 0;
  mixer.RaiseStopAudio(*this);
  return STOP;
}
