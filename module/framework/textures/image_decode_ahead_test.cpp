// Pictures decoded ahead: read when handed over, decoded on the decoder's
// thread, uploaded by the texture cache from those pixels without a second
// read; a delivery waits only for a decode that runs.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "module/engine/ext/ext_stubs.h"
#include "module/framework/images/image_limits.h"
#include "module/framework/test/image_decode_ahead_access.h"
#include "module/framework/test/texture_fixture.h"
#include "module/framework/textures/image_decode_ahead.h"
#include "module/framework/textures/test/test_pvr.h"

namespace scene2d {
namespace {

using test_images::Bytes;

// An opaque PNG of one colour, its size telling it apart.
Bytes flatPng(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b) {
  test_images::PngSpec spec{width, height, 2};
  for (size_t i = 0; i < size_t(width) * height; ++i) spec.pixels.insert(spec.pixels.end(), {r, g, b});
  return test_images::png(spec);
}

// Every PNG decode opens its bytes as a memory file: who opened which
// length, and a decode off the test's thread that waits at its start until
// it is let go.
struct Decodes {
  const std::thread::id engine = std::this_thread::get_id();
  std::mutex mutex;
  std::condition_variable changed;
  std::multimap<int32_t, std::thread::id> byLength;
  int32_t heldLength = -1;
  bool holding = false;

  int count(int32_t length) {
    std::lock_guard<std::mutex> guard(mutex);
    return int(byLength.count(length));
  }
  std::thread::id threadOf(int32_t length) {
    std::lock_guard<std::mutex> guard(mutex);
    const auto found = byLength.find(length);
    return found == byLength.end() ? std::thread::id() : found->second;
  }
  // Waits until a decode of that length has begun; false after a generous time.
  bool waitUntilBegun(int32_t length) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [&] { return byLength.count(length) > 0; });
  }
  // Waits until a decode of the held length is held; false after a generous time.
  bool waitUntilHolding() {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [&] { return holding; });
  }
  void letGo() {
    std::lock_guard<std::mutex> guard(mutex);
    heldLength = -1;
    changed.notify_all();
  }
};
Decodes* g_decodes = nullptr;

qvoFile recordDecode(void* buffer, int32_t length) {
  {
    std::unique_lock<std::mutex> lock(g_decodes->mutex);
    g_decodes->byLength.emplace(length, std::this_thread::get_id());
    g_decodes->changed.notify_all();
    if (length == g_decodes->heldLength && std::this_thread::get_id() != g_decodes->engine) {
      g_decodes->holding = true;
      g_decodes->changed.notify_all();
      g_decodes->changed.wait(lock, [length] { return g_decodes->heldLength != length; });
    }
  }
  using Open = qvoFile (*)(void*, int32_t);
  return reinterpret_cast<Open>(qkfake::FakeHost::function("qvoFileOpenFromMemory"))(buffer, length);
}

class ImageDecodeAheadTest : public TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    decodes_ = std::make_unique<Decodes>();
    g_decodes = decodes_.get();
    host().replaced["qvoFileOpenFromMemory"] = reinterpret_cast<void*>(recordDecode);
    host().bind();
  }
  void TearDown() override {
    decoder.reset();
    g_decodes = nullptr;
    TextureTest::TearDown();
  }
  void withThreads(int32_t decodeWaitMs = ImageDecodeAhead::kDecodeWaitMs) {
    host().registerThreadExtension();
    QkExtResetAll();
    decoder = std::make_unique<ImageDecodeAhead>(decodeWaitMs);
  }
  // The file, by name; its length names its decodes.
  int32_t put(const std::string& name, const Bytes& bytes) {
    addFile(name, bytes);
    return int32_t(bytes.size());
  }
  Decodes& decodes() { return *decodes_; }
  CCTextureCache* cache() { return CCTextureCache::shared(); }

  std::unique_ptr<ImageDecodeAhead> decoder;

 private:
  std::unique_ptr<Decodes> decodes_;
};

