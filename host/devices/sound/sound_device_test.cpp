// The sound device through its API, on a platform that the test pulls: the
// property tables and errors, output switching, elapsed-time mixing with a
// clock the test moves, channel events through the callback registry, and a
// full command ring.
#include "host/devices/sound/sound_device.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <thread>
#include <vector>

#include "host/boot/subsystem_start.h"
#include "host/core/callbacks/callbacks.h"
#include "host/core/callbacks/test/callbacks_test_fixture.h"
#include "host/core/config/config.h"
#include "host/core/device/thread_state.h"
#include "host/devices/sound/sound.h"
#include "host/devices/sound/sound_output.h"
#include "host/devices/sound/test/sound_test_support.h"
#include "host/devices/sound/test/sound_access.h"
#include "host/devices/sound/test/sound_mixer_access.h"

namespace {

using callbacks_test::DeviceError;
using callbacks_test::hostCall;
using callbacks_test::takeDeviceError;
using sound_test::FakePlatform;
using sound_test::ManualClock;
using sound_test::Samples;
using ::testing::ElementsAre;

using sound_test::fake;

// The left side of stereo frames.
Samples channelOf(const Samples& frames) { return sound_test::channelOf(frames, 2, 0); }

// Every check reads the sound device's recorded error through takeDeviceError. kNoError is what a
// call that recorded nothing leaves.
DeviceError soundError() { return takeDeviceError(QVO_DEVICE_SOUND); }
const DeviceError kNoError{QVO_ERR_NONE, 0, ""};

// Events the game's callbacks saw, on which thread.
struct EventLog {
  // The channel of each stop event, in order.
  std::vector<int32_t> stops;
  // The repeatsLeft of each end event, in order.
  std::vector<int32_t> endRepeats;
  // The thread each callback ran on, stop and end events alike, in call order.
  std::vector<qvoThreadRecord*> threads;
  // What onEnd answers with. A null newData restarts the sample at its loop start instead of
  // switching data.
  const int16_t* newData = nullptr;
  int32_t newCount = 0;
  // Any non-zero result keeps the channel going; 0 stops it.
  int32_t endResult = 1;
};
// This is global because the callbacks are plain functions. SetUp resets it for each test.
EventLog g_events;

int32_t onStop(void* event, void*) {
  g_events.stops.push_back(static_cast<qvoSoundStopAudioEvent*>(event)->channel);
  g_events.threads.push_back(qvoThreadGetCurrent());
  return 0;
}

// onEnd writes its answer into the event, where the mixer reads it after the call.
int32_t onEnd(void* event, void*) {
  auto* e = static_cast<qvoSoundEndSampleEvent*>(event);
  g_events.endRepeats.push_back(e->repeatsLeft);
  g_events.threads.push_back(qvoThreadGetCurrent());
  e->newData = g_events.newData;
  e->newSampleCount = g_events.newCount;
  return g_events.endResult;
}

// These make nothing; only their addresses matter, to tell the two registrations apart.
int32_t generator(void*, void*) { return 0; }
int32_t otherGenerator(void*, void*) { return 0; }

class SoundDeviceTest : public callbacks_test::HostTest {
 protected:
  // The fake platform and the manual clock go in before any test starts the subsystem, so the
  // device opens the fake and reads only the test's time.
  void SetUp() override {
    HostTest::SetUp();
    g_events = EventLog{};
    fake().reset();
    qvoSoundTestAccess::SetPlatform(fake().table());
    ManualClock::reset();
    qvoSoundTestAccess::SetClock(ManualClock::read);
  }

  void TearDown() override {
    // Both are cleared after the fixture's own teardown, so neither this test's fake nor its clock
    // reaches the next test.
    HostTest::TearDown();
    qvoSoundTestAccess::SetPlatform(nullptr);
    qvoSoundTestAccess::SetClock(nullptr);
  }

