// The mixer on its own: commands queued as the API queues them, blocks
// mixed as the output mixes them, and the samples compared exactly.
#include "host/devices/sound/sound_mixer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "host/devices/sound/test/sound_test_support.h"

namespace {

using sound_test::Samples;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The output rate of every fixture mixer; make() also sets the default channel rate to it, so
// channels play with the unit step unless a test sets another rate.
constexpr int32_t kRate = 44100;

// Callbacks the channels call directly in these tests.
struct CallbackLog {
  std::vector<int32_t> endRepeats;   // repeats left seen by each end-sample event
  std::vector<int32_t> stops;        // channels of stop-audio events
  int32_t endResult = 1;
  const int16_t* newData = nullptr;  // handed back once by the next end-sample event
  int32_t newCount = 0;
};
// The callbacks are registered with null user data (see setCallback), so they report through this
// global, which SetUp resets before each test.
CallbackLog g_log;

// Records the repeats left at each end. It hands back newData only at the first end after it is
// set, because it clears it. Its return value decides whether the channel continues: nonzero
// continues.
int32_t onEndSample(void* event, void*) {
  auto* e = static_cast<qvoSoundEndSampleEvent*>(event);
  g_log.endRepeats.push_back(e->repeatsLeft);
  if (g_log.newData) {
    e->newData = g_log.newData;
    e->newSampleCount = g_log.newCount;
    g_log.newData = nullptr;
  }
  return g_log.endResult;
}

int32_t onStopAudio(void* event, void*) {
  g_log.stops.push_back(static_cast<qvoSoundStopAudioEvent*>(event)->channel);
  return 0;
}

class MixerTest : public ::testing::Test {
 protected:
  // Without this reset, events and pending new data from an earlier test would show up in the next
  // one.
  void SetUp() override { g_log = CallbackLog{}; }

  // Tests that loop over cases call this again; the new mixer replaces and destroys the previous
  // one. The master volume 256 lets samples through unscaled, as the first volume case shows.
  void make(int32_t fadeSteps = QVO_SOUND_DEFAULT_FADE_STEPS, bool stereo = false, int32_t volumeScale = 100) {
    stereo_ = stereo;
    mixer_ = std::make_unique<qvoSoundMixer>(fadeSteps, volumeScale);
    mixer_->InitWithoutOutput(kRate, stereo);
    mixer_->SetDefaultRate(kRate);  // unit step unless a test sets another rate
    mixer_->SetMasterVolume(QVO_SOUND_UNITY);
  }

  // One block as the output asks for it: the commands, then the samples.
  Samples mix(int32_t frames) {
    // Prefilled with 0x5555, so an expected 0 shows that the mixer really wrote silence rather
    // than leaving the buffer alone. A stereo frame is two values.
    Samples out(size_t(frames) * (stereo_ ? 2 : 1), int16_t(0x5555));
    qvoSoundMixer::MixCallback(mixer_.get(), out.data(), frames);
    return out;
  }

  // The mixer plays the fixture's own copy, which lives as long as the test.
  void play(int32_t channel, const Samples& samples, int32_t repeats, int32_t loopFrom = 0) {
    // A deque never moves its existing elements on emplace_back, so the raw pointers the mixer
    // keeps into earlier copies stay valid.
    const Samples& kept = played_.emplace_back(samples);
    ASSERT_EQ(mixer_->Play(kept.data(), kept.data() + kept.size(), repeats, channel, kept.data() + loopFrom),
              channel);
  }

  void setCallback(uint32_t command, int32_t channel, qvoCallback function) {
    // Two argument words: the callback, then its user data of 0.
    const uintptr_t args[] = {reinterpret_cast<uintptr_t>(function), 0};
    ASSERT_TRUE(mixer_->PostCommand(command, channel, args, 2));
  }