TEST_F(ImageDecodeAheadTest, APictureIsReadOnceDecodedOffTheEngineThreadAndUploadedFromThosePixels) {
  withThreads();
  const int32_t length = put("a.png", flatPng(3, 2, 200, 40, 10));
  decoder->hand("a.png");
  EXPECT_EQ(opens("a.png"), 1) << "read when handed over";
  ASSERT_TRUE(decodes().waitUntilBegun(length));
  decoder->deliver("a.png");
  CCTexture2D* texture = cache()->addImage("a.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(opens("a.png"), 1) << "the cache took the decoded picture";
  EXPECT_EQ(decodes().count(length), 1);
  EXPECT_NE(decodes().threadOf(length), std::this_thread::get_id());
  EXPECT_EQ(texture->widthInPixels(), 3u);
  EXPECT_EQ(texture->heightInPixels(), 2u);
  EXPECT_TRUE(texture->isOpaque());
  drawTexture(texture);
  expectPixel(2, 1, 0xC8280AFF);
  EXPECT_EQ(cache()->addImage("a.png"), texture);
}

TEST_F(ImageDecodeAheadTest, ADeliveryWaitsForTheDecodeThatRunsAndDecodesOneNotBegunItself) {
  withThreads();
  const int32_t first = put("first.png", flatPng(5, 1, 1, 2, 3));
  const int32_t second = put("second.png", flatPng(1, 5, 4, 5, 6));
  decodes().heldLength = first;
  decoder->hand("first.png");
  decoder->hand("second.png");
  ASSERT_TRUE(decodes().waitUntilHolding()) << "the thread is inside the first decode";

  decoder->deliver("second.png");
  EXPECT_EQ(decodes().threadOf(second), std::this_thread::get_id()) << "not begun: decoded at once, here";
  std::thread letGo([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    decodes().letGo();
  });
  decoder->deliver("first.png");
  letGo.join();
  EXPECT_NE(decodes().threadOf(first), std::this_thread::get_id());

  ASSERT_NE(cache()->addImage("first.png"), nullptr);
  ASSERT_NE(cache()->addImage("second.png"), nullptr);
  EXPECT_EQ(decodes().count(first), 1);
  EXPECT_EQ(decodes().count(second), 1);
  EXPECT_EQ(opens("first.png") + opens("second.png"), 2);
}

// What a frame that must not wait asks: a picture is ready once decoded,
// and a name with nothing to wait for is ready at once.
TEST_F(ImageDecodeAheadTest, APictureIsReadyOnlyOnceItsDecodeEnds) {
  withThreads();
  const int32_t held = put("held.png", flatPng(4, 4, 9, 9, 9));
  const int32_t queued = put("queued.png", flatPng(40, 3, 8, 8, 8));
  ASSERT_NE(held, queued);
  decodes().heldLength = held;
  decoder->hand("held.png");
  decoder->hand("queued.png");
  ASSERT_TRUE(decodes().waitUntilHolding());
  EXPECT_FALSE(decoder->ready("held.png")) << "decoding";
  EXPECT_FALSE(decoder->ready("queued.png")) << "waiting behind it";
  EXPECT_TRUE(decoder->ready("never_handed.png"));
  EXPECT_EQ(decodes().count(queued), 0) << "asking decodes nothing";

  decodes().letGo();
  ASSERT_TRUE(decodes().waitUntilBegun(queued));
  ASSERT_TRUE(ImageDecodeAheadTestAccess::waitUntilIdle(*decoder));
  EXPECT_TRUE(decoder->ready("held.png"));
  EXPECT_TRUE(decoder->ready("queued.png"));
  decoder->deliver("held.png");
  EXPECT_TRUE(decoder->ready("held.png")) << "delivered: nothing left to wait for";
  ASSERT_NE(cache()->addImage("held.png"), nullptr);
  EXPECT_EQ(opens("held.png"), 1);
}

// A frame never waits on the thread for longer than the decode wait: a
// decode that does not end in time (the thread starved or stuck) leaves the
// picture to the cache, which reads and decodes it on the engine thread.
TEST_F(ImageDecodeAheadTest, ADecodeThatOutlastsTheWaitLeavesThePictureToTheCache) {
  withThreads(20);
  const int32_t stuck = put("stuck.png", flatPng(4, 3, 50, 60, 70));
  put("after.png", flatPng(3, 4, 1, 2, 3));
  decodes().heldLength = stuck;
  decoder->hand("stuck.png");
  decoder->hand("after.png");
  ASSERT_TRUE(decodes().waitUntilHolding());

  decoder->deliver("stuck.png");
  CCTexture2D* texture = cache()->addImage("stuck.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->widthInPixels(), 4u);
  EXPECT_EQ(opens("stuck.png"), 2) << "read again by the cache";
  EXPECT_EQ(decodes().count(stuck), 2) << "the thread's decode, still held, and the engine thread's";
  decoder->deliverAll();  // the next picture is decoded here; the stuck one stays given up
  ASSERT_NE(cache()->addImage("after.png"), nullptr);
  EXPECT_EQ(opens("after.png"), 1);

  decodes().letGo();
  // The destructor's wait is this test's 20 ms too: under load the thread
  // may not finish the let-go decode in time and would be left behind.
  ASSERT_TRUE(ImageDecodeAheadTestAccess::waitUntilIdle(*decoder));
  decoder.reset();  // the late pixels go with the decoder
  EXPECT_EQ(cache()->addImage("stuck.png"), texture);
  EXPECT_EQ(host().threadsJoined, host().threadsCreated);
}

// The decoding thread measures a picture against the largest texture side
// the engine thread knew when it handed the picture over, and a delivery
// against the one it knows then (the GL may have started in between).
TEST_F(ImageDecodeAheadTest, ThePicturesSideIsCheckedAgainstTheLimitKnownAtHandOverAndAtDelivery) {
  const struct {
    const char* what;
    uint32_t sideAtHandOver, sideAtDelivery;
  } cases[] = {
      {"too large when handed over", 4, 0},
      {"too large for the GL started since", 0, 4},
  };
  withThreads();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = std::string(c.what) + ".png";
    const int32_t length = put(name, flatPng(8, 2, 5, 6, 7));
    {
      const ScopedMaxImageSide limit(c.sideAtHandOver);
      decoder->hand(name.c_str());
    }
    ASSERT_TRUE(decodes().waitUntilBegun(length));
    {
      const ScopedMaxImageSide limit(c.sideAtDelivery);
      decoder->deliver(name.c_str());
    }
    ASSERT_NE(cache()->addImage(name.c_str()), nullptr) << "the cache's own decode, with the GL's limit";
    EXPECT_EQ(opens(name), 2) << "nothing decoded ahead was given to the cache";
  }
}

TEST_F(ImageDecodeAheadTest, DeliveringAllKeepsTheOrderAndLeavesNothingBehind) {
  withThreads();
  const std::vector<std::string> names = {"c.png", "a.png", "b.png"};
  std::vector<int32_t> lengths;
  for (size_t i = 0; i < names.size(); ++i) lengths.push_back(put(names[i], flatPng(uint32_t(i + 1), 2, 9, 9, 9)));
  for (const std::string& name : names) decoder->hand(name.c_str());
  decoder->deliverAll();
  decoder.reset();
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    CCTexture2D* texture = cache()->addImage(names[i].c_str());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->widthInPixels(), uint32_t(i + 1));
    EXPECT_EQ(opens(names[i]), 1);
    EXPECT_EQ(decodes().count(lengths[i]), 1);
  }
  EXPECT_EQ(host().threadsJoined, host().threadsCreated);
}

