// Output and capture through SDL's `disk` audio driver: the host's real
// platform table, with files in place of a sound card.
#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "host/boot/subsystem_start.h"
#include "host/core/callbacks/test/callbacks_test_fixture.h"
#include "host/core/ext/ext_registry.h"
#include "host/devices/sound/sound.h"
#include "host/devices/sound/sound_device.h"
#include "host/devices/sound/sound_platform.h"
#include "host/devices/sound/sound_record.h"
#include "host/devices/sound/test/sound_test_support.h"
#include "host/devices/sound/test/sound_access.h"

namespace {

using callbacks_test::hostCall;
using sound_test::Samples;
using ::testing::Each;
using ::testing::Eq;

// Each test runs the device's real platform table against SDL's disk driver, using two files whose
// names include the process id.
class SdlDiskTest : public callbacks_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Clearing the override makes the device use its own platform table even if an earlier test
    // left a fake installed.
    qvoSoundTestAccess::SetPlatform(nullptr);
    // SDL reads this variable when its audio starts, so it must be set before any init.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    outPath_ = sound_test::tempPath("out.raw");
    inPath_ = sound_test::tempPath("in.raw");
    setenv("SDL_DISKAUDIOFILE", outPath_.c_str(), 1);
    setenv("SDL_DISKAUDIOFILEIN", inPath_.c_str(), 1);
  }
  // Only SDL_AUDIODRIVER is unset; the file variables are overwritten by the next SetUp.
  void TearDown() override {
    HostTest::TearDown();
    std::remove(outPath_.c_str());
    std::remove(inPath_.c_str());
    unsetenv("SDL_AUDIODRIVER");
  }

  // Plays `tone` (at `rate` Hz) for a while and returns the left side of
  // what the driver wrote from the first sound on.
  Samples playAndCapture(const Samples& tone, int32_t rate) {
    // Output is expected at 44100 Hz and in stereo; both results are checked before the tone is
    // queued on channel 0.
    EXPECT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_SOUND), 0);
    EXPECT_EQ(hostCall([] { return qvoSoundGetInt(1); }), 44100);
    EXPECT_EQ(hostCall([] { return qvoSoundGetInt(7); }), 1) << "stereo";
    EXPECT_EQ(hostCall([&] { return qvoSoundChannelSetInt(0, 1, rate); }), 0);
    EXPECT_EQ(hostCall([&] { return qvoSoundChannelPlay(0, tone.data(), int32_t(tone.size()), 0, 0); }), 0);
    // This waits for half a second of output, or gives up after 10 s. Terminating afterwards
    // closes the file, so readRaw sees everything the driver wrote.
    sound_test::waitForDiskOutput(outPath_, 0.5);
    qvoSubsystemsTerminate(QVO_SUBSYSTEM_SOUND);  // closes the file
    const Samples frames = sound_test::readRaw(outPath_);
    const Samples left = sound_test::channelOf(frames, 2, 0);
    EXPECT_EQ(left, sound_test::channelOf(frames, 2, 1)) << "a mono channel is heard on both sides";
    // Leading silence is skipped; the returned block starts at the sample just before the first
    // nonzero one.
    size_t first = 0;
    while (first < left.size() && left[first] == 0) ++first;
    return first == left.size() ? Samples{} : Samples(left.begin() + long(first) - 1, left.end());
  }

  std::string outPath_;
  std::string inPath_;
};

TEST_F(SdlDiskTest, ATonePlayedAtTheOutputRateComesOutUnchanged) {
  const Samples tone = sound_test::sine(44100, 440.0, 44100, 16000);
  const Samples heard = playAndCapture(tone, 44100);
  ASSERT_GT(heard.size(), 8000u) << "the driver wrote too little";
  const size_t n = std::min(heard.size(), tone.size());
  // This exact comparison needs the resampler to pass every sample through unchanged when the
  // channel rate equals the output rate.
  EXPECT_EQ(Samples(heard.begin(), heard.begin() + long(n)), Samples(tone.begin(), tone.begin() + long(n)));
  EXPECT_NEAR(sound_test::frequencyOf(heard, 44100), 440.0, 0.5);
  EXPECT_NEAR(sound_test::peakOf(heard), 16000, 8);
}