  std::unique_ptr<qvoSoundMixer> mixer_;
  bool stereo_ = false;
  std::deque<Samples> played_;
};

// ---- unit step ------------------------------------------------------------------------------

TEST_F(MixerTest, OneChannelAtUnityIsCopiedThenSilence) {
  make();
  const Samples s = {1000, -2000, 32767, -32768, 5, -1, 0, 123};
  play(3, s, 1);
  EXPECT_THAT(mix(12), ElementsAre(1000, -2000, 32767, -32768, 5, -1, 0, 123, 0, 0, 0, 0));
  EXPECT_FALSE(mixer_->IsChannelBusy(3));
}

TEST_F(MixerTest, StereoOutputCarriesAMonoChannelOnBothSides) {
  make(QVO_SOUND_DEFAULT_FADE_STEPS, true);
  play(0, {300, -400, 7}, 1);
  EXPECT_THAT(mix(4), ElementsAre(300, 300, -400, -400, 7, 7, 0, 0));
}

TEST_F(MixerTest, TwoChannelsAreSummedAndClipped) {
  for (bool stereo : {false, true}) {
    make(QVO_SOUND_DEFAULT_FADE_STEPS, stereo);
    play(0, {20000, -20000, 100, 30000}, 1);
    play(5, {20000, -20000, 50, -30000}, 1);
    const Samples out = mix(4);
    const Samples mono = stereo ? sound_test::channelOf(out, 2, 0) : out;
    // Clipped sums: 20000 + 20000 saturates to 32767 and -40000 to -32768, while 30000 + -30000
    // cancels to 0.
    EXPECT_THAT(mono, ElementsAre(32767, -32768, 150, 0)) << "stereo " << stereo;
    if (stereo) {
      EXPECT_EQ(sound_test::channelOf(out, 2, 1), mono);
    }
  }
}

TEST_F(MixerTest, ChannelVolumeMasterVolumeAndScale) {
  struct Case {
    int32_t channelVolume, master, scale;
    int16_t in, out;
  };
  // Volumes act as factors over 256, and scaling rounds down: 1001 at half volume gives 500, but
  // -1001 gives -501. A channel volume above 256 plays as 256, a negative one as 0, and a scale of
  // 150 acts as 100.
  const Case cases[] = {
      {256, 256, 100, 1000, 1000}, {128, 256, 100, 1001, 500}, {256, 128, 100, 1001, 500},
      {128, 128, 100, 1001, 250},  {256, 256, 50, 1000, 500},  {128, 256, 100, -1001, -501},
      {0, 256, 100, 1000, 0},      {256, 0, 100, 1000, 0},     {300, 256, 100, 1000, 1000},
      {-5, 256, 100, 1000, 0},     {256, 256, 150, 1000, 1000},
  };
  for (const Case& c : cases) {
    make(QVO_SOUND_DEFAULT_FADE_STEPS, false, c.scale);
    ASSERT_TRUE(mixer_->SetChannelVolume(c.channelVolume, 2));
    mixer_->SetMasterVolume(c.master);
    play(2, {c.in}, 1);
    EXPECT_EQ(mix(1)[0], c.out) << "channel " << c.channelVolume << " master " << c.master << " scale " << c.scale;
  }
}

TEST_F(MixerTest, MixingZeroSamplesDoesNothing) {
  make();
  play(0, {1, 2, 3}, 1);
  Samples untouched = {77, 77};
  // Play is applied here, so the channel has started, yet a zero-count Mix must neither write the
  // buffer nor advance the channel.
  mixer_->ProcessCommands();
  mixer_->Mix(untouched.data(), 0);
  EXPECT_THAT(untouched, ElementsAre(77, 77));
  EXPECT_THAT(mix(3), ElementsAre(1, 2, 3)) << "the channel did not move";
}

// ---- rates --------------------------------------------------------------------------------------

// A ramp of 16 per source sample shows the step exactly: output k lies at
// k * step / 4096 source samples.
TEST_F(MixerTest, ResamplingUsesTheIntegerRateRatio) {
  struct Case {
    int32_t rate, step;
  };
  // The expected steps fall short of rate * 4096 / 44100, for example 1981 rather than 2048 at
  // 22050, because the mixer's rate ratio is an integer. An equal rate gives exactly 4096.
  for (const Case c : {Case{22050, 1981}, Case{11000, 988}, Case{8000, 718}, Case{44100, 4096}}) {
    make();
    ASSERT_TRUE(mixer_->SetChannelRate(c.rate, 1));
    Samples ramp(2000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(16 * i);
    play(1, ramp, 1);
    const Samples out = mix(400);
    for (int32_t k = 0; k < 400; ++k) {
      const int32_t position = k * c.step;
      // The integer part of the position picks the ramp value, and the fraction adds its top four
      // bits. For example, at step 1981 with k = 3, the position is 5943, giving 16 * 1 + (1847 >>
      // 8) = 23.
      ASSERT_EQ(out[size_t(k)], 16 * (position >> 12) + ((position & 0xFFF) >> 8)) << "rate " << c.rate << " k " << k;
    }
  }
}

TEST_F(MixerTest, AResampledToneSoundsAtTheRatioOfItsStep) {
  make();
  ASSERT_TRUE(mixer_->SetChannelRate(22050, 0));
  const Samples tone = sound_test::sine(22050, 440.0, 22050, 12000);
  play(0, tone, 1);
  const Samples out = mix(kRate / 2);
  // The one-second tone is played with step 1981 instead of 2048, so it comes out slower: 440 *
  // 1981 / 2048 is about 425.6 Hz.
  EXPECT_NEAR(sound_test::frequencyOf(out, kRate), 440.0 * 1981 / 2048, 0.2);
}

// After a loop the first values lie between the last sample of the pass and
// the first of the next; the final pass fades its last sample out.
TEST_F(MixerTest, ResamplerCarriesTheLastSampleAcrossALoop) {
  make();
  ASSERT_TRUE(mixer_->SetChannelRate(11000, 0));  // step 988
  // Two passes with a slope of 4096 per sample, so each output equals its position. The outputs
  // are k * 988 up to 7904. The tenth output lies 700 past 8192, giving 8192 - 8192 * 700 / 4096 =
  // 6792. After 4096 further positions, the second pass resumes at 556.
  play(0, {0, 4096, 8192}, 2);
  const Samples out = mix(24);
  EXPECT_THAT(Samples(out.begin(), out.begin() + 18),
              ElementsAre(0, 988, 1976, 2964, 3952, 4940, 5928, 6916, 7904,  // first pass
                          6792, 4816, 2840, 864,                              // from 8192 back to 0
                          556, 1544, 2532, 3520, 4508));                      // second pass
  // The second pass is still playing.
  EXPECT_TRUE(mixer_->IsChannelBusy(0));
  const Samples rest = mix(32);
  // The final pass ends by interpolating 8192 towards silence, then stops.
  EXPECT_EQ(rest.back(), 0);
  EXPECT_FALSE(mixer_->IsChannelBusy(0));
}

// ---- loops and the end of the block ------------------------------------------------------------

TEST_F(MixerTest, RepeatsReplayFromTheLoopStartThenStop) {
  make();
  setCallback(QVO_SOUND_CMD_STOP_AUDIO_CALLBACK, 4, onStopAudio);
  // Three passes in all: the whole block, then twice from index 2. Stop-audio fires when the last
  // pass ends.
  play(4, {10, 20, 30, 40, 50}, 3, 2);
  EXPECT_THAT(mix(14), ElementsAre(10, 20, 30, 40, 50, 30, 40, 50, 30, 40, 50, 0, 0, 0));
  EXPECT_THAT(g_log.stops, ElementsAre(4));
  mix(8);
  EXPECT_THAT(g_log.stops, ElementsAre(4)) << "stop-audio fires once";
}

TEST_F(MixerTest, RepeatCountZeroLoopsForEverAndReportsMinusOne) {
  make();
  setCallback(QVO_SOUND_CMD_END_SAMPLE_CALLBACK, 0, onEndSample);
  // A repeat count of 0 never runs out. Each of the four ends in 9 samples (after 3, 5, 7 and 9
  // samples) reports -1 and loops back to index 1.
  play(0, {1, 2, 3}, 0, 1);
  EXPECT_THAT(mix(9), ElementsAre(1, 2, 3, 2, 3, 2, 3, 2, 3));
  EXPECT_THAT(g_log.endRepeats, ElementsAre(-1, -1, -1, -1));
  EXPECT_TRUE(mixer_->IsChannelBusy(0));
}

TEST_F(MixerTest, EndSampleCallbackFiresOncePerEnd) {
  make();
  setCallback(QVO_SOUND_CMD_END_SAMPLE_CALLBACK, 2, onEndSample);
  setCallback(QVO_SOUND_CMD_STOP_AUDIO_CALLBACK, 2, onStopAudio);
  // A zero result stops the channel at its first end. The second block checks that neither event
  // fires again.
  g_log.endResult = 0;  // stop at the first end
  play(2, {5, 6, 7}, 1);
  EXPECT_THAT(mix(6), ElementsAre(5, 6, 7, 0, 0, 0));
  mix(6);
  EXPECT_THAT(g_log.endRepeats, ElementsAre(0));
  EXPECT_THAT(g_log.stops, ElementsAre(2));
  EXPECT_FALSE(mixer_->IsChannelBusy(2));
}

TEST_F(MixerTest, EndSampleCallbackCanContinueInNewData) {
  make();
  setCallback(QVO_SOUND_CMD_END_SAMPLE_CALLBACK, 0, onEndSample);
  const Samples next = {-1, -2};
  g_log.newData = next.data();
  g_log.newCount = 2;
  // The first end continues in the two new samples. The later ends get no new data and report 0
  // repeats left, but the nonzero result keeps looping over the new block.
  play(0, {5, 6, 7}, 1);
  // New data becomes the block and its loop start; without new data the
  // next end goes back to that loop start.
  EXPECT_THAT(mix(9), ElementsAre(5, 6, 7, -1, -2, -1, -2, -1, -2));
  EXPECT_THAT(g_log.endRepeats, ElementsAre(0, 0, 0, 0));
}

TEST_F(MixerTest, EmptyNewDataOrAnEmptyLoopEndsTheBlock) {
  make();
  setCallback(QVO_SOUND_CMD_END_SAMPLE_CALLBACK, 0, onEndSample);
  setCallback(QVO_SOUND_CMD_STOP_AUDIO_CALLBACK, 0, onStopAudio);
  const Samples next = {9};
  g_log.newData = next.data();
  // New data with a count of 0 stops the channel even though the repeat count is 0 and the
  // callback returns 1.
  g_log.newCount = 0;
  play(0, {5, 6}, 0);
  EXPECT_THAT(mix(4), ElementsAre(5, 6, 0, 0));
  EXPECT_THAT(g_log.stops, ElementsAre(0));
}

// ---- generators -------------------------------------------------------------------------------

int32_t generatesSevens(void* event, void*) {
  auto* e = static_cast<qvoSoundGenAudioEvent*>(event);
  const int32_t values = e->sampleCount * (e->stereo ? 2 : 1);
  // With mix set, the generator adds to what the block already holds; otherwise it writes over it.
  for (int32_t i = 0; i < values; ++i) e->target[i] = e->mix ? qvoSoundClamp(e->target[i] + 7) : 7;
  // Claims 100 more samples than requested; the output must still hold exactly the requested
  // count.
  return e->sampleCount + 100;  // claims more than it was asked for
}

int32_t generatesStereo(void* event, void*) {
  auto* e = static_cast<qvoSoundGenAudioEvent*>(event);
  EXPECT_EQ(e->stereo, 1);
  for (int32_t i = 0; i < e->sampleCount; ++i) {
    e->target[2 * i] = e->mix ? qvoSoundClamp(e->target[2 * i] + 32000) : 32000;
    e->target[2 * i + 1] = e->mix ? qvoSoundClamp(e->target[2 * i + 1] - 1000) : -1000;
  }
  return e->sampleCount;
}

TEST_F(MixerTest, MonoGeneratorFillsTheBlockAndCannotOverrunIt) {
  make();
  const Samples unused = {0, 0, 0, 0};
  setCallback(QVO_SOUND_CMD_GENERATOR, 1, generatesSevens);
  // The sample data only starts the channel; the generator supplies what it plays.
  play(1, unused, 0);
  EXPECT_THAT(mix(5), ElementsAre(7, 7, 7, 7, 7));
  EXPECT_THAT(mix(3), ElementsAre(7, 7, 7));
}

TEST_F(MixerTest, StereoGeneratorGetsPairsAndMonoChannelsAreAddedToBothSides) {
  make(QVO_SOUND_DEFAULT_FADE_STEPS, true);
  const Samples unused = {0, 0};
  setCallback(QVO_SOUND_CMD_STEREO_GENERATOR, 0, generatesStereo);
  play(0, unused, 0);
  play(1, {1000, 2000}, 1);
  // Frame 0 is 32000 + 1000, clipped to 32767, and -1000 + 1000 = 0. Frame 1 is clipped to 32767
  // and -1000 + 2000 = 1000. In frame 2 the mono channel has ended, leaving the generator alone.
  EXPECT_THAT(mix(3), ElementsAre(32767, 0, 32767, 1000, 32000, -1000));
}

// ---- fades ----------------------------------------------------------------------------------------

TEST(FadeSteps, FromTheSetting) {
  struct Case {
    bool present;
    int32_t value, steps;
  };
  // The value is divided by 20 after clamping to 0-2500: 39 gives 1, 9999 gives 125 and -20 gives
  // 0. An absent setting gives 15.
  for (const Case c : {Case{false, 0, 15}, Case{true, 300, 15}, Case{true, 10, 0}, Case{true, 39, 1},
                       Case{true, 2500, 125}, Case{true, 9999, 125}, Case{true, -20, 0}}) {
    EXPECT_EQ(qvoSoundFadeSteps(c.present, c.value), c.steps) << c.value;
  }
}

Samples constant(size_t count, int16_t value) { return Samples(count, value); }

TEST_F(MixerTest, WithoutFadeStepsAStopActsAtTheNextBlock) {
  // A value of 10 gives 0 fade steps.
  make(qvoSoundFadeSteps(true, 10));
  setCallback(QVO_SOUND_CMD_STOP_AUDIO_CALLBACK, 0, onStopAudio);
  const Samples s = constant(1000, 1000);
  play(0, s, 1);
  EXPECT_EQ(mix(10), constant(10, 1000));
  ASSERT_TRUE(mixer_->PostCommand(QVO_SOUND_CMD_STOP, 0));
  EXPECT_EQ(mix(10), constant(10, 0));
  EXPECT_THAT(g_log.stops, ElementsAre(0));
  EXPECT_FALSE(mixer_->IsChannelBusy(0));
}

// Levels run steps-1 .. 1, 20 samples each, then silence.
Samples fadedOut(int32_t steps, int16_t value, size_t count) {
  Samples out(count, 0);
  for (size_t j = 0; j < count && j < size_t(steps - 1) * 20; ++j)
    out[j] = int16_t(value * (steps - 1 - int32_t(j / 20)) / steps);
  return out;
}

TEST_F(MixerTest, StopFadesOutOverTheSettingsSteps) {
  for (int32_t steps : {qvoSoundFadeSteps(false, 0), qvoSoundFadeSteps(true, 2500)}) {
    make(steps);
    g_log.stops.clear();
    setCallback(QVO_SOUND_CMD_STOP_AUDIO_CALLBACK, 0, onStopAudio);
    const Samples s = constant(10000, 10000);
    play(0, s, 1);
    mix(10);
    ASSERT_TRUE(mixer_->PostCommand(QVO_SOUND_CMD_STOP, 0));
    // Covers the whole fade plus 40 samples of silence.
    const size_t length = size_t(steps) * 20 + 40;
    EXPECT_EQ(mix(int32_t(length)), fadedOut(steps, 10000, length)) << steps << " steps";
    // The channel is already silent, but its stop completes only at the start of the next block.
    EXPECT_TRUE(g_log.stops.empty()) << "the stop completes at the next block";
    EXPECT_EQ(mix(4), constant(4, 0));
    EXPECT_THAT(g_log.stops, ElementsAre(0));
  }
}

TEST_F(MixerTest, AFadingChannelIsFadedApartFromTheOthers) {
  make();
  const Samples loud = constant(1000, 10000);
  const Samples steady = constant(1000, 100);
  play(0, loud, 1);
  play(1, steady, 1);
  // Starts the channel before the stop is queued.
  mix(1);
  ASSERT_TRUE(mixer_->PostCommand(QVO_SOUND_CMD_STOP, 0));
  const Samples out = mix(300);
  Samples expected = fadedOut(15, 10000, 300);
  // Channel 1's 100 is added at full level, since only channel 0 fades.
  for (int16_t& v : expected) v = int16_t(v + 100);
  EXPECT_EQ(out, expected);
}

TEST_F(MixerTest, PauseKeepsThePositionAndResumeFadesBackIn) {
  make();
  Samples ramp(4000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(i);
  play(0, ramp, 1);
  mix(100);
  ASSERT_TRUE(mixer_->PostCommand(QVO_SOUND_CMD_PAUSE, 0));
  // The 300 samples rendered here, together with the 100 already played, leave the channel paused
  // at position 400.
  mix(300);  // fades out over 280 samples, moving on meanwhile
  EXPECT_EQ(mix(50), constant(50, 0)) << "paused";
  EXPECT_TRUE(mixer_->IsChannelBusy(0)) << "a paused channel stays busy";
  EXPECT_EQ(mixer_->Channel(0)->paused.load(), 1);
  ASSERT_TRUE(mixer_->PostCommand(QVO_SOUND_CMD_RESUME, 0));
  const Samples out = mix(300);
  // Paused at 400 (100 played, 300 rendered while fading): fading in from 1/15.
  for (int32_t j = 0; j < 300; ++j) {
    const int32_t source = 400 + j;
    // The fade-in level rises by one fifteenth every 20 samples. For example, at j = 0 the value
    // is 400 * 1 / 15 = 26. From j = 280 on, samples play at full level.
    const int32_t expected = j < 280 ? source * (1 + j / 20) / 15 : source;
    ASSERT_EQ(out[size_t(j)], expected) << j;
  }
}

// ---- helpers ---------------------------------------------------------------------------------------

TEST(SoundDivision, BitByBitQuotient) {
  struct Case {
    uint32_t divisor;
    uint64_t dividend;
    uint32_t quotient;
  };
  // The quotient truncates: 44100 << 16 over 11000 is 262739.78, giving 262739. Only the low 32
  // bits are kept, so 0x300000000 / 2 = 0x180000000 gives 0x80000000.
  for (const Case c : {Case{0, 12345, 0xFFFFFFFFu}, Case{11000, uint64_t{44100} << 16, 262739},
                       Case{3, 10, 3}, Case{1, 0xFFFFFFFFull, 0xFFFFFFFFu}, Case{11000, uint64_t{11000} << 16, 65536},
                       Case{2, 0x300000000ull, 0x80000000u}}) {
    EXPECT_EQ(qvoSoundDiv64By32(c.divisor, c.dividend), c.quotient) << c.divisor << " " << c.dividend;
  }
}

}  // namespace
