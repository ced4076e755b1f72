// Music through SDL's `disk` audio driver: the host's real output, with a
// file in place of a sound card. The sound device stays off, so the music
// opens the output for itself.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "host/boot/subsystem_start.h"
#include "host/core/callbacks/test/callbacks_test_fixture.h"
#include "host/core/callbacks/device_callbacks.h"
#include "host/devices/media/media.h"
#include "host/devices/media/test/media_test_support.h"
#include "host/devices/sound/sound_platform.h"
#include "host/devices/sound/test/sound_access.h"

namespace {

using callbacks_test::hostCall;
using media_test::Bytes;
using media_test::Samples;

using media_test::kRate;

using media_test::countEnd;

class AudioSdlDisk : public callbacks_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    qvoSoundTestAccess::SetPlatform(nullptr);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    outPath_ = media_test::tempPath("disk_out.raw");
    setenv("SDL_DISKAUDIOFILE", outPath_.c_str(), 1);
  }
  void TearDown() override {
    HostTest::TearDown();
    std::remove(outPath_.c_str());
    unsetenv("SDL_AUDIODRIVER");
  }

  // Plays the media and returns the left side of what the driver wrote,
  // from the first sound to the last.
  Samples playAndCapture(const Bytes& media) {
    EXPECT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_AUDIO), 0);
    int ends = 0;
    EXPECT_EQ(hostCall([&] { return qvoAudioRegister(QVO_MEDIA_CALLBACK_END, countEnd, &ends); }), 0);
    EXPECT_EQ(hostCall([&] { return qvoAudioPlayFromBuffer(media.data(), int32_t(media.size()), 1); }), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ends == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      hostCall([] {
        qvoCallbacksProcessQueue();
        return 0;
      });
    }
    EXPECT_EQ(ends, 1) << "the end callback";
    qvoSubsystemsTerminate(QVO_SUBSYSTEM_AUDIO);  // closes the driver's file
    const Samples left = sound_test::channelOf(sound_test::readRaw(outPath_), 2, 0);
    size_t first = 0, last = left.size();
    while (first < last && left[first] == 0) ++first;
    while (last > first && left[last - 1] == 0) --last;
    return Samples(left.begin() + long(first), left.begin() + long(last));
  }

  std::string outPath_;
};

TEST_F(AudioSdlDisk, AWavComesOutWithItsLengthAndFrequency) {
  Samples stereo;
  for (int16_t v : sound_test::sine(kRate / 2, 440.0, kRate, 16000)) {
    stereo.push_back(v);
    stereo.push_back(v);
  }
  const Samples heard = playAndCapture(media_test::wav(stereo, 2, kRate));
  EXPECT_NEAR(double(heard.size()), kRate / 2, 2.0);
  EXPECT_NEAR(sound_test::frequencyOf(heard, kRate), 440.0, 0.5);
  EXPECT_NEAR(sound_test::peakOf(heard), 16000, 8);
}

TEST_F(AudioSdlDisk, AnMp3ComesOutWithItsLengthAndFrequency) {
  const Samples heard = playAndCapture(media_test::mp3(sound_test::sine(kRate / 2, 440.0, kRate, 16000), kRate));
  // The coder adds a frame or two of delay and padding.
  EXPECT_NEAR(double(heard.size()), kRate / 2, 2500.0);
  const Samples body(heard.begin() + 2000, heard.begin() + 2000 + kRate / 4);
  EXPECT_NEAR(sound_test::frequencyOf(body, kRate), 440.0, 1.0);
}

}  // namespace
