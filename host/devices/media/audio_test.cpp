// Audio playback through the host: media made at test time, played into a
// sound output the test pulls as the platform's audio thread would.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

#include "host/boot/subsystem_start.h"
#include "host/core/callbacks/test/callbacks_test_fixture.h"
#include "host/core/callbacks/device_callbacks.h"
#include "host/core/config/config.h"
#include "host/devices/media/media.h"
#include "host/devices/media/media_device.h"
#include "host/devices/media/media_sniff.h"
#include "host/devices/media/test/media_test_support.h"
#include "host/devices/sound/sound_output.h"
#include "host/devices/sound/test/sound_access.h"

namespace {

using callbacks_test::DeviceError;
using callbacks_test::hostCall;
using callbacks_test::takeDeviceError;
using media_test::Bytes;
using media_test::Samples;
using sound_test::FakePlatform;

using sound_test::fake;

using media_test::kRate;

// Stereo frames that are never silent: what is heard can be told from the
// gaps between passes.
Samples pattern(int32_t frames) {
  Samples out;
  for (int32_t i = 0; i < frames; ++i) {
    // Every frame pairs a value from 1000 to 20999 with its negation, e.g. frame 0 is (1000,
    // -1000) and frame 1 is (1037, -1037). So no frame is ever zero on both sides, and
    // nonSilentFrames can strip the output's silence without touching the source.
    const auto v = int16_t(1000 + (i * 37) % 20000);
    out.push_back(v);
    out.push_back(int16_t(-v));
  }
  return out;
}

// Keeps, in order, the stereo frames where either side is nonzero; a lone trailing value is
// dropped because the loop needs both halves of a frame. Since pattern never yields an all-zero
// frame, the result equals the source only when each frame was heard exactly once and in order.
Samples nonSilentFrames(const Samples& stereo) {
  Samples out;
  for (size_t i = 0; i + 1 < stereo.size(); i += 2)
    if (stereo[i] || stereo[i + 1]) {
      out.push_back(stereo[i]);
      out.push_back(stereo[i + 1]);
    }
  return out;
}

// Channel numbers from the end callbacks, in the order they arrived; its size is the count of
// ended passes.
struct Ends {
  std::vector<int32_t> channels;
};

// The end callback: data points to the ended channel's number, and user to the Ends registered in
// start.
int32_t onEnd(void* data, void* user) {
  static_cast<Ends*>(user)->channels.push_back(*static_cast<int32_t*>(data));
  return 0;
}

// Each test installs the freshly reset fake as the sound platform, so output is pulled by the test
// instead of a device; TearDown takes it out again after the base teardown.
class AudioTest : public callbacks_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    fake().reset();
    qvoSoundTestAccess::SetPlatform(fake().table());
  }
  void TearDown() override {
    HostTest::TearDown();
    qvoSoundTestAccess::SetPlatform(nullptr);
  }

  // Starts the file and audio subsystems and registers onEnd on ends_. A failed ASSERT here
  // returns only from this helper, so the calling test carries on after it.
  void start() {
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_FILE | QVO_SUBSYSTEM_AUDIO), 0);
    ASSERT_EQ(hostCall([&] { return qvoAudioRegister(QVO_MEDIA_CALLBACK_END, onEnd, &ends_); }), 0);
  }

  int32_t playBuffer(const Bytes& bytes, int32_t repeat) {
    return hostCall([&] { return qvoAudioPlayFromBuffer(bytes.data(), int32_t(bytes.size()), repeat); });
  }

  // End callbacks raised while playing are queued; only processing the queue from a host call
  // hands them to onEnd, which is why pullUntilEnds does it after each pull.
  void deliver() {
    hostCall([] {
      qvoCallbacksProcessQueue();
      return 0;
    });
  }

  // Pulls the output until `ends` end callbacks have arrived (or 5 s).
  Samples pullUntilEnds(size_t ends) {
    // The result keeps the silence pulled between and after passes. The deadline ends the loop
    // when a callback never comes, so a test fails on its checks instead of hanging.
    Samples heard;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ends_.channels.size() < ends && std::chrono::steady_clock::now() < deadline) {
      const Samples got = fake().pull(1024);
      heard.insert(heard.end(), got.begin(), got.end());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      deliver();
    }
    return heard;
  }

  // Gives the decoding thread time to get ahead of the output.
  static void letDecode() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

  // Status of the channel the device currently has selected, which EachChannelPlaysOnItsOwn
  // switches.
  int32_t status() { return hostCall([] { return qvoAudioGetInt(QVO_AUDIO_STATUS); }); }
  // A channel started, then the game sent to the background and back: the
  // channel's status after each.
  using Statuses = std::pair<int32_t, int32_t>;
  // Plays a one-second pattern once, then calls the suspend and resume hooks directly rather than
  // through hostCall. The two suspend tests compare this pair with and without
  // AudioAllowBackground.
  Statuses statusThroughSuspendAndResume() {
    start();
    EXPECT_EQ(playBuffer(media_test::wav(pattern(kRate), 2, kRate), 1), 0);
    qvoAudioOnAppSuspend();
    const int32_t suspended = status();
    qvoAudioOnAppResume();
    return {suspended, status()};
  }

  // Filled by onEnd through the pointer given in start; it lives as long as the fixture, so
  // callbacks arriving at any point in a test have somewhere to go.
  Ends ends_;
};

