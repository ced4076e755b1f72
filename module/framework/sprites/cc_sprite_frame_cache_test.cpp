// Sprite frames and sheets of the four layouts, over files of the fake
// host and textures on Mesa.
#include "module/framework/sprites/cc_sprite_frame_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "module/engine/ext/ext_stubs.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/sprites/cc_sprite_frame.h"
#include "module/framework/test/cc_director_access.h"
#include "module/framework/test/cc_sprite_frame_access.h"
#include "module/framework/test/geometry_printers.h"
#include "module/framework/test/sprite_sheet.h"
#include "module/framework/test/texture_fixture.h"

namespace scene2d {
namespace {

using namespace sprite_sheet;

// A square PNG of the given side with every pixel byte 0xFF. Different sides give different byte
// lengths, which the decode record uses to tell the pictures apart.
test_images::Bytes pngOf(uint32_t side) {
  test_images::PngSpec spec{side, side, 6};
  spec.pixels.assign(size_t(side) * side * 4, 0xFF);
  return test_images::png(spec);
}

bool same(const CCRect& a, const CCRect& b) { return a.equals(b); }

// Every PNG decode opens its bytes as a memory file: the threads that
// opened bytes of each length. The engine thread's decode of the held
// length waits until a decode of another length has begun elsewhere.
std::mutex g_sheetDecodesLock;
std::condition_variable g_sheetDecodesChanged;
// Maps each decode length to the thread that opened it. It is a multimap, so a second decode of
// the same picture would show up as a count of 2.
std::multimap<int32_t, std::thread::id> g_sheetDecodes;
std::thread::id g_sheetEngine;
// -1 holds nothing back, and TearDown resets both.
int32_t g_heldLength = -1, g_untilLength = -1;

qvoFile recordSheetDecode(void* buffer, int32_t length) {
  {
    std::unique_lock<std::mutex> lock(g_sheetDecodesLock);
    g_sheetDecodes.emplace(length, std::this_thread::get_id());
    g_sheetDecodesChanged.notify_all();
    // Only the engine thread waits, and only on the held length. The wait ends once any thread has
    // recorded the awaited length, or after 20 seconds so that a missing decode cannot hang the
    // test.
    if (length == g_heldLength && std::this_thread::get_id() == g_sheetEngine)
      g_sheetDecodesChanged.wait_for(lock, std::chrono::seconds(20), [] { return g_sheetDecodes.count(g_untilLength) > 0; });
  }
  using Open = qvoFile (*)(void*, int32_t);
  // Calls the host's own memory-file open, so decoding goes on as usual.
  return reinterpret_cast<Open>(qkfake::FakeHost::function("qvoFileOpenFromMemory"))(buffer, length);
}

class SpriteFrameCacheTest : public TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    // A 64 x 64 sheet.png exists in every test.
    addFile("sheet.png", pngOf(64));
  }
  void TearDown() override {
    // Purged so that the next test's shared() starts empty. The director goes too, because one
    // test sets its content scale.
    CCSpriteFrameCache::purgeShared();
    delete CCDirector::sharedIfAny();
    TextureTest::TearDown();
    std::lock_guard<std::mutex> guard(g_sheetDecodesLock);
    g_sheetDecodes.clear();
    g_heldLength = g_untilLength = -1;
  }
  CCSpriteFrameCache* cache() { return CCSpriteFrameCache::shared(); }
  void addSheet(const std::string& name, const std::string& text) {
    addFile(name, test_images::Bytes(text.begin(), text.end()));
  }
};