  void startSound(std::initializer_list<std::pair<const char*, const char*>> settings = {}) {
    // Settings go into the config before init, because init reads them.
    for (const auto& [name, value] : settings) qvoConfigSetString("qvo", name, value);
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_SOUND), 0);
    ASSERT_TRUE(qvoSubsystemIsActive(QVO_SUBSYSTEM_SOUND));
    ASSERT_NE(qvoSoundGetMixer(), nullptr);
  }

  // The API as a thunk calls it: with the API lock.
  template <typename Body>
  auto api(Body body) {
    return hostCall(body);
  }

  int32_t play(int32_t channel, const Samples& samples, int32_t repeats, int32_t loopFrom = 0) {
    // The channel keeps a pointer into the samples after the call returns. The deque keeps each
    // copy alive and in place for the whole test, as emplace_back never moves earlier elements.
    const Samples& kept = played_.emplace_back(samples);
    return api([&] { return qvoSoundChannelPlay(channel, kept.data(), int32_t(kept.size()), repeats, loopFrom); });
  }

  // The output asks for frames, as the platform's thread does.
  Samples pull(int32_t frames) {
    // Frames come back as interleaved values, two per frame on a stereo output, pulled under the
    // API lock.
    return api([&] { return fake().pull(frames); });
  }

  void tick() {
    // The tick gets the manual clock's time, so each test decides how much time has passed.
    api([] { qvoSoundTick(ManualClock::now.load()); });
  }

  // Inside a yield, callbacks owned by this thread run at once; outside one, their events are
  // queued for the owner.
  void inYield(bool yes) { qvoDeviceYieldState()->inYield = yes ? 1 : 0; }

  std::deque<Samples> played_;
};

// ---- properties ---------------------------------------------------------------------------------

TEST_F(SoundDeviceTest, MixerPropertiesRead) {
  // Properties 0 to 7 read back the values a fresh device starts with and record no error; 8 and
  // -1 are out of range.
  startSound();
  struct Case {
    int32_t property, value;
  };
  for (const Case c : {Case{0, 256}, Case{1, 44100}, Case{2, 11000}, Case{3, 24}, Case{4, int32_t(0xFF000000)},
                       Case{5, 1}, Case{6, 256}, Case{7, 1}}) {
    EXPECT_EQ(api([&] { return qvoSoundGetInt(c.property); }), c.value) << c.property;
    EXPECT_EQ(soundError(), kNoError) << c.property;
  }
  for (int32_t property : {8, -1}) {
    EXPECT_EQ(api([&] { return qvoSoundGetInt(property); }), -1);
    EXPECT_EQ(soundError(), (DeviceError{QVO_SOUND_ERR_PARAM, 1, "enum out of range"})) << property;
  }
  // Property 6 reads SoundVolDefault from the config on each call, so a changed setting shows
  // without a restart.
  qvoConfigSetString("qvo", "SoundVolDefault", "200");
  EXPECT_EQ(api([] { return qvoSoundGetInt(6); }), 200) << "read anew";
}

