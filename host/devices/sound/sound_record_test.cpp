// Sound recording: delivery of captured buffers (unchanged, or resampled
// with a volume), the qvoSoundRecord extension's properties and errors, and
// a capture that the test feeds as the platform's thread would.
#include "host/devices/sound/sound_record.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "host/core/callbacks/test/callbacks_test_fixture.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/thread/stack/stack_switch.h"
#include "host/devices/sound/test/sound_test_support.h"
#include "host/devices/sound/test/sound_access.h"

namespace {

using callbacks_test::hostCall;
using sound_test::FakePlatform;
using sound_test::Samples;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

using sound_test::fake;

// What the recording callback was handed, block by block.
struct Received {
  // receive runs on the capture thread while the test polls total(), so every access goes through
  // this mutex.
  std::mutex lock;
  std::vector<int32_t> sizes;
  Samples samples;
  // Starts true and is cleared by any call that finds a thunk mode other than direct.
  bool direct = true;  // every call ran with the direct-call mark
  size_t total() {
    std::lock_guard<std::mutex> hold(lock);
    return samples.size();
  }
};

int32_t receive(qvoSoundRecordEvent* event, void* user) {
  auto* received = static_cast<Received*>(user);
  std::lock_guard<std::mutex> hold(received->lock);
  EXPECT_EQ(event->reserved, 0);
  received->sizes.push_back(event->sampleCount);
  received->samples.insert(received->samples.end(), event->samples, event->samples + event->sampleCount);
  // Run marks its thread for direct calls before its first delivery, so every callback should see
  // QVO_THUNK_DIRECT.
  if (qvoStackThunkMode() != QVO_THUNK_DIRECT) received->direct = false;
  return 0;
}

Samples counting(size_t count, int16_t from = 1) {
  Samples out(count);
  // Values count up from `from`; for example, counting(3, 600) gives 600, 601, 602.
  for (size_t i = 0; i < count; ++i) out[i] = int16_t(from + int16_t(i));
  return out;
}

// ---- delivery ------------------------------------------------------------------------------------

TEST(SoundRecordDelivery, AtTheCaptureRateAndUnityVolumeBuffersPassUnchanged) {
  Received received;
  qvoSoundRecordDelivery delivery{receive, &received, 22050, 256, {}};
  const Samples first = counting(512), second = counting(640, 600);
  // The rates are equal and the volume is 256, so both buffers take the fast path and keep their
  // sizes.
  delivery.Deliver(first.data(), 512, 22050, true);
  delivery.Deliver(second.data(), 640, 22050, true);
  EXPECT_THAT(received.sizes, ElementsAre(512, 640));
  Samples both = first;
  both.insert(both.end(), second.begin(), second.end());
  EXPECT_EQ(received.samples, both);
}

TEST(SoundRecordDelivery, AnotherVolumeScalesAndDelaysByOneSample) {
  struct Case {
    int32_t volume;
    int16_t in, out;
  };
  // Each case gives a volume, the input value and the expected output. 1001 at 128 gives 500 and
  // -1001 gives -501 (both halves rounded down), while 20000 at 512 would be 40000 and is clamped
  // to 32767.
  for (const Case c : {Case{128, 1001, 500}, Case{128, -1001, -501}, Case{0, 1000, 0}, Case{512, 20000, 32767}}) {
    Received received;
    qvoSoundRecordDelivery delivery{receive, &received, 22050, c.volume, {}};
    const Samples first(512, c.in), second(640, c.in);
    delivery.Deliver(first.data(), 512, 22050, true);
    delivery.Deliver(second.data(), 640, 22050, true);
    // The last sample of each buffer comes out first in the next.
    EXPECT_THAT(received.sizes, ElementsAre(511, 640)) << c.volume;
    // 511 from the first buffer plus 640 from the second makes 1151 samples.
    EXPECT_EQ(received.samples, Samples(1151, c.out)) << c.volume;
  }
}

TEST(SoundRecordDelivery, WithoutTheVolumeResamplingKeepsUnity) {
  Received received;
  qvoSoundRecordDelivery delivery{receive, &received, 22050, 128, {}};
  const Samples in = counting(8);
  // volumeOn is false and the rates match, so the fast path runs despite the volume of 128.
  delivery.Deliver(in.data(), 8, 22050, false);
  EXPECT_THAT(received.sizes, ElementsAre(8));
  EXPECT_EQ(received.samples, in);
}

// ---- the extension ---------------------------------------------------------------------------------

class SoundRecordTest : public callbacks_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    fake().reset();
    qvoSoundTestAccess::SetPlatform(fake().table());
    // Fetching the extension makes its globals exist, so the tests below do not start from a
    // not-ready state.
    ASSERT_EQ(qvoExtGet(QVO_SOUND_RECORD_EXT_NAME, nullptr, 0), 0);
  }
  void TearDown() override {
    HostTest::TearDown();
    qvoSoundTestAccess::SetPlatform(nullptr);
  }

  template <typename Body>
  auto api(Body body) {
    return hostCall(body);
  }

  // The extension's last error: code and text.
  std::pair<int32_t, std::string> lastError() {
    // The text is copied into a std::string inside the call, before the caller reads it.
    return api([] {
      const std::string text = qvoHostExtGetErrorString<QVO_SOUND_RECORD_EXT_ID>();
      return std::make_pair(qvoHostExtGetError<QVO_SOUND_RECORD_EXT_ID>(), text);
    });
  }

  // Polls every 2 ms for up to 10 s and returns silently on timeout; the checks that follow then
  // fail.
  void waitFor(Received& received, size_t samples) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (received.total() < samples && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
};