TEST_F(SpriteFrameCacheTest, EachLayoutGivesItsFramesValues) {
  const struct {
    const char* what;
    std::string metadata;
    std::string frame;  // the value of the frame's entry
    CCRect rect;
    bool rotated;
    CCPoint offset;
    CCSize originalSize;
  } cases[] = {
      {"format 0 (no metadata)",
       "",
       dict(key("x") + real(1) + key("y") + real(2) + key("width") + real(30) + key("height") + real(40) +
            key("offsetX") + real(1.5) + key("offsetY") + real(-2) + key("originalWidth") + integer(-40) +
            key("originalHeight") + integer(44)),
       {1, 2, 30, 40},
       false,
       {1.5f, -2},
       {40, 44}},
      {"format 0, keys missing", format(0), dict(key("x") + real(7)), {7, 0, 0, 0}, false, {0, 0}, {0, 0}},
      {"format 1: rotation is not read",
       format(1),
       dict(key("frame") + text("{{3,4},{10,12}}") + key("offset") + text("{1,-1}") + key("sourceSize") +
            text("{12,14}") + key("rotated") + boolean(true)),
       {3, 4, 10, 12},
       false,
       {1, -1},
       {12, 14}},
      {"format 2",
       format(2),
       dict(key("frame") + text("{{3,4},{10,12}}") + key("offset") + text("{1,-1}") + key("sourceSize") +
            text("{12,14}") + key("rotated") + boolean(true)),
       {3, 4, 10, 12},
       true,
       {1, -1},
       {12, 14}},
      {"format 3: the rectangle's size is the sprite's",
       format(3),
       dict(key("textureRect") + text("{{5,6},{99,99}}") + key("spriteSize") + text("{8,9}") + key("spriteOffset") +
            text("{0.5,0}") + key("spriteSourceSize") + text("{10,10}") + key("textureRotated") + boolean(true)),
       {5, 6, 8, 9},
       true,
       {0.5f, 0},
       {10, 10}},
      {"a frame that is no dictionary", format(2), text("{{1,1},{1,1}}"), {0, 0, 0, 0}, false, {0, 0}, {0, 0}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own sheet and frame name, because a name already cached would keep its
    // first frame.
    const std::string stem = "sheet" + std::to_string(n++);
    const std::string name = stem + ".plist";
    // Without metadata the texture is the sheet's own name with ".png".
    const std::string texture = c.metadata.empty() ? stem + ".png" : "sheet.png";
    addFile(texture, pngOf(4));
    addSheet(name, sheet(key("f" + name) + c.frame,
                         c.metadata.empty() ? "" : c.metadata + key("textureFileName") + text("sheet.png")));
    // Each sheet lists one entry, so each counts 1.
    EXPECT_EQ(cache()->addFramesWithFile(name.c_str()), 1);
    const CCSpriteFrame* frame = cache()->frameByName(("f" + name).c_str());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(same(CCSpriteFrameTestAccess::getRectInPixels(*frame), c.rect));
    EXPECT_EQ(frame->isRotated(), c.rotated);
    EXPECT_EQ(CCSpriteFrameTestAccess::getOffsetInPixels(*frame), c.offset);
    // The first case's originalWidth of -40 comes back as 40.
    EXPECT_EQ(CCSpriteFrameTestAccess::getOriginalSizeInPixels(*frame), c.originalSize);
    // The frame's texture is the same object that the texture cache returns for that name.
    EXPECT_EQ(frame->getTexture(), CCTextureCache::shared()->addImage(texture.c_str()));
  }
}

TEST_F(SpriteFrameCacheTest, AnUnknownLayoutCountsItsEntriesButAddsNoFrame) {
  addSheet("odd.plist", sheet(key("a") + dict("") + key("b") + dict(""), format(7)));
  addFile("odd.png", pngOf(4));
  // Both entries count even though format 7 has no reader.
  EXPECT_EQ(cache()->addFramesWithFile("odd.plist"), 2);
  EXPECT_EQ(cache()->frameCount(), 0u);
  // "frames" that is no dictionary holds no frame.
  addSheet("flat.plist", "<plist><dict><key>frames</key><string>x</string></dict></plist>");
  addFile("flat.png", pngOf(4));
  // The sheet is readable and has its texture, so it counts 0 and is still marked loaded.
  EXPECT_EQ(cache()->addFramesWithFile("flat.plist"), 0);
}

TEST_F(SpriteFrameCacheTest, ASheetIsReadOnceAndItsCountRemembered) {
  addSheet("ui/menu.plist", sheet(key("a") + dict("") + key("b") + dict("")));
  addFile("ui/menu.png", pngOf(4));
  EXPECT_EQ(cache()->addFramesWithFile("ui/menu.plist"), 2);
  EXPECT_EQ(cache()->addFramesWithFile("ui/menu.plist"), 2);
  // The second call is answered from the stored count without opening the list again.
  EXPECT_EQ(opens("ui/menu.plist"), 1);
  EXPECT_EQ(cache()->frameByName("a")->getTexture(), CCTextureCache::shared()->addImage("ui/menu.png"))
      << "without metadata the texture is the sheet's name with .png";
}

TEST_F(SpriteFrameCacheTest, TheFirstSheetsFrameOfANameStays) {
  addSheet("one.plist", sheet(key("shared") + dict(key("x") + real(1)) + key("own") + dict("")));
  addSheet("two.plist", sheet(key("shared") + dict(key("x") + real(2))));
  addFile("one.png", pngOf(4));
  addFile("two.png", pngOf(4));
  EXPECT_EQ(cache()->addFramesWithFile("one.plist"), 2);
  // The entry is counted though skipped: "shared" is already held, so two.plist adds no frame.
  EXPECT_EQ(cache()->addFramesWithFile("two.plist"), 1);
  EXPECT_EQ(CCSpriteFrameTestAccess::getRectInPixels(*cache()->frameByName("shared")).origin.x, 1);
  EXPECT_EQ(cache()->frameByName("shared")->getTexture(), CCTextureCache::shared()->addImage("one.png"));
}

// Two screens' sheets list a frame of one name: the sheet loaded first
// keeps it, and the other sheet's removal (its screen left) takes only its
// own frames. The first sheet stays loaded, so nothing would bring the
// frame back.
TEST_F(SpriteFrameCacheTest, RemovingASheetLeavesTheFrameAnotherSheetAddedUnderTheSameName) {
  addSheet("one.plist", sheet(key("shared") + dict("") + key("own") + dict("")));
  addSheet("two.plist", sheet(key("shared") + dict("") + key("other") + dict("")));
  addFile("one.png", pngOf(4));
  addFile("two.png", pngOf(4));
  ASSERT_EQ(cache()->addFramesWithFile("one.plist"), 2);
  ASSERT_EQ(cache()->addFramesWithFile("two.plist"), 2);
  // Only frames on two.png are removed: "other" goes, while "shared" stays on one.png.
  cache()->removeFramesFromFile("two.plist");
  ASSERT_NE(cache()->frameByName("shared"), nullptr) << "the first sheet's frame went with the second sheet";
  EXPECT_EQ(cache()->frameByName("shared")->getTexture(), CCTextureCache::shared()->addImage("one.png"));
  EXPECT_EQ(cache()->frameByName("other"), nullptr);
  // one.plist is still marked loaded, so its count of 2 comes back without a read.
  EXPECT_EQ(cache()->addFramesWithFile("one.plist"), 2);
  EXPECT_EQ(opens("one.plist"), 1) << "still loaded: not read again";

  cache()->removeFramesFromFile("one.plist");
  EXPECT_EQ(cache()->frameByName("shared"), nullptr) << "its own sheet's removal takes it";
  EXPECT_EQ(cache()->frameByName("own"), nullptr);
}

TEST_F(SpriteFrameCacheTest, TheTextureNameIsTakenBesideTheSheetOrFromItsName) {
  const struct {
    const char* plist;
    const char* textureFileName;  // "" for none
    const char* texture;
  } cases[] = {
      {"ui/hd/menu.plist", "sheet.png", "ui/hd/sheet.png"},
      {"ui/menu.plist", "", "ui/menu.png"},
      {"ui/menu", "", "ui/menu.png"},  // no extension: ".png" added
      {"./ui/plain", "", "./ui/plain.png"},
      {"v1.2/menu.sheet.plist", "", "v1.2/menu.sheet.png"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plist);
    const std::string frame = "frame" + std::to_string(n++);
    // An empty textureFileName means the sheet has no metadata at all.
    const std::string metadata = *c.textureFileName ? key("textureFileName") + text(c.textureFileName) : "";
    addSheet(c.plist, sheet(key(frame) + dict(""), metadata));
    addFile(c.texture, pngOf(4));
    EXPECT_EQ(cache()->addFramesWithFile(c.plist), 1);
    ASSERT_NE(cache()->frameByName(frame.c_str()), nullptr);
    EXPECT_EQ(cache()->frameByName(frame.c_str())->getTexture(), CCTextureCache::shared()->addImage(c.texture));
  }
}

TEST_F(SpriteFrameCacheTest, WithoutItsTextureASheetAddsNothingAndStaysUnloaded) {
  addSheet("late.plist", sheet(key("a") + dict("")));
  // There is no late.png yet, so nothing is added and the sheet stays unloaded. The next call
  // therefore reads it again, which makes two opens.
  EXPECT_EQ(cache()->addFramesWithFile("late.plist"), 0);
  EXPECT_EQ(cache()->frameByName("a"), nullptr);
  addFile("late.png", pngOf(4));
  EXPECT_EQ(cache()->addFramesWithFile("late.plist"), 1);
  EXPECT_EQ(opens("late.plist"), 2);
  // A missing list counts 0.
  EXPECT_EQ(cache()->addFramesWithFile("missing.plist"), 0);
}

TEST_F(SpriteFrameCacheTest, AliasesFindTheirFrameWhileItIsCached) {
  const std::string aliases = key("aliases") + "<array>" + text("a") + text("b") + "</array>";
  // Format 3 is the only layout whose entries carry aliases.
  addSheet("s.plist", sheet(key("frame") + dict(aliases + key("spriteSize") + text("{2,2}")), format(3)));
  addFile("s.png", pngOf(4));
  ASSERT_EQ(cache()->addFramesWithFile("s.plist"), 1);
  const CCSpriteFrame* frame = cache()->frameByName("frame");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(cache()->frameByName("a"), frame);
  EXPECT_EQ(cache()->frameByName("b"), frame);
  EXPECT_EQ(cache()->frameByName("c"), nullptr);

  cache()->removeFramesFromFile("s.plist");
  EXPECT_EQ(cache()->frameByName("frame"), nullptr);
  // The alias is still in the alias table, but its frame is gone.
  EXPECT_EQ(cache()->frameByName("a"), nullptr);
  EXPECT_EQ(cache()->addFramesWithFile("s.plist"), 1) << "loadable again";
  // Three opens: the first add, the removal's read of the list, and this add.
  EXPECT_EQ(opens("s.plist"), 3);
  EXPECT_NE(cache()->frameByName("b"), nullptr);
}

TEST_F(SpriteFrameCacheTest, UnusedFramesGoAndEverySheetCanBeLoadedAgain) {
  addSheet("u.plist", sheet(key("kept") + dict("") + key("unused") + dict("")));
  addFile("u.png", pngOf(4));
  ASSERT_EQ(cache()->addFramesWithFile("u.plist"), 2);
  CCSpriteFrame* kept = cache()->frameByName("kept");
  // The extra reference raises the frame's count to 2, so removeUnusedFrames leaves it alone.
  kept->retain();
  cache()->removeUnusedFrames();
  EXPECT_EQ(cache()->frameByName("kept"), kept);
  EXPECT_EQ(cache()->frameByName("unused"), nullptr);
  // The removal cleared every loaded mark, so the sheet is read again (two opens) and both of its
  // entries count.
  EXPECT_EQ(cache()->addFramesWithFile("u.plist"), 2);
  EXPECT_EQ(opens("u.plist"), 2);
  EXPECT_EQ(cache()->frameByName("kept"), kept) << "an existing frame is never replaced";
  kept->release();
}

TEST_F(SpriteFrameCacheTest, PointValuesArePixelsOverTheContentScaleFactor) {
  // Scale 2 halves every point value: offset (3, -4) becomes (1.5, -2) and original size (80, 40)
  // becomes (40, 20).
  CCDirectorTestAccess::setContentScaleFactor(*CCDirector::shared(), 2);
  const CCSpriteFrame* frame =
      CCSpriteFrame::makeWithTexturePixels(nullptr, CCRect(10, 20, 64, 32), true, CCPoint(3, -4), CCSize(80, 40));
  EXPECT_TRUE(same(frame->getRect(), CCRect(5, 10, 32, 16)));
  EXPECT_TRUE(same(CCSpriteFrameTestAccess::getRectInPixels(*frame), CCRect(10, 20, 64, 32)));
  EXPECT_EQ(frame->getOffset(), CCPoint(1.5f, -2));
  EXPECT_EQ(frame->getOriginalSize(), CCSize(40, 20));
}

TEST_F(SpriteFrameCacheTest, AFrameOfAFileNameFindsItsTextureInTheCache) {
  auto* frame = new CCSpriteFrame;
  frame->initWithFilePixels("sheet.png", CCRect(1, 2, 3, 4), true, CCPoint(5, 6), CCSize(7, 8));
  CCTexture2D* texture = frame->getTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture, CCTextureCache::shared()->addImage("sheet.png"));
  // Only the texture cache holds the texture, because a frame made from a file name does not
  // retain what getTexture returns.
  EXPECT_EQ(texture->getReferenceCount(), 1u) << "the frame does not keep it";

  auto* copy = static_cast<CCSpriteFrame*>(frame->duplicate());
  EXPECT_EQ(CCSpriteFrameTestAccess::getTextureFilename(*copy), "sheet.png");
  EXPECT_TRUE(same(CCSpriteFrameTestAccess::getRectInPixels(*copy), CCRect(1, 2, 3, 4)));
  EXPECT_TRUE(copy->isRotated());
  EXPECT_EQ(CCSpriteFrameTestAccess::getOffsetInPixels(*copy), CCPoint(5, 6));
  EXPECT_EQ(CCSpriteFrameTestAccess::getOriginalSizeInPixels(*copy), CCSize(7, 8));
  // duplicate does not autorelease, so the copy starts with one reference.
  EXPECT_EQ(copy->getReferenceCount(), 1u);
  copy->release();
  frame->release();

  auto* held = new CCSpriteFrame;
  held->initWithTexturePixels(texture, CCRect(0, 0, 1, 1), false, CCPoint(), CCSize(1, 1));
  auto* heldCopy = static_cast<CCSpriteFrame*>(held->duplicate());
  EXPECT_EQ(heldCopy->getTexture(), texture);
  // Three references: the cache's, held's and the copy's.
  EXPECT_EQ(texture->getReferenceCount(), 3u);
  heldCopy->release();
  held->release();
  EXPECT_EQ(texture->getReferenceCount(), 1u);
}