TEST_F(ImageDecodeAheadTest, NothingIsReadForAPictureThatNeedsNoDecodeAhead) {
  withThreads();
  put("stored.png", flatPng(2, 2, 1, 1, 1));
  ASSERT_NE(cache()->addImage("stored.png"), nullptr);
  put("twice.png", flatPng(2, 3, 1, 1, 1));
  decoder->hand("twice.png");
  put("tex.pvr", test_pvr::v2(0x12, 2, 2, Bytes(16, 0xFF)));
  // Decoded by another decoder and waiting in the cache for its upload.
  put("waiting.png", flatPng(3, 3, 1, 1, 1));
  {
    ImageDecodeAhead other;
    other.hand("waiting.png");
    other.deliver("waiting.png");
  }
  ASSERT_FALSE(cache()->needsDecode("waiting.png"));
  const struct {
    const char* name;
    int opens;  // of the file, after it was handed over
  } cases[] = {
      {"stored.png", 1},  // the cache holds its texture: only the cache's read
      {"waiting.png", 1},  // the cache holds its decoded picture
      {"twice.png", 1},   // handed over already
      {"tex.pvr", 0},     // PVR files are the cache's to read
      {"missing.png", 1},  // the one attempt
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    decoder->hand(c.name);
    EXPECT_EQ(opens(c.name), c.opens);
  }
}