TEST_F(SoundRecordTest, RegisteredWithSixFunctions) {
  const qvoExtRecord* record = qvoExtFindRecord(uint32_t(QVO_SOUND_RECORD_EXT_ID));
  ASSERT_NE(record, nullptr);
  // tableSize is in bytes: six function pointers.
  EXPECT_EQ(record->tableSize, QVO_SOUND_RECORD_FUNCTION_COUNT * sizeof(void*));
  EXPECT_EQ(record->flags, nullptr);
  EXPECT_TRUE(record->initialised);
}

TEST_F(SoundRecordTest, PropertiesAndTheirErrors) {
  struct Case {
    int32_t property, value;
  };
  // Defaults: not recording, volume 256, option 0, frequency 44100, available 1.
  for (const Case c : {Case{0, 0}, Case{1, 256}, Case{2, 0}, Case{3, 44100}, Case{4, 1}})
    EXPECT_EQ(api([&] { return qvoSoundRecordGetInt(c.property); }), c.value) << c.property;
  EXPECT_EQ(api([] { return qvoSoundRecordSetInt(1, 300); }), 0);
  EXPECT_EQ(api([] { return qvoSoundRecordSetInt(2, 7); }), 0);
  EXPECT_EQ(api([] { return qvoSoundRecordSetInt(3, 8000); }), 0);
  EXPECT_EQ(api([] { return qvoSoundRecordGetInt(1); }), 300);
  EXPECT_EQ(api([] { return qvoSoundRecordGetInt(2); }), 1);
  EXPECT_EQ(api([] { return qvoSoundRecordGetInt(3); }), 8000);
  // Properties 0 and 4 are read only and 5 is unknown, so all three reach the default branch;
  // frequency 0 is refused by its own check.
  for (const Case c : {Case{0, 1}, Case{4, 1}, Case{5, 1}, Case{3, 0}}) {
    EXPECT_EQ(api([&] { return qvoSoundRecordSetInt(c.property, c.value); }), 1) << c.property;
    const auto [code, text] = lastError();
    EXPECT_EQ(code, QVO_SOUND_RECORD_ERR_PARAM) << c.property;
    EXPECT_THAT(text, HasSubstr("QVO_SOUND_RECORD_ERR_PARAM"));
  }
  EXPECT_EQ(api([] { return qvoSoundRecordGetInt(9); }), -1);
  EXPECT_EQ(lastError().first, QVO_SOUND_RECORD_ERR_PARAM);
}

TEST_F(SoundRecordTest, StateErrors) {
  Received received;
  // Nothing records yet, so stopping gives IDLE, which is reported as a state error.
  EXPECT_EQ(api([] { return qvoSoundRecordStopRequest(); }), 1);
  EXPECT_EQ(lastError().first, QVO_SOUND_RECORD_ERR_STATE);
  // A null callback gives BAD_ARGUMENT, which is reported as a parameter error.
  EXPECT_EQ(api([] { return qvoSoundRecordStart(nullptr, nullptr); }), 1);
  EXPECT_EQ(lastError().first, QVO_SOUND_RECORD_ERR_PARAM);

  EXPECT_EQ(api([&] { return qvoSoundRecordStart(receive, &received); }), 0);
  EXPECT_EQ(api([] { return qvoSoundRecordGetInt(0); }), 1);
  EXPECT_EQ(api([&] { return qvoSoundRecordStart(receive, &received); }), 1);
  EXPECT_EQ(lastError().first, QVO_SOUND_RECORD_ERR_STATE);
  EXPECT_EQ(api([] { return qvoSoundRecordSetInt(3, 8000); }), 1);
  EXPECT_EQ(lastError().first, QVO_SOUND_RECORD_ERR_STATE);
  EXPECT_EQ(api([] { return qvoSoundRecordGetInt(3); }), 44100) << "the old frequency stays";
  // The capture opened at the frequency held in the globals, since the 8000 was refused.
  EXPECT_EQ(fake().captureRate, 44100);
  EXPECT_EQ(api([] { return qvoSoundRecordStopRequest(); }), 0);
  EXPECT_EQ(api([] { return qvoSoundRecordGetInt(0); }), 0);
  EXPECT_FALSE(fake().captureOpen());
  // Stop quits the platform right after closing the capture, which balances the init made by
  // Start.
  EXPECT_EQ(fake().inits, fake().quits);
}