TEST_F(SoundDeviceTest, MixerPropertiesWritten) {
  // Out-of-range writes to property 0 are clamped (300 reads back 256, -5 reads 0), while property
  // 2 rejects anything above 262144. Properties 1, 3 and 7 cannot be written.
  startSound();
  struct Case {
    int32_t property, value, result;
    DeviceError error;
  };
  const Case cases[] = {
      {0, 300, 0, kNoError},
      {2, 262144, 0, kNoError},
      {2, 262145, 1, {QVO_SOUND_ERR_PARAM, 1, "Frequency 262145 is too large"}},
      {1, 44100, 1, {QVO_SOUND_ERR_PARAM, 1, ""}},
      {3, 24, 1, {QVO_SOUND_ERR_PARAM, 1, ""}},
      {7, 0, 1, {QVO_SOUND_ERR_PARAM, 1, ""}},
      {8, 0, 1, {QVO_SOUND_ERR_PARAM, 1, "enum out of range"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(api([&] { return qvoSoundSetInt(c.property, c.value); }), c.result) << c.property << "=" << c.value;
    EXPECT_EQ(soundError(), c.error) << c.property << "=" << c.value;
  }
  EXPECT_EQ(api([] { return qvoSoundGetInt(0); }), 256) << "capped";
  EXPECT_EQ(api([] { return qvoSoundGetInt(2); }), 262144);
  EXPECT_EQ(api([] { return qvoSoundSetInt(0, -5); }), 0);
  EXPECT_EQ(api([] { return qvoSoundGetInt(0); }), 0);
}

TEST_F(SoundDeviceTest, ChannelProperties) {
  // With a default rate of 22050, the cases fit rate = default rate × pitch / 0x10000. Writing the
  // pitch (property 0) or the rate (property 1) changes the other: 44100 / 22050 gives pitch
  // 0x20000.
  startSound();
  EXPECT_EQ(api([] { return qvoSoundSetInt(2, 22050); }), 0);
  struct Case {
    int32_t property, value;  // set
    int32_t readProperty, read;
  };
  const Case cases[] = {
      {0, 0x10000, 1, 22050},  // pitch 1.0: the default rate
      {0, 0x8000, 1, 11025},   // pitch 0.5
      {1, 300000, 1, 262144},  // capped
      {1, 44100, 0, 0x20000},  // pitch 2.0
      {2, -77, 2, -77},
      {3, 100, 3, 100},
      {3, 999, 3, 256},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(api([&] { return qvoSoundChannelSetInt(5, c.property, c.value); }), 0) << c.property;
    EXPECT_EQ(api([&] { return qvoSoundChannelGetInt(5, c.readProperty); }), c.read) << c.property << "=" << c.value;
  }
  // A default rate of 0 leaves no pitch to report, so the read gives -1.
  EXPECT_EQ(api([] { return qvoSoundSetInt(2, 0); }), 0);
  EXPECT_EQ(api([] { return qvoSoundChannelGetInt(5, 0); }), -1) << "pitch at a default rate of 0";
  // Properties 4, 5 and 6 cannot be set. Of these, only 6 cannot be read either; the later tests
  // read 4 and 5.
  for (int32_t property : {4, 5, 6, -1}) {
    EXPECT_EQ(api([&] { return qvoSoundChannelSetInt(5, property, 1); }), 1) << property;
    EXPECT_EQ(soundError(), (DeviceError{QVO_SOUND_ERR_PARAM, 1, ""})) << property;
  }
  for (int32_t property : {6, -1}) {
    EXPECT_EQ(api([&] { return qvoSoundChannelGetInt(5, property); }), -1) << property;
    EXPECT_EQ(soundError(), (DeviceError{QVO_SOUND_ERR_PARAM, 1, ""})) << property;
  }
}

// ---- bad input ------------------------------------------------------------------------------------

TEST_F(SoundDeviceTest, BadInputRecordsTheSoundError) {
  // Each bad call returns 1 and records its own error, naming the bad value where there is one.
  // With 24 channels, both 24 and -1 are out of range.
  startSound();
  const int16_t samples[4] = {1, 2, 3, 4};
  const DeviceError badChannel24{QVO_SOUND_ERR_PARAM, 2, "Invalid channel: 24 (num channels=24)"};
  const DeviceError badChannelMinus1{QVO_SOUND_ERR_PARAM, 2, "Invalid channel: -1 (num channels=24)"};
  struct Case {
    const char* label;
    std::function<int32_t()> call;
    DeviceError error;
  };
  const std::vector<Case> cases = {
      {"play channel 24", [&] { return qvoSoundChannelPlay(24, samples, 4, 1, 0); }, badChannel24},
      {"play channel -1", [&] { return qvoSoundChannelPlay(-1, samples, 4, 1, 0); }, badChannelMinus1},
      {"stop", [] { return qvoSoundChannelStop(24); }, badChannel24},
      {"pause", [] { return qvoSoundChannelPause(24); }, badChannel24},
      {"resume", [] { return qvoSoundChannelResume(-1); }, badChannelMinus1},
      {"set", [] { return qvoSoundChannelSetInt(24, 1, 8000); }, badChannel24},
      {"unregister", [] { return qvoSoundChannelUnRegister(24, 0); }, badChannel24},
      {"register", [] { return qvoSoundChannelRegister(24, 0, onStop, nullptr); }, badChannel24},
      {"null samples", [] { return qvoSoundChannelPlay(0, nullptr, 4, 1, 0); }, {QVO_SOUND_ERR_PARAM, 1, ""}},
      {"zero samples", [&] { return qvoSoundChannelPlay(0, samples, 0, 1, 0); }, {QVO_SOUND_ERR_PARAM, 1, ""}},
      {"negative count", [&] { return qvoSoundChannelPlay(0, samples, -4, 1, 0); }, {QVO_SOUND_ERR_PARAM, 1, ""}},
      {"loop past the end", [&] { return qvoSoundChannelPlay(0, samples, 4, 1, 4); },
       {QVO_SOUND_ERR_PARAM, 2, "Invalid loop start: 4 (sample count=4)"}},
      {"null callback", [] { return qvoSoundChannelRegister(0, 0, nullptr, nullptr); },
       {QVO_SOUND_ERR_PARAM, 2, "Null fn pointer."}},
      {"callback id 4", [] { return qvoSoundChannelRegister(0, 4, onStop, nullptr); },
       {QVO_SOUND_ERR_PARAM, 1, "enum out of range"}},
      {"unregister id 4", [] { return qvoSoundChannelUnRegister(0, 4); },
       {QVO_SOUND_ERR_PARAM, 2, "Invalid callback ID"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(api(c.call), 1) << c.label;
    EXPECT_EQ(soundError(), c.error) << c.label;
  }
  // GetInt on a bad channel returns -1 rather than 1.
  EXPECT_EQ(api([] { return qvoSoundChannelGetInt(24, 1); }), -1);
  EXPECT_EQ(soundError(), badChannel24);
  // No failed play left a channel busy, so channel 0 is still the first free one.
  EXPECT_EQ(api([] { return qvoSoundGetFreeChannel(); }), 0) << "nothing was queued";
}

TEST_F(SoundDeviceTest, WithTheSubsystemDisabledOnlyGetIntRecords) {
  qvoConfigSetString("qvo", "DisableSound", "1");
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_SOUND), 0);
  ASSERT_FALSE(qvoSubsystemIsActive(QVO_SUBSYSTEM_SOUND));
  for (int32_t property = 0; property < 8; ++property) {
    // Only GetInt records an error here; it reads 0 for properties 3 and 5 and -1 for the rest.
    EXPECT_EQ(api([&] { return qvoSoundGetInt(property); }), property == 3 || property == 5 ? 0 : -1) << property;
    EXPECT_EQ(soundError(), (DeviceError{QVO_SOUND_ERR_UNAVAIL, 1, ""})) << property;
  }
  const int16_t samples[2] = {1, 2};
  // The other calls fail by their return value alone, as the single kNoError check after them
  // shows.
  EXPECT_EQ(api([&] { return qvoSoundChannelPlay(0, samples, 2, 1, 0); }), 1);
  EXPECT_EQ(api([] { return qvoSoundSetInt(0, 10); }), 1);
  EXPECT_EQ(api([] { return qvoSoundGetFreeChannel(); }), -1);
  EXPECT_EQ(api([] { return qvoSoundChannelGetInt(0, 1); }), -1);
  EXPECT_EQ(soundError(), kNoError);
}

// ---- output ------------------------------------------------------------------------------------------

TEST_F(SoundDeviceTest, OutputStartsHaltedAndRunsFromTheFirstPlay) {
  startSound();
  // The fake opens at 44100 in stereo, and output stays halted until there is something to play.
  EXPECT_EQ(fake().format.rate, 44100);
  EXPECT_EQ(fake().format.channels, 2);
  EXPECT_FALSE(qvoSoundTestAccess::OutputThreadRunning());
  EXPECT_EQ(pull(4), Samples(8, 0)) << "halted output is silent";

  EXPECT_EQ(api([] { return qvoSoundSetInt(2, 44100); }), 0);
  // The channel rate equals the output rate, so each mono sample goes to both sides unchanged.
  EXPECT_EQ(play(0, {100, 200, 300, 400, 500, 600}, 1), 0);
  EXPECT_TRUE(qvoSoundTestAccess::OutputThreadRunning());
  EXPECT_THAT(pull(2), ElementsAre(100, 100, 200, 200));

  // Master 0 halts output, and the halted pull mixes nothing. The next pull therefore resumes at
  // the third sample: 300 and 400 at master 128 come out as 150 and 200.
  EXPECT_EQ(api([] { return qvoSoundSetInt(0, 0); }), 0);
  EXPECT_FALSE(qvoSoundTestAccess::OutputThreadRunning()) << "master volume 0 stops output";
  EXPECT_EQ(pull(2), Samples(4, 0));
  EXPECT_EQ(api([] { return qvoSoundSetInt(0, 128); }), 0);
  EXPECT_TRUE(qvoSoundTestAccess::OutputThreadRunning()) << "and leaving 0 starts it";
  EXPECT_THAT(pull(2), ElementsAre(150, 150, 200, 200));

  // This is called directly, without the API lock.
  qvoSoundStopOutput();  // the loader, after a module returned
  EXPECT_FALSE(qvoSoundTestAccess::OutputThreadRunning());
}

TEST_F(SoundDeviceTest, SuspensionStopsOutputUnlessAllowedInTheBackground) {
  // Each setting runs a whole start-to-terminate cycle of the subsystem.
  for (const char* allow : {"0", "1"}) {
    startSound({{"AudioAllowBackground", allow}});
    const Samples tone(1000, 5);
    EXPECT_EQ(play(0, tone, 0), 0);
    ASSERT_TRUE(qvoSoundTestAccess::OutputThreadRunning());
    // Suspension stops output only when AudioAllowBackground is off.
    api([] { qvoSoundOnAppSuspend(); });
    EXPECT_EQ(qvoSoundTestAccess::OutputThreadRunning(), allow[0] == '1') << allow;
    EXPECT_EQ(play(1, tone, 0), 0);
    EXPECT_EQ(qvoSoundTestAccess::OutputThreadRunning(), allow[0] == '1') << "a play does not restart a suspended output";
    // Resume leaves a running output as it is, so output runs afterwards in both cases.
    api([] { qvoSoundOnAppResume(); });
    EXPECT_TRUE(qvoSoundTestAccess::OutputThreadRunning()) << allow;
    qvoSubsystemsTerminate(QVO_SUBSYSTEM_SOUND);
  }
}

TEST_F(SoundDeviceTest, WithoutAnyDeviceTheRateIs22050AndWithoutAStreamMonoIsTried) {
  // Without a device, the output rate falls back to 22050 and nothing is opened.
  fake().initWorks = false;
  startSound();
  EXPECT_EQ(api([] { return qvoSoundGetInt(1); }), 22050);
  EXPECT_EQ(fake().opens, 0);
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_SOUND);

  fake().reset();
  fake().openWorks = false;
  startSound();
  // When every open fails, the rate stays 44100, property 7 reads 0, and each platform init is
  // matched by a quit.
  EXPECT_EQ(api([] { return qvoSoundGetInt(1); }), 44100);
  EXPECT_EQ(api([] { return qvoSoundGetInt(7); }), 0);
  EXPECT_EQ(fake().opens, 2) << "stereo, then mono";
  EXPECT_EQ(fake().format.channels, 0) << "nothing was opened";
  EXPECT_EQ(fake().inits, fake().quits);
}

// The output mixed into a WAV file: a tone at the output rate comes out
// sample for sample on both sides.
TEST_F(SoundDeviceTest, OutputMixesIntoAWavSink) {
  startSound();
  // 4410 samples at 44100 are 0.1 s. The 10 pulls of 512 frames take 5120 frames, so the tone is
  // followed by 710 silent frames.
  const Samples tone = sound_test::sine(4410, 440.0, 44100, 20000);
  // Setting the channel rate to the output rate makes the tone copy at unit step, sample for
  // sample.
  EXPECT_EQ(api([] { return qvoSoundChannelSetInt(3, 1, 44100); }), 0);
  EXPECT_EQ(play(3, tone, 1), 0);
  Samples frames;
  for (int i = 0; i < 10; ++i) {
    const Samples part = pull(512);
    frames.insert(frames.end(), part.begin(), part.end());
  }
  const std::string path = sound_test::tempPath("sink.wav");
  ASSERT_TRUE(sound_test::writeWav(path, frames, fake().format.channels, fake().format.rate));
  sound_test::Wav wav;
  ASSERT_TRUE(sound_test::readWav(path, &wav));
  std::remove(path.c_str());
  EXPECT_EQ(wav.channels, 2);
  EXPECT_EQ(wav.rate, 44100);
  // A 16-bit stereo file at 44100 has 4 bytes per frame, which gives 176400 bytes per second.
  EXPECT_EQ(wav.byteRate, 176400);
  EXPECT_EQ(wav.blockAlign, 4);
  EXPECT_EQ(wav.bits, 16);
  const Samples left = sound_test::channelOf(wav.samples, 2, 0);
  EXPECT_EQ(left, sound_test::channelOf(wav.samples, 2, 1));
  EXPECT_EQ(Samples(left.begin(), left.begin() + 4410), tone);
  EXPECT_EQ(Samples(left.begin() + 4410, left.end()), Samples(left.size() - 4410, 0));
  // After its one pass, the channel is no longer busy (property 4).
  EXPECT_EQ(api([] { return qvoSoundChannelGetInt(3, 4); }), 0);
}

// ---- elapsed-time mixing --------------------------------------------------------------------------

TEST_F(SoundDeviceTest, WhileOutputIsHaltedTheTickEndsAChannelOnTimeAndCallsBack) {
  startSound();
  ASSERT_EQ(api([] { return qvoSoundSetInt(0, 0); }), 0);  // output stops; the tick mixes
  ASSERT_EQ(api([] { return qvoSoundChannelRegister(0, QVO_SOUND_CALLBACK_STOP_AUDIO, onStop, nullptr); }), 0);
  ASSERT_EQ(api([] { return qvoSoundChannelSetInt(0, 1, 44100); }), 0);
  // Half a second at 44100 is 22050 samples, and each 100 ms tick mixes 4410 of them.
  const Samples halfSecond(22050, 1000);
  ASSERT_EQ(play(0, halfSecond, 1), 0);
  EXPECT_FALSE(qvoSoundTestAccess::OutputThreadRunning());
  inYield(true);

  // Under 20 ms the tick returns before applying the queued play, so the channel has no position
  // yet.
  ManualClock::now += 10;
  tick();
  EXPECT_EQ(qvoSoundGetMixer()->Channel(0)->play.current, nullptr) << "under 20 ms nothing is mixed";
  // The elapsed time is capped at 100 ms, so this tick mixes 4410 samples, not 250 ms worth.
  ManualClock::now += 240;  // counts as 100 ms
  tick();
  for (int i = 0; i < 3; ++i) {
    ManualClock::now += 100;
    tick();
  }
  // After 400 ms, 17640 of the 22050 samples have played and no stop has been reported.
  EXPECT_EQ(api([] { return qvoSoundChannelGetInt(0, 4); }), 1) << "400 ms of 500";
  EXPECT_TRUE(g_events.stops.empty());
  ManualClock::now += 100;
  tick();
  // The fifth tick plays the last 4410 samples and the channel stops.
  EXPECT_EQ(api([] { return qvoSoundChannelGetInt(0, 4); }), 0) << "ended after 500 ms";
  EXPECT_THAT(g_events.stops, ElementsAre(0));
  // engine_ is the fixture's application thread; inside its yield, the stop callback ran there at
  // once.
  EXPECT_THAT(g_events.threads, ElementsAre(engine_)) << "on the thread that registered it";
  inYield(false);
}

TEST_F(SoundDeviceTest, WithoutAnyOutputTheTickStillEndsChannels) {
  // With no device, the output rate is 22050 and output never runs, so only the tick mixes.
  fake().initWorks = false;
  startSound();
  ASSERT_EQ(api([] { return qvoSoundChannelRegister(7, QVO_SOUND_CALLBACK_STOP_AUDIO, onStop, nullptr); }), 0);
  ASSERT_EQ(api([] { return qvoSoundChannelSetInt(7, 1, 22050); }), 0);
  // 5513 samples at 22050 are about 250 ms. Three 100 ms ticks mix 6615 samples, past the end.
  const Samples quarterSecond(5513, 1);
  ASSERT_EQ(play(7, quarterSecond, 1), 0);
  for (int i = 0; i < 3; ++i) {
    ManualClock::now += 100;
    tick();
  }
  // Outside a yield the event is queued for its owner.
  EXPECT_TRUE(g_events.stops.empty());
  hostCall([] { qvoCallbacksProcessQueue(); });
  // The stop arrives only when the owner processes its queue.
  EXPECT_THAT(g_events.stops, ElementsAre(7));
  EXPECT_EQ(api([] { return qvoSoundGetFreeChannel(); }), 0);
}

// ---- end-sample events through the registry -------------------------------------------------------

TEST_F(SoundDeviceTest, EndSampleRunsAtOnceOnItsOwnerInsideItsYield) {
  startSound();
  ASSERT_EQ(api([] { return qvoSoundSetInt(0, 0); }), 0);  // the tick mixes
  ASSERT_EQ(api([] { return qvoSoundSetInt(2, 44100); }), 0);
  ASSERT_EQ(api([] { return qvoSoundChannelRegister(0, QVO_SOUND_CALLBACK_END_SAMPLE, onEnd, nullptr); }), 0);
  const Samples next = {-7, -8};
  g_events.newData = next.data();
  g_events.newCount = 2;
  // ContinueAfterAnswer does not look at repeatsLeft, so a repeat count of 1 does not stop this
  // channel while onEnd keeps answering.
  ASSERT_EQ(play(0, {1, 2, 3}, 1), 0);
  inYield(true);
  ManualClock::now += 100;
  tick();  // 4410 samples: 3 of the block, then 2203 passes and one sample of the new data
  inYield(false);
  // One end comes from the original block and one from each of the 2203 passes through the new
  // data: 3 + 2203 × 2 + 1 = 4410 samples.
  EXPECT_EQ(g_events.endRepeats.size(), 2204u);
  EXPECT_EQ(g_events.threads, std::vector<qvoThreadRecord*>(2204, engine_));
  const qvoSoundChannel* channel = qvoSoundGetMixer()->Channel(0);
  // Each answer moved the loop start to the new data with no offset, since unit-step copying never
  // overshoots.
  EXPECT_EQ(channel->play.loopStart, next.data());
  EXPECT_EQ(channel->play.current, next.data() + 1) << "every answer was used at once";
  EXPECT_EQ(channel->awaitingEnd, 0);
}

TEST_F(SoundDeviceTest, EndSampleFromTheFillThreadWaitsForItsOwnersAnswer) {
  startSound();
  ASSERT_EQ(api([] { return qvoSoundSetInt(2, 44100); }), 0);
  ASSERT_EQ(api([] { return qvoSoundChannelRegister(0, QVO_SOUND_CALLBACK_END_SAMPLE, onEnd, nullptr); }), 0);
  const Samples next = {-7, -8};
  g_events.newData = next.data();
  g_events.newCount = 2;
  ASSERT_EQ(play(0, {1, 2, 3}, 1), 0);
  // The platform's own thread: no application thread, owns no callbacks.
  auto pullElsewhere = [](int32_t frames) {
    Samples out;
    // Each pull runs on a new thread, so none of them runs on the owner's thread.
    std::thread fill([&] { out = fake().pull(frames); });
    fill.join();
    return channelOf(out);
  };
  // The end raised after the third sample is queued for its owner, and the channel is silent while
  // it waits.
  EXPECT_THAT(pullElsewhere(5), ElementsAre(1, 2, 3, 0, 0)) << "silent while the answer is out";
  EXPECT_TRUE(g_events.endRepeats.empty());
  EXPECT_THAT(pullElsewhere(2), ElementsAre(0, 0));
  hostCall([] { qvoCallbacksProcessQueue(); });  // the owner's next yield
  // onEnd ran once, on the owner.
  EXPECT_THAT(g_events.threads, ElementsAre(engine_));
  EXPECT_THAT(pullElsewhere(4), ElementsAre(-7, -8, 0, 0)) << "continues in the new data, then waits again";
  // The next answer is 0, which ContinueAfterAnswer turns into a stop on the following pull.
  g_events.endResult = 0;
  hostCall([] { qvoCallbacksProcessQueue(); });
  pullElsewhere(1);
  EXPECT_EQ(api([] { return qvoSoundChannelGetInt(0, 4); }), 0) << "a zero answer stops it";
}

TEST_F(SoundDeviceTest, AnAnswerThatNeverComesReleasesTheChannelAfterASecond) {
  startSound();
  ASSERT_EQ(api([] { return qvoSoundSetInt(2, 44100); }), 0);
  ASSERT_EQ(api([] { return qvoSoundChannelRegister(0, QVO_SOUND_CALLBACK_END_SAMPLE, onEnd, nullptr); }), 0);
  ASSERT_EQ(play(0, {1, 2, 3}, 1), 0);
  std::thread fill([] { fake().pull(4); });
  fill.join();
  // With the queued end event gone, no answer comes. After OutputRate samples of waiting (one
  // second at 44100), the channel continues without a callback, and with its single repeat used
  // up, that stops it.
  hostCall([] { qvoCallbacksClearAll(); });  // the owner's registrations and queued events are gone
  EXPECT_EQ(api([] { return qvoSoundChannelGetInt(0, 4); }), 1);
  // This is at least a second of output at 44100.
  pull(44100);
  pull(8);
  EXPECT_EQ(api([] { return qvoSoundChannelGetInt(0, 4); }), 0);
}

// ---- the command ring -------------------------------------------------------------------------------

TEST_F(SoundDeviceTest, AFullRingFailsTheCommandAndLeavesTheChannelFree) {
  startSound();
  ASSERT_EQ(api([] { return qvoSoundSetInt(2, 44100); }), 0);
  // Output runs but nothing pulls it, so nothing drains the ring and every stop stays queued.
  ASSERT_EQ(play(0, Samples(100, 9), 1), 0);  // output runs; nothing pulls it
  ASSERT_TRUE(qvoSoundTestAccess::OutputThreadRunning());
  // With each clock read moving time on by 50 ms, the producer's wait of about a second passes in
  // about 20 reads.
  ManualClock::step = 50;  // every reading moves the clock on
  int queued = 0;
  while (api([] { return qvoSoundChannelStop(1); }) == 0) ASSERT_LT(++queued, 200);
  EXPECT_GT(queued, 100);
  EXPECT_EQ(soundError(), (DeviceError{QVO_SOUND_ERR_TOO_MANY, 1, "Sound command ring full"}));
  EXPECT_GE(ManualClock::reads.load(), 20u) << "it waited about a second first";
  // After that timeout, the mixer counts as stalled.
  EXPECT_TRUE(qvoSoundMixerTestAccess::Stalled(*qvoSoundGetMixer()));

  // From now on a full ring fails at once.
  const uint64_t reads = ManualClock::reads.load();
  // A play now fails at once, with the play error rather than the ring error.
  EXPECT_EQ(play(2, Samples(100, 9), 1), 1);
  EXPECT_EQ(soundError(), (DeviceError{QVO_SOUND_ERR_PARAM, 1, "Mixer Error: Play Sample didn't work correctly"}));
  EXPECT_LE(ManualClock::reads.load() - reads, 2u);
  // The dropped play set no busy bit on channel 2, and channel 0 still holds the first play, so
  // the first free channel is 1.
  EXPECT_EQ(api([] { return qvoSoundChannelGetInt(2, 4); }), 0) << "the dropped play left no busy bit";
  EXPECT_EQ(api([] { return qvoSoundGetFreeChannel(); }), 1);
  // StopAllChannels fails the same way, with the ring error.
  api([] { qvoSoundStopAllChannels(); });
  EXPECT_EQ(soundError().code, QVO_SOUND_ERR_TOO_MANY);

  // A pull runs the mixer, which applies the queued commands and empties the ring.
  pull(512);  // the mixer drains the ring
  // Property 4 reads again what a fresh device reads in MixerPropertiesRead.
  EXPECT_EQ(api([] { return qvoSoundGetInt(4); }), int32_t(0xFF000000)) << "no channel stays busy";
  EXPECT_EQ(play(2, Samples(100, 9), 1), 0) << "a ring with room takes commands again";
}

TEST_F(SoundDeviceTest, AWaitingProducerDrainsTheRingWhileOutputIsStopped) {
  startSound();
  // With output stopped, only the tick mixes. 400 pauses are more than the ring took in the test
  // above, yet all of them are queued with no error.
  ASSERT_EQ(api([] { return qvoSoundSetInt(0, 0); }), 0);
  // Each clock read moves time on by 5 ms, so a waiting producer sees time pass.
  ManualClock::step = 5;
  for (int i = 0; i < 400; ++i) ASSERT_EQ(api([] { return qvoSoundChannelPause(3); }), 0) << i;
  EXPECT_EQ(soundError(), kNoError);
}

TEST_F(SoundDeviceTest, QueuedStateIsReportedByTheApiSide) {
  startSound();
  ASSERT_EQ(play(0, Samples(1000, 1), 0), 0);
  // The API side counts the queued play as busy before the mixer has run.
  EXPECT_EQ(api([] { return qvoSoundGetFreeChannel(); }), 1) << "a queued play makes its channel busy at once";
  // The pause is reported (property 5) only after the mixer applies it, on the next pull.
  EXPECT_EQ(api([] { return qvoSoundChannelPause(0); }), 0);
  EXPECT_EQ(api([] { return qvoSoundChannelGetInt(0, 5); }), 0) << "until the mixer applied the pause";
  pull(1);
  EXPECT_EQ(api([] { return qvoSoundChannelGetInt(0, 5); }), 1);
}

TEST_F(SoundDeviceTest, StereoGeneratorsBuildOnMonoOnes) {
  startSound();
  qvoSoundMixer* mixer = qvoSoundGetMixer();
  // A stereo generator is taken only on a channel that already has a mono one.
  EXPECT_EQ(api([] { return qvoSoundChannelRegister(1, QVO_SOUND_CALLBACK_GENERATE_STEREO_AUDIO, generator, nullptr); }),
            0);
  EXPECT_EQ(mixer->lastStereoGenerator.load(), nullptr) << "no mono generator yet: nothing happens";
  EXPECT_EQ(api([] { return qvoSoundChannelRegister(1, QVO_SOUND_CALLBACK_GENERATE_AUDIO, generator, nullptr); }), 0);
  EXPECT_EQ(
      api([] { return qvoSoundChannelRegister(1, QVO_SOUND_CALLBACK_GENERATE_STEREO_AUDIO, otherGenerator, nullptr); }),
      0);
  EXPECT_EQ(mixer->lastStereoGenerator.load(), &otherGenerator);
  // While a stereo generator is registered, unregistering the mono one leaves it in place.
  EXPECT_EQ(api([] { return qvoSoundChannelUnRegister(1, QVO_SOUND_CALLBACK_GENERATE_AUDIO); }), 0);
  EXPECT_EQ(mixer->lastMonoGenerator.load(), &generator) << "kept while a stereo generator builds on it";
  EXPECT_EQ(api([] { return qvoSoundChannelUnRegister(1, -1); }), 0);
  EXPECT_EQ(mixer->lastStereoGenerator.load(), &otherGenerator) << "id -1 leaves the stereo generator";
  // 50 ms passes the 20 ms minimum, so the tick runs the queued commands, and with output halted
  // it is the only mixer.
  ManualClock::now += 50;
  tick();  // output is halted: the tick applies the commands
  EXPECT_EQ(mixer->Channel(1)->generateStereo, &otherGenerator);
  EXPECT_EQ(mixer->Channel(1)->generate, &generator);
  // With the stereo generator unregistered first, the mono one can then go too.
  EXPECT_EQ(api([] { return qvoSoundChannelUnRegister(1, QVO_SOUND_CALLBACK_GENERATE_STEREO_AUDIO); }), 0);
  EXPECT_EQ(api([] { return qvoSoundChannelUnRegister(1, QVO_SOUND_CALLBACK_GENERATE_AUDIO); }), 0);
  ManualClock::now += 50;
  tick();
  EXPECT_EQ(mixer->Channel(1)->generateStereo, nullptr);
  EXPECT_EQ(mixer->Channel(1)->generate, nullptr);
}

}  // namespace