// ---- playing ---------------------------------------------------------------------------------
TEST_F(AudioTest, AWavIsHeardSampleForSampleAndEndsWithTheCallback) {
  // Status reads PLAYING straight after the play returns. After the decoder has run ahead, the
  // silence-stripped output must match the source value for value, with one end on channel 0 and
  // the status back to STOPPED.
  start();
  const Samples source = pattern(kRate / 4);
  ASSERT_EQ(playBuffer(media_test::wav(source, 2, kRate), 1), 0);
  EXPECT_EQ(status(), QVO_MEDIA_STATUS_PLAYING);
  letDecode();
  const Samples heard = pullUntilEnds(1);
  EXPECT_EQ(nonSilentFrames(heard), source);
  EXPECT_EQ(ends_.channels, std::vector<int32_t>{0});
  EXPECT_EQ(status(), QVO_MEDIA_STATUS_STOPPED);
}

// With a repeat of 2, the two passes must come out back to back once gaps are removed, and each
// pass raises its own end on channel 0.
TEST_F(AudioTest, ARepeatCountPlaysThatManyPassesAndTellsTheEndOfEach) {
  start();
  const Samples source = pattern(kRate / 10);
  ASSERT_EQ(playBuffer(media_test::wav(source, 2, kRate), 2), 0);
  letDecode();
  const Samples heard = nonSilentFrames(pullUntilEnds(2));
  Samples twice = source;
  twice.insert(twice.end(), source.begin(), source.end());
  EXPECT_EQ(heard, twice);
  EXPECT_EQ(ends_.channels, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(status(), QVO_MEDIA_STATUS_STOPPED);
}

// A repeat of 0 loops a 50 ms pass (kRate / 20 frames): three ends have come, yet the channel
// still reports PLAYING.
TEST_F(AudioTest, RepeatZeroPlaysUntilStopped) {
  start();
  ASSERT_EQ(playBuffer(media_test::wav(pattern(kRate / 20), 2, kRate), 0), 0);
  letDecode();
  pullUntilEnds(3);
  EXPECT_EQ(ends_.channels.size(), 3u) << "each completed pass is told";
  EXPECT_EQ(status(), QVO_MEDIA_STATUS_PLAYING);
}

// deliver is never called here, so an end already in ends_ after qvoAudioStop shows the callback
// ran inside the stop. Afterwards the output gives only silence, even though the decoder had time
// to run ahead.
TEST_F(AudioTest, StopRaisesTheEndCallbackBeforeItReturns) {
  start();
  ASSERT_EQ(playBuffer(media_test::wav(pattern(kRate), 2, kRate), 1), 0);
  hostCall([] {
    qvoAudioStop();
    return 0;
  });
  EXPECT_EQ(ends_.channels, std::vector<int32_t>{0}) << "run at once, not queued";
  EXPECT_EQ(status(), QVO_MEDIA_STATUS_STOPPED);
  letDecode();
  EXPECT_THAT(nonSilentFrames(fake().pull(2048)), ::testing::IsEmpty());
}

// 2000 is pulled before the pause, and the position reads 2000 * 1000 / kRate milliseconds, so it
// follows what the output took, not how far the decoder ran ahead during letDecode. While paused
// the output is silent; after resume, the pre-pause and post-resume pulls join into the whole
// source with nothing lost or repeated.
TEST_F(AudioTest, PauseHoldsThePlaceAndResumeGoesOnFromIt) {
  start();
  const Samples source = pattern(kRate / 4);
  ASSERT_EQ(playBuffer(media_test::wav(source, 2, kRate), 1), 0);
  letDecode();
  Samples heard = fake().pull(2000);
  ASSERT_EQ(hostCall([] { return qvoAudioPause(); }), 0);
  EXPECT_EQ(status(), QVO_MEDIA_STATUS_PAUSED);
  EXPECT_EQ(hostCall([] { return qvoAudioIsPlaying(); }), 0);
  const int32_t position = hostCall([] { return qvoAudioGetInt(QVO_AUDIO_POSITION); });
  EXPECT_EQ(position, 2000 * 1000 / kRate);
  EXPECT_THAT(nonSilentFrames(fake().pull(2000)), ::testing::IsEmpty()) << "nothing is heard while paused";
  ASSERT_EQ(hostCall([] { return qvoAudioResume(); }), 0);
  EXPECT_EQ(status(), QVO_MEDIA_STATUS_PLAYING);
  const Samples rest = pullUntilEnds(1);
  heard.insert(heard.end(), rest.begin(), rest.end());
  EXPECT_EQ(nonSilentFrames(heard), source);
}

// The getter gives back the 128 that was set, while the output is scaled by AudioVolScale 50 to
// 64. Attenuation is in hundredths of a decibel, so the amplitude factor is 10^(-2498 / 2000),
// about 0.0564, and a 20000 sample comes out near 1127.
TEST_F(AudioTest, VolumeIsScaledThenMappedToAnAttenuation) {
  ASSERT_EQ(qvoConfigSetString("qvo", "AudioVolScale", "50"), 0);
  start();
  ASSERT_EQ(hostCall([] { return qvoAudioSetInt(QVO_AUDIO_VOLUME, 128); }), 0);
  EXPECT_EQ(hostCall([] { return qvoAudioGetInt(QVO_AUDIO_VOLUME); }), 128);
  Samples loud;
  for (int i = 0; i < kRate / 10; ++i) {
    loud.push_back(20000);
    loud.push_back(-20000);
  }
  ASSERT_EQ(playBuffer(media_test::wav(loud, 2, kRate), 1), 0);
  letDecode();
  const Samples heard = nonSilentFrames(pullUntilEnds(1));
  ASSERT_FALSE(heard.empty());
  // Effective volume 64: -2498 hundredths of a decibel.
  const double gain = std::pow(10.0, -2498 / 2000.0);
  EXPECT_NEAR(heard[0], 20000 * gain, 1.0);
  EXPECT_NEAR(heard[1], -20000 * gain, 1.0);
}

// The sound subsystem is up, but its mixer thread stays halted until a sound plays. Music must
// still reach the output, and the fake counting a single open shows the music shares the mixer's
// output instead of opening its own.
TEST_F(AudioTest, MusicIsHeardOverTheMixerAndWhileItIsHalted) {
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_SOUND), 0);
  start();
  ASSERT_FALSE(qvoSoundTestAccess::OutputThreadRunning()) << "the mixer waits, halted, for its first sound";
  const Samples source = pattern(kRate / 10);
  ASSERT_EQ(playBuffer(media_test::wav(source, 2, kRate), 1), 0);
  letDecode();
  EXPECT_EQ(nonSilentFrames(pullUntilEnds(1)), source);
  EXPECT_EQ(fake().opens, 1) << "one output carries both";
}