TEST_F(SoundRecordTest, NoCaptureDeviceIsADeviceError) {
  fake().captureWorks = false;
  Received received;
  EXPECT_EQ(api([&] { return qvoSoundRecordStart(receive, &received); }), 1);
  const auto [code, text] = lastError();
  EXPECT_EQ(code, QVO_SOUND_RECORD_ERR_DEVICE);
  EXPECT_THAT(text, HasSubstr("QVO_SOUND_RECORD_ERR_DEVICE"));
  // recording is set only after the capture starts, so a failed start leaves it at 0.
  EXPECT_EQ(api([] { return qvoSoundRecordGetInt(0); }), 0);
  EXPECT_EQ(api([] { return qvoSoundRecordGetInt(4); }), 1) << "still reported available";
  // Start's own failure path quits when init succeeded but captureOpen did not.
  EXPECT_EQ(fake().inits, fake().quits);
}

TEST_F(SoundRecordTest, CaptureIsReChunkedIntoAlternatingBuffers) {
  // Set before start, because Start copies the frequency into the delivery and the platform open.
  ASSERT_EQ(api([] { return qvoSoundRecordSetInt(3, 22050); }), 0);
  Received received;
  ASSERT_EQ(api([&] { return qvoSoundRecordStart(receive, &received); }), 0);
  EXPECT_EQ(fake().captureRate, 22050);
  const Samples stream = counting(3000);
  for (size_t at = 0; at < stream.size(); at += 333)
    fake().capture(Samples(stream.begin() + long(at), stream.begin() + long(std::min(at + 333, stream.size()))));
  waitFor(received, 512 + 640 + 512 + 640 + 512);
  // The extra 20 ms would let a sixth buffer show up if one were wrongly delivered.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(api([] { return qvoSoundRecordStopRequest(); }), 0);
  EXPECT_THAT(received.sizes, ElementsAre(512, 640, 512, 640, 512)) << "the last 184 samples make no full buffer";
  // 512 + 640 + 512 + 640 + 512 = 2816 samples; rate and volume match, so they arrive unchanged
  // and in order.
  EXPECT_EQ(received.samples, Samples(stream.begin(), stream.begin() + 2816));
  EXPECT_TRUE(received.direct) << "the callback runs marked for direct calls";
}

TEST_F(SoundRecordTest, TheLoaderStopsARunningCapture) {
  Received received;
  ASSERT_EQ(api([&] { return qvoSoundRecordStart(receive, &received); }), 0);
  // Called directly rather than through api, as a caller outside the game would.
  EXPECT_EQ(qvoSoundRecordStopIfRunning(), 0);
  EXPECT_EQ(api([] { return qvoSoundRecordGetInt(0); }), 0);
  EXPECT_FALSE(fake().captureOpen());
  EXPECT_EQ(qvoSoundRecordStopIfRunning(), 0) << "and does nothing when none runs";
  // The idle second call records no error either.
  EXPECT_EQ(lastError().first, 0);
}

// A callback that holds the capture thread longer than closing waits: the
// capture is released by that thread when it is done, not under it.
std::atomic<bool> g_release{false};
// Keeps the capture thread inside the callback until the test sets g_release.
int32_t lingers(qvoSoundRecordEvent*, void*) {
  while (!g_release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return 0;
}

TEST_F(SoundRecordTest, StopDoesNotFreeWhatALingeringCallbackUses) {
  g_release = false;
  ASSERT_EQ(api([] { return qvoSoundRecordStart(lingers, nullptr); }), 0);
  // 600 samples fill one 512-sample buffer, so the callback is entered and blocks there.
  fake().capture(counting(600));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const auto start = std::chrono::steady_clock::now();
  // Stop waits 500 ms without seeing ended_, then detaches the thread, which still holds the
  // capture.
  EXPECT_EQ(api([] { return qvoSoundRecordStopRequest(); }), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "closing waits at most 500 ms";
  // The detached thread leaves the callback, finds stop_ set, and frees the capture as its last
  // holder.
  g_release = true;
  // Gives that thread time to finish before the fixture tears down.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace
