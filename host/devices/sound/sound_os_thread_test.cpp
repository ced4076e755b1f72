// With the OS thread running, the platform's audio device is opened and
// closed there, as every window-system call is, and recording starts and
// stops there; the errors still reach the caller with their texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "host/boot/subsystem_start.h"
#include "host/core/device/device_core.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/thread/os_thread/test/os_thread_test_fixture.h"
#include "host/devices/sound/sound.h"
#include "host/devices/sound/sound_device.h"
#include "host/devices/sound/sound_record.h"
#include "host/devices/sound/test/sound_test_support.h"
#include "host/devices/sound/test/sound_access.h"

namespace {

using sound_test::FakePlatform;
using sound_test::Samples;
using ::testing::HasSubstr;

using sound_test::fake;

// Recording callback that takes every event and does nothing with it; these tests only check on
// which thread the capture is opened and closed.
int32_t ignore(qvoSoundRecordEvent*, void*) { return 0; }

// Fixture that runs the OS thread with the fake platform table in place, so every device call in a
// test goes to the fake and is counted there.
class SoundOnOSThread : public os_thread_test::OSThreadTest {
 protected:
  void SetUp() override {
    OSThreadTest::SetUp();
    // The fake is reset before its table goes in, so counts such as inits, quits and closes start
    // from zero in each test.
    fake().reset();
    qvoSoundTestAccess::SetPlatform(fake().table());
  }
  void TearDown() override {
    OSThreadTest::TearDown();
    // Set back only after the base teardown has finished, so the fake's table stays in place until
    // then.
    qvoSoundTestAccess::SetPlatform(nullptr);
  }
};

TEST_F(SoundOnOSThread, TheOutputIsOpenedAndClosedThere) {
  // outputOnOSThread runs the body on the caller when no OS thread ran it, so without this check
  // the test could pass with no OS thread involved.
  ASSERT_TRUE(qvoOSThreadRunning());
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_SOUND), 0);
  EXPECT_TRUE(fake().outputOpen());
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_SOUND);
  EXPECT_EQ(fake().closes, 1);
  // Each successful init is paired with a quit: closing runs outputClose and then quit in one call
  // on the OS thread.
  EXPECT_EQ(fake().inits, fake().quits);
  // The fake's offOSThread count must still be 0 after both the open and the close.
  EXPECT_EQ(fake().offOSThread.load(), 0);
}

TEST_F(SoundOnOSThread, RecordingStartsAndStopsThere) {
  // Start answers NOT_READY, a state error, while recordGlobals() is null, so the extension is
  // fetched first.
  ASSERT_EQ(qvoExtGet(QVO_SOUND_RECORD_EXT_NAME, nullptr, 0), 0);
  EXPECT_EQ(qvoSoundRecordStart(ignore, nullptr), 0);
  EXPECT_TRUE(fake().captureOpen());
  // Stop closes the capture before it returns, so the fake already shows it closed on the next
  // line.
  EXPECT_EQ(qvoSoundRecordStopRequest(), 0);
  EXPECT_FALSE(fake().captureOpen());
  EXPECT_EQ(fake().offOSThread.load(), 0);

  // The expected path is NO_DEVICE: Capture::Start returns null, report records
  // QVO_SOUND_RECORD_ERR_DEVICE with its name as the text, and the call returns 1.
  fake().captureWorks = false;
  EXPECT_EQ(qvoSoundRecordStart(ignore, nullptr), 1);
  // report runs on the calling thread after qvoOSThreadRun returns, so the code and its text are
  // read here, not on the OS thread.
  EXPECT_THAT(qvoHostExtGetErrorString<QVO_SOUND_RECORD_EXT_ID>(), HasSubstr("QVO_SOUND_RECORD_ERR_DEVICE"));
  EXPECT_EQ(qvoHostExtGetError<QVO_SOUND_RECORD_EXT_ID>(), QVO_SOUND_RECORD_ERR_DEVICE);
}

// SDL's audio brought up on the OS thread, next to its video.
TEST_F(SoundOnOSThread, SdlDiskOutputPlays) {
  // With no table installed, qvoSoundPlatformGet binds the platform's own back end, which is SDL
  // here.
  qvoSoundTestAccess::SetPlatform(nullptr);
  const std::string path = sound_test::tempPath("os_out.raw");
  // SDL's disk driver writes the mixed stream to the file named in SDL_DISKAUDIOFILE instead of to
  // a device.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  // The fill calls the mixer only while an application runs; otherwise it writes silence, and the
  // file would hold only zeros.
  qvoLoaderSetApplicationRunning(true);
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_SOUND), 0);
  // The tone's frequency (1000) and peak (8000) are what the checks at the end look for in the
  // file.
  const Samples tone = sound_test::sine(44100, 1000.0, 44100, 8000);
  EXPECT_EQ(qvoSoundChannelSetInt(2, 1, 44100), 0);
  EXPECT_EQ(qvoSoundChannelPlay(2, tone.data(), int32_t(tone.size()), 0, 0), 0);
  sound_test::waitForDiskOutput(path, 0.3);
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_SOUND);
  qvoLoaderSetApplicationRunning(false);
  // Unset after terminate, so the driver stays in force while the device closes.
  unsetenv("SDL_AUDIODRIVER");
  // The stream was opened in stereo, so the raw file holds interleaved pairs; channel 0 is taken
  // out of every pair.
  const Samples left = sound_test::channelOf(sound_test::readRaw(path), 2, 0);
  std::remove(path.c_str());
  // The tolerances are 1 Hz on the frequency and 8 on the peak.
  EXPECT_NEAR(sound_test::frequencyOf(left, 44100), 1000.0, 1.0);
  EXPECT_NEAR(sound_test::peakOf(left), 8000, 8);
}

}  // namespace