// Setting the channel switches which channel status and play act on. Channel 5 starts stopped and
// plays on its own while channel 0 keeps playing, and the stop on channel 0 raises only channel
// 0's end, as ends_ holds a single 0.
TEST_F(AudioTest, EachChannelPlaysOnItsOwn) {
  start();
  ASSERT_EQ(playBuffer(media_test::wav(pattern(kRate), 2, kRate), 1), 0);
  ASSERT_EQ(hostCall([] { return qvoAudioSetInt(QVO_AUDIO_CHANNEL, 5); }), 0);
  EXPECT_EQ(status(), QVO_MEDIA_STATUS_STOPPED);
  ASSERT_EQ(playBuffer(media_test::wav(pattern(kRate), 2, kRate), 1), 0);
  EXPECT_EQ(status(), QVO_MEDIA_STATUS_PLAYING);
  ASSERT_EQ(hostCall([] { return qvoAudioSetInt(QVO_AUDIO_CHANNEL, 0); }), 0);
  EXPECT_EQ(status(), QVO_MEDIA_STATUS_PLAYING) << "channel 0 still plays";
  hostCall([] {
    qvoAudioStop();
    return 0;
  });
  EXPECT_EQ(ends_.channels, std::vector<int32_t>{0});
}

TEST_F(AudioTest, AnMp3FromAFilePlaysToItsEnd) {
  start();
  const Samples tone = sound_test::sine(kRate / 2, 440.0, kRate, 12000);
  const std::string path = media_test::tempPath("tone.mp3");
  media_test::writeFile(path, media_test::mp3(tone, kRate));
  const std::string drivePath = "raw://" + path;
  ASSERT_EQ(hostCall([&] { return qvoAudioPlay(drivePath.c_str(), 1); }), 0);
  EXPECT_GT(hostCall([] { return qvoAudioGetInt(QVO_AUDIO_DURATION); }), 450);
  letDecode();
  const Samples heard = sound_test::channelOf(pullUntilEnds(1), 2, 0);
  std::remove(path.c_str());
  EXPECT_EQ(ends_.channels.size(), 1u);
  // The body of the tone (the coder's ramp at the end left out); a mono
  // source is heard at -3 dB on each side.
  size_t first = 0;
  while (first < heard.size() && heard[first] == 0) ++first;
  ASSERT_GT(heard.size(), first + size_t(kRate) * 2 / 5);
  const Samples left(heard.begin() + long(first), heard.begin() + long(first) + kRate * 2 / 5);
  EXPECT_NEAR(sound_test::frequencyOf(left, kRate), 440.0, 1.0);
  EXPECT_NEAR(sound_test::peakOf(left), 12000 * 0.7071, 600);
}