TEST_F(SdlDiskTest, A22050HzToneSoundsAtTheIntegerRatio) {
  const Samples tone = sound_test::sine(22050, 440.0, 22050, 12000);
  const Samples heard = playAndCapture(tone, 22050);
  ASSERT_GT(heard.size(), 8000u);
  // The expected pitch is 440 * 1981 / 2048, about 425.6 Hz, not 440 Hz. The wider peak tolerance
  // allows for output values that fall between source samples.
  EXPECT_NEAR(sound_test::frequencyOf(heard, 44100), 440.0 * 1981 / 2048, 0.5);
  EXPECT_NEAR(sound_test::peakOf(heard), 12000, 60);
}

// captureBlock fills this on whatever thread delivers recordings, and the test reads it under the
// same mutex.
struct CapturedBlocks {
  std::mutex lock;
  std::vector<int32_t> sizes;
  Samples samples;
};

int32_t captureBlock(qvoSoundRecordEvent* event, void* user) {
  auto* received = static_cast<CapturedBlocks*>(user);
  std::lock_guard<std::mutex> hold(received->lock);
  received->sizes.push_back(event->sampleCount);
  received->samples.insert(received->samples.end(), event->samples, event->samples + event->sampleCount);
  return 0;
}

TEST_F(SdlDiskTest, RecordingDeliversBuffersOf512And640Samples) {
  Samples recorded(4000);
  // The values run from 1 to 20000 and are never zero: (i*7) % 20000 gives 0..19999, plus 1. That
  // keeps the trailing silence distinguishable from recorded data.
  for (size_t i = 0; i < recorded.size(); ++i) recorded[i] = int16_t(1 + (i * 7) % 20000);
  FILE* file = std::fopen(inPath_.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite(recorded.data(), sizeof(int16_t), recorded.size(), file), recorded.size());
  std::fclose(file);

  ASSERT_EQ(qvoExtGet(QVO_SOUND_RECORD_EXT_NAME, nullptr, 0), 0);
  ASSERT_EQ(hostCall([] { return qvoSoundRecordSetInt(QVO_SOUND_RECORD_FREQUENCY, 22050); }), 0);
  CapturedBlocks received;
  ASSERT_EQ(hostCall([&] { return qvoSoundRecordStart(captureBlock, &received); }), 0);
  // The loop polls for up to 5 s until ten blocks arrive. The lock is held only for the check, so
  // captureBlock is never kept waiting during the sleep.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(received.lock);
      if (received.sizes.size() >= 10) break;
    }
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no capture";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(hostCall([] { return qvoSoundRecordStopRequest(); }), 0);

  std::lock_guard<std::mutex> hold(received.lock);
  // Every block received is checked, including any that arrived after the tenth: even indices hold
  // 512 samples and odd ones 640.
  for (size_t i = 0; i < received.sizes.size(); ++i) EXPECT_EQ(received.sizes[i], i % 2 ? 640 : 512) << i;
  ASSERT_GE(received.samples.size(), recorded.size());
  EXPECT_EQ(Samples(received.samples.begin(), received.samples.begin() + long(recorded.size())), recorded);
  // Everything after the file's 4000 samples must be zero.
  EXPECT_THAT(Samples(received.samples.begin() + long(recorded.size()), received.samples.end()), Each(Eq(0)))
      << "silence once the file has run out";
}

// A failed open (here the disk driver's file cannot be made) is followed
// by another try: mono after stereo, and again at each music start. The
// quit in between leaves SDL's audio up, since some back ends take up to
// 100 ms to quit, unless the next start names another driver; a quit after
// an open that worked is done at once.
TEST_F(SdlDiskTest, AQuitAfterAFailedOpenIsPutOffUntilAStartNamesAnotherDriver) {
  // The file cannot be created in this folder, so the disk driver's open fails.
  setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/out.raw", 1);
  const qvoSoundPlatform* sdl = qvoSoundBackEnd_platform();
  auto silence = [](void*, int16_t* buffer, int32_t frames) { std::fill(buffer, buffer + frames * 2, int16_t(0)); };
  for (const int32_t channels : {2, 1}) {
    SCOPED_TRACE(channels);
    ASSERT_TRUE(sdl->init());
    EXPECT_FALSE(sdl->outputOpen({44100, channels, 1024}, silence, nullptr));
    sdl->quit();
    // SDL audio is still up after the quit, and it is still the disk driver, for both the stereo
    // and the mono attempt.
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the quit is put off";
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
  }

  // Naming another driver makes the next init carry out the put-off quit and start that driver.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(sdl->init());
  EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy") << "the driver named now";
  ASSERT_TRUE(sdl->outputOpen({44100, 2, 1024}, silence, nullptr));
  sdl->outputClose();
  sdl->quit();
  // The open worked this time, so the quit takes effect at once.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

}  // namespace