TEST_F(SpriteFrameCacheTest, APurgeStartsTheNextCacheEmpty) {
  addSheet("p.plist", sheet(key("a") + dict("")));
  addFile("p.png", pngOf(4));
  ASSERT_EQ(cache()->addFramesWithFile("p.plist"), 1);
  CCSpriteFrameCache::purgeShared();
  EXPECT_EQ(cache()->frameByName("a"), nullptr);
  EXPECT_EQ(cache()->addFramesWithFile("p.plist"), 1);
  // This is a second open, because the new cache knows no sheet as loaded.
  EXPECT_EQ(opens("p.plist"), 2);
}

// Sheets added together: each list's frames as one by one, the textures
// uploaded in the lists' order, each picture read and decoded once; with
// the thread, the first texture not cached decodes here while the thread
// decodes the next. A list that cannot be read and a texture already
// cached change nothing of that.
TEST_F(SpriteFrameCacheTest, SheetsAddedTogetherDecodeSideBySideAndUploadInOrder) {
  // The same scenario runs once without the thread extension and once with it.
  for (const bool threads : {false, true}) {
    SCOPED_TRACE(threads ? "with the decoding thread" : "without threads");
    if (threads) {
      host().registerThreadExtension();
      QkExtResetAll();
    }
    // From here on, every PNG decode passes through recordSheetDecode.
    host().replaced["qvoFileOpenFromMemory"] = reinterpret_cast<void*>(recordSheetDecode);
    host().bind();
    std::map<std::string, int32_t> lengths;
    // Sides 3, 17, 33 and 60 give four PNG lengths, which are checked to be distinct below.
    for (const auto& [name, side] : {std::pair<std::string, uint32_t>{"cached", 3}, {"a", 17}, {"b", 33}, {"c", 60}}) {
      addSheet(name + ".plist", sheet(key(name + "_frame") + dict("")));
      const test_images::Bytes png = pngOf(side);
      addFile(name + ".png", png);
      lengths[name] = int32_t(png.size());
    }
    ASSERT_EQ(std::set<int32_t>({lengths["cached"], lengths["a"], lengths["b"], lengths["c"]}).size(), 4u)
        << "each picture's bytes tell it apart";
    // Loaded before the batch call, so its texture needs no decode then. Its one decode has
    // already happened here.
    CCTexture2D* cached = CCTextureCache::shared()->addImage("cached.png");
    ASSERT_NE(cached, nullptr);
    if (threads) {
      // The first decode here lasts until the thread has begun the next.
      std::lock_guard<std::mutex> guard(g_sheetDecodesLock);
      // The engine thread is recorded so that only its own decode of a.png blocks.
      g_sheetEngine = std::this_thread::get_id();
      g_heldLength = lengths["a"];
      g_untilLength = lengths["b"];
    }

    // missing.plist cannot be read and drops out, and cached.png is already cached. So a.png is
    // decoded here, while b.png and c.png are handed to the thread.
    cache()->addFramesWithFiles({"cached.plist", "a.plist", "missing.plist", "b.plist", "c.plist"});
    for (const char* name : {"cached", "a", "b", "c"}) {
      SCOPED_TRACE(name);
      const std::string file = std::string(name) + ".png";
      CCSpriteFrame* frame = cache()->frameByName((std::string(name) + "_frame").c_str());
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(frame->getTexture(), CCTextureCache::shared()->textureForKey(file.c_str()));
      // One open of each picture, so no texture was decoded twice.
      EXPECT_EQ(opens(file), 1);
      std::lock_guard<std::mutex> guard(g_sheetDecodesLock);
      EXPECT_EQ(g_sheetDecodes.count(lengths[name]), 1u);
    }
    const auto textureOf = [](const char* file) { return CCTextureCache::shared()->textureForKey(file)->glName(); };
    // GL names are compared to check upload order: each later upload is expected to get a larger
    // name.
    EXPECT_LT(textureOf("cached.png"), textureOf("a.png"));
    EXPECT_LT(textureOf("a.png"), textureOf("b.png"));
    EXPECT_LT(textureOf("b.png"), textureOf("c.png"));
    {
      std::lock_guard<std::mutex> guard(g_sheetDecodesLock);
      // a.png, the first texture that needed a decode, was decoded on this thread.
      EXPECT_EQ(g_sheetDecodes.find(lengths["a"])->second, std::this_thread::get_id());
      // The last may still be waiting when its turn comes: then it is
      // decoded here, as a delivery does.
      EXPECT_EQ(g_sheetDecodes.find(lengths["b"])->second == std::this_thread::get_id(), !threads);
    }
    // b.plist is now marked loaded, so its count comes back without a second read.
    EXPECT_EQ(cache()->addFramesWithFile("b.plist"), 1);
    EXPECT_EQ(opens("b.plist"), 1) << "loaded: not read again";
    // The unreadable list was tried only once.
    EXPECT_EQ(opens("missing.plist"), 1);
    // A full reset between the two runs. The framework's own TearDown follows the last SetUp.
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace scene2d