// ---- end callbacks raised inside a media call -----------------------------------------------------
int32_t playFromCallback(void* data, void* user) {
  // Registered as the end callback, it tries to start a new play from inside a callback and stores
  // the result and the recorded error in the pair passed as user. The buffer is a function static,
  // so it stays valid after the call.
  auto* result = static_cast<std::pair<int32_t, DeviceError>*>(user);
  static const Samples source = pattern(kRate / 10);
  static const Bytes bytes = media_test::wav(source, 2, kRate);
  result->first = qvoAudioPlayFromBuffer(bytes.data(), int32_t(bytes.size()), 1);
  result->second = takeDeviceError(QVO_DEVICE_AUDIO);
  return 0;
}

TEST_F(AudioTest, APlayFromAnEndCallbackRaisedInsideAPlayIsRefused) {
  start();
  // inner starts at -1 so a callback that never ran is told apart from one that returned. The
  // expected 1 and the WRONG_STATE error show the nested play was refused while the outer one went
  // on to play.
  std::pair<int32_t, DeviceError> inner{-1, {}};
  ASSERT_EQ(playBuffer(media_test::wav(pattern(kRate), 2, kRate), 1), 0);
  ASSERT_EQ(hostCall([&] { return qvoAudioRegister(QVO_MEDIA_CALLBACK_END, playFromCallback, &inner); }), 0);
  // The second play stops the first, whose end callback runs at once.
  ASSERT_EQ(playBuffer(media_test::wav(pattern(kRate), 2, kRate), 1), 0);
  EXPECT_EQ(inner.first, 1);
  EXPECT_EQ(inner.second, (DeviceError{QVO_AUDIO_ERR_WRONG_STATE, 1, "media play called recursively"}));
  EXPECT_EQ(status(), QVO_MEDIA_STATUS_PLAYING) << "the outer play goes on";
}