TEST_F(ImageDecodeAheadTest, WithoutThreadsNothingIsReadAheadAndTheCacheReadsAsBefore) {
  decoder = std::make_unique<ImageDecodeAhead>();
  const int32_t length = put("a.png", flatPng(2, 2, 7, 7, 7));
  decoder->hand("a.png");
  decoder->deliver("a.png");
  EXPECT_EQ(opens("a.png"), 0);
  ASSERT_NE(cache()->addImage("a.png"), nullptr);
  EXPECT_EQ(opens("a.png"), 1);
  EXPECT_EQ(decodes().threadOf(length), std::this_thread::get_id());
  EXPECT_EQ(host().threadsCreated, 0);
}

TEST_F(ImageDecodeAheadTest, BytesThatDoNotDecodeLeaveTheNameToTheCacheWhichRefusesIt) {
  withThreads();
  Bytes broken = flatPng(4, 4, 1, 2, 3);
  broken.resize(broken.size() / 2);
  put("broken.png", broken);
  decoder->hand("broken.png");
  decoder->deliver("broken.png");
  EXPECT_EQ(cache()->addImage("broken.png"), nullptr);
  EXPECT_EQ(cache()->count(), 0u);
}

TEST_F(ImageDecodeAheadTest, PicturesNeverDeliveredGoWithTheDecoderAndTheThreadEnds) {
  withThreads();
  const int32_t held = put("held.png", flatPng(6, 1, 1, 1, 1));
  put("waiting.png", flatPng(1, 6, 1, 1, 1));
  decodes().heldLength = held;
  decoder->hand("held.png");
  decoder->hand("waiting.png");
  ASSERT_TRUE(decodes().waitUntilHolding());
  std::thread letGo([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    decodes().letGo();
  });
  decoder.reset();  // waits for the decode that runs
  letGo.join();
  EXPECT_EQ(host().threadsJoined, host().threadsCreated);
  ASSERT_NE(cache()->addImage("waiting.png"), nullptr);
  EXPECT_EQ(opens("waiting.png"), 2) << "nothing of it was left in the cache";
}

// Nor does the decoder's end: a thread still inside a decode after the
// decode wait runs on alone, with the pictures it holds, and frees them
// when its decode ends; the frame that drops the decoder goes on.
TEST_F(ImageDecodeAheadTest, TheDecoderEndsWithinTheWaitAndAThreadLeftInADecodeFreesWhatItHolds) {
  withThreads(20);
  const int32_t held = put("held.png", flatPng(6, 2, 1, 1, 1));
  put("waiting.png", flatPng(2, 6, 1, 1, 1));
  decodes().heldLength = held;
  decoder->hand("held.png");
  decoder->hand("waiting.png");
  ASSERT_TRUE(decodes().waitUntilHolding());

  // The held decode is let go once the decoder has ended, or after a
  // generous time when its end waits for the decode.
  bool ended = false;
  bool endWaitedForTheDecode = false;
  std::thread letGo([&] {
    std::unique_lock<std::mutex> lock(decodes().mutex);
    endWaitedForTheDecode = !decodes().changed.wait_for(lock, std::chrono::seconds(5), [&] { return ended; });
    lock.unlock();
    decodes().letGo();
  });
  decoder.reset();
  {
    std::lock_guard<std::mutex> guard(decodes().mutex);
    ended = true;
    decodes().changed.notify_all();
  }
  letGo.join();
  EXPECT_FALSE(endWaitedForTheDecode);
  ASSERT_TRUE(qkfake::fakeThreadsWaitUntilIdle()) << "the thread ends once its decode has";
  EXPECT_EQ(host().threadsDetached, 1);
  EXPECT_EQ(host().threadsJoined, 0);
  EXPECT_EQ(decodes().count(held), 1);
  ASSERT_NE(cache()->addImage("held.png"), nullptr);
  EXPECT_EQ(opens("held.png"), 2) << "the late pixels never reached the cache";
  EXPECT_EQ(opens("waiting.png"), 1) << "dropped, never decoded";
}

}  // namespace
}  // namespace scene2d