// ---- MIDI ----------------------------------------------------------------------------------------------
Bytes midiFile() {
  Bytes bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0};
  // Zero padding to 40 bytes keeps the data above the length at which a 31-byte buffer is refused
  // as a bad parameter in WrongArgumentsAndStatesRecordTheirErrors.
  bytes.resize(40, 0);
  return bytes;
}

// MIDI counts as supported, yet play returns 1 with no error recorded and leaves the channel in
// FAILED; a stop returns it to STOPPED.
TEST_F(AudioTest, MidiIsSupportedButFailsAsADeviceWithoutARenderer) {
  start();
  EXPECT_EQ(hostCall([] { return qvoAudioIsCodecSupported(QVO_AUDIO_FORMAT_MIDI); }), 1);
  EXPECT_EQ(playBuffer(midiFile(), 1), 1);
  EXPECT_EQ(takeDeviceError(QVO_DEVICE_AUDIO).code, QVO_ERR_NONE) << "a device failure records nothing";
  EXPECT_EQ(status(), QVO_MEDIA_STATUS_FAILED);
  hostCall([] {
    qvoAudioStop();
    return 0;
  });
  EXPECT_EQ(status(), QVO_MEDIA_STATUS_STOPPED) << "a stop clears the failure";
}

// With WinMobAudioSupportMIDI at 0, the codec query answers 0. Play is then refused with a
// recorded file-format error, and the status is left STOPPED, not FAILED.
TEST_F(AudioTest, MidiSwitchedOffIsRefusedAsAnUnsupportedFormat) {
  ASSERT_EQ(qvoConfigSetString("qvo", "WinMobAudioSupportMIDI", "0"), 0);
  start();
  EXPECT_EQ(hostCall([] { return qvoAudioIsCodecSupported(QVO_AUDIO_FORMAT_MIDI); }), 0);
  EXPECT_EQ(playBuffer(midiFile(), 1), 1);
  EXPECT_EQ(takeDeviceError(QVO_DEVICE_AUDIO),
            (DeviceError{QVO_AUDIO_ERR_FILEFORMAT, 1, "file format 1 is not supported"}));
  EXPECT_EQ(status(), QVO_MEDIA_STATUS_STOPPED);
}

// ---- bad input and wrong calls ---------------------------------------------------------------------
TEST_F(AudioTest, ATruncatedMp3PlaysWhatIsThereAndEnds) {
  start();
  Bytes bytes = media_test::mp3(sound_test::sine(kRate / 2, 440.0, kRate, 12000), kRate);
  // The MP3 is cut to two fifths of its bytes: the decoder plays what it can, one end still comes,
  // and fewer than kRate values are heard.
  bytes.resize(bytes.size() * 2 / 5);
  ASSERT_EQ(playBuffer(bytes, 1), 0);
  letDecode();
  const Samples heard = nonSilentFrames(pullUntilEnds(1));
  EXPECT_EQ(ends_.channels.size(), 1u);
  EXPECT_GT(heard.size(), 0u);
  EXPECT_LT(heard.size(), size_t(kRate));  // less than the whole half second (stereo values)
}

TEST_F(AudioTest, DataThatIsNoMediaIsRefusedOrFails) {
  start();
  // 64 bytes of 'x' match no format, so the play is refused with a recorded file-format error.
  Bytes unknown(64, 'x');
  EXPECT_EQ(playBuffer(unknown, 1), 1);
  EXPECT_EQ(takeDeviceError(QVO_DEVICE_AUDIO),
            (DeviceError{QVO_AUDIO_ERR_FILEFORMAT, 1, "unable to determine file format"}));
  // A header that promises MP3 over bytes no decoder reads: the device fails.
  Bytes fake = {'I', 'D', '3'};
  fake.resize(200, 0x55);
  // Unlike the unknown data, this passes the format check and fails in the device, which records
  // no error and sets FAILED.
  EXPECT_EQ(playBuffer(fake, 1), 1);
  EXPECT_EQ(takeDeviceError(QVO_DEVICE_AUDIO).code, QVO_ERR_NONE);
  EXPECT_EQ(status(), QVO_MEDIA_STATUS_FAILED);
}

// Each case runs through hostCall and then takes the recorded error, which also clears it for the
// next case. A position set while stopped returns 1 yet records nothing, and the missing file is
// checked for its result only.
TEST_F(AudioTest, WrongArgumentsAndStatesRecordTheirErrors) {
  start();
  const Bytes short31(31, 'R');
  struct Case {
    const char* name;
    std::function<int32_t()> call;
    int32_t result;
    DeviceError error;
  };
  const Case cases[] = {
      {"31-byte buffer", [&] { return qvoAudioPlayFromBuffer(short31.data(), 31, 1); }, 1, {QVO_AUDIO_ERR_PARAM, 1, ""}},
      {"null path", [] { return qvoAudioPlay(nullptr, 1); }, 1, {QVO_AUDIO_ERR_PARAM, 1, ""}},
      {"http", [] { return qvoAudioPlay("http://example.com/a.mp3", 1); }, 1,
       {QVO_AUDIO_ERR_UNSUPPORTED, 1, "Attempted playback from http on a platform which doesn't support this."}},
      {"pause when stopped", [] { return qvoAudioPause(); }, 1, {QVO_AUDIO_ERR_WRONG_STATE, 1, ""}},
      {"resume when stopped", [] { return qvoAudioResume(); }, 1, {QVO_AUDIO_ERR_WRONG_STATE, 1, ""}},
      {"channel 16", [] { return qvoAudioSetInt(QVO_AUDIO_CHANNEL, 16); }, 1,
       {QVO_AUDIO_ERR_PARAM, 1, "Can't set channel to 16, max number of channels is 16"}},
      {"status set", [] { return qvoAudioSetInt(QVO_AUDIO_STATUS, 1); }, 1,
       {QVO_AUDIO_ERR_PARAM, 1, "It is not allowed to change the audio device status in this way."}},
      {"unknown property", [] { return qvoAudioGetInt(10); }, -1, {QVO_AUDIO_ERR_PARAM, 1, ""}},
      {"codec 9", [] { return int32_t(qvoAudioIsCodecSupported(9)); }, 0,
       {QVO_AUDIO_ERR_PARAM, 1, "enum out of range"}},
      {"position when stopped", [] { return qvoAudioSetInt(QVO_AUDIO_POSITION, 10); }, 1, {QVO_ERR_NONE, 0, ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hostCall(c.call), c.result) << c.name;
    EXPECT_EQ(takeDeviceError(QVO_DEVICE_AUDIO), c.error) << c.name;
  }
  EXPECT_EQ(hostCall([] { return qvoAudioPlay("raw:///no/such/folder/music.mp3", 1); }), 1) << "a missing file";
}

TEST_F(AudioTest, PropertiesAnswerAsTheTableSays) {
  // AudioVolDefault 200 sets both the current and the default volume. The set loop only checks
  // that each listed property number is refused with a parameter error.
  ASSERT_EQ(qvoConfigSetString("qvo", "AudioVolDefault", "200"), 0);
  start();
  const std::pair<int32_t, int32_t> expected[] = {
      {QVO_AUDIO_VOLUME, 200}, {QVO_AUDIO_STATUS, 0},  {QVO_AUDIO_POSITION, 0}, {QVO_AUDIO_VOLUME_DEFAULT, 200},
      {QVO_AUDIO_CHANNEL, 0},  {QVO_AUDIO_NUM_CHANNELS, 16}, {QVO_AUDIO_AVAILABLE, 1}, {QVO_AUDIO_PROPERTY_7, 0},
      {QVO_AUDIO_DURATION, 0}, {QVO_AUDIO_STREAMING, 0},
  };
  for (const auto& [property, value] : expected)
    EXPECT_EQ(hostCall([p = property] { return qvoAudioGetInt(p); }), value) << property;
  for (int32_t refused : {3, 5, 6, 7, 8, 9}) {
    EXPECT_EQ(hostCall([refused] { return qvoAudioSetInt(refused, 1); }), 1) << refused;
    EXPECT_EQ(takeDeviceError(QVO_DEVICE_AUDIO).code, QVO_AUDIO_ERR_PARAM) << refused;
  }
}

// With no start, play fails as unavailable, AVAILABLE reads 0, and the codec query answers 0
// without recording an error.
TEST_F(AudioTest, WithoutTheSubsystemEverythingIsUnavailable) {
  EXPECT_EQ(hostCall([] { return qvoAudioPlay("a.mp3", 1); }), 1);
  EXPECT_EQ(takeDeviceError(QVO_DEVICE_AUDIO).code, QVO_AUDIO_ERR_UNAVAIL);
  EXPECT_EQ(hostCall([] { return qvoAudioGetInt(QVO_AUDIO_AVAILABLE); }), 0);
  EXPECT_EQ(hostCall([] { return qvoAudioIsCodecSupported(2); }), 0);
  EXPECT_EQ(takeDeviceError(QVO_DEVICE_AUDIO).code, QVO_ERR_NONE) << "the codec query records nothing";
}

TEST_F(AudioTest, SuspendPausesPlayingChannelsAndResumeResumesThem) {
  // Without the background setting, a suspend pauses the playing channel and the resume sets it
  // playing again.
  EXPECT_EQ(statusThroughSuspendAndResume(), Statuses(QVO_MEDIA_STATUS_PAUSED, QVO_MEDIA_STATUS_PLAYING));
}

TEST_F(AudioTest, ChannelsAllowedInTheBackgroundPlayOnThroughASuspend) {
  ASSERT_EQ(qvoConfigSetString("qvo", "AudioAllowBackground", "1"), 0);
  EXPECT_EQ(statusThroughSuspendAndResume(), Statuses(QVO_MEDIA_STATUS_PLAYING, QVO_MEDIA_STATUS_PLAYING));
}

// ---- pure parts -----------------------------------------------------------------------------------------
TEST(AudioVolume, AttenuationInHundredthsOfADecibel) {
  // Volume 256 means no attenuation. Halving to 128 and then 64 adds 1249 hundredths of a decibel
  // each time, 1 gives -9994, and 0 gives the floor of -10000.
  const std::pair<int32_t, int32_t> cases[] = {{256, 0}, {128, -1249}, {64, -2498}, {1, -9994}, {0, -10000}};
  for (const auto& [volume, attenuation] : cases) EXPECT_EQ(qvoAudioVolumeToAttenuation(volume), attenuation) << volume;
  // Attenuation 0 is unity gain, and the -10000 floor is exact silence.
  EXPECT_EQ(qvoMediaAttenuationToGain(0), 1.0f);
  EXPECT_EQ(qvoMediaAttenuationToGain(-10000), 0.0f);
  EXPECT_EQ(qvoMediaAttenuationToGain(300), 1.0f) << "above unity is held at unity";
}

}  // namespace
