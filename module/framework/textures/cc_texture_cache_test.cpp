// The texture cache over files of the fake host, on Mesa.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/framework/base/cc_dictionary.h"
#include "module/framework/base/cc_string.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/gl/cc_configuration.h"
#include "module/framework/test/texture_fixture.h"
#include "module/framework/textures/test/test_pvr.h"

namespace scene2d {
namespace {

using test_images::Bytes;

// A PNG of the given sides, filled with three bytes of 0x40 per pixel.
Bytes pngOf(uint32_t width, uint32_t height) {
  test_images::PngSpec spec{width, height, 2};
  spec.pixels.assign(size_t(width) * height * 3, 0x40);
  return test_images::png(spec);
}

// A JPEG counterpart, filled with three bytes of 0x80 per pixel.
Bytes jpegOf(uint32_t width, uint32_t height) {
  test_images::JpegSpec spec{width, height};
  spec.pixels.assign(size_t(width) * height * 3, 0x80);
  return test_images::jpeg(spec);
}

class TextureCacheTest : public TextureTest {
 protected:
  // Every test goes through the process-wide instance, so what one call stores the next call sees.
  CCTextureCache* cache() { return CCTextureCache::shared(); }
};

// The first addImage reads the file once. A repeat returns the same texture, and so does an alias
// that the lookup dictionary maps to the same full path.
TEST_F(TextureCacheTest, AFileIsDecodedOnceUnderEveryNameOfItsPath) {
  addFile("a.png", pngOf(2, 2));
  CCTexture2D* texture = cache()->addImage("a.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(cache()->addImage("a.png"), texture);
  EXPECT_EQ(opens("a.png"), 1);
  EXPECT_EQ(texture->getReferenceCount(), 1u) << "the cache holds the only reference";

  // Another name that the lookup turns into the same path.
  auto* lookup = CCDictionary::create();
  // Maps "alias.png" to "a.png", so both names resolve to one full path and one store entry.
  lookup->setObject(CCString::create("a.png"), "alias.png");
  CCFileUtils::shared()->setFilenameLookupDictionary(lookup);
  EXPECT_EQ(cache()->addImage("alias.png"), texture);
  EXPECT_EQ(opens("a.png"), 1);
  EXPECT_EQ(cache()->count(), 1u);
}

TEST_F(TextureCacheTest, TheNameChoosesTheReader) {
  const Bytes pvr = test_pvr::v2(0x12, 2, 2, Bytes(16, 0xFF));
  const struct {
    const char* name;
    Bytes file;
    bool loads;
  } cases[] = {
      {"upper.PVR", pvr, true},  // the test is on the lower-cased name
      {"wrapped.pvr.ccz", test_pvr::ccz(pvr), true},
      {"a.pvr.png", pvr, true},  // ".pvr" anywhere wins
      {"photo.jpeg", jpegOf(4, 4), true},
      {"photo.JPG", jpegOf(4, 4), true},
      {"png.bmp", pngOf(2, 2), true},   // no type in the name: told by the data
      {"png.jpg", pngOf(2, 2), false},  // the name's type is believed
      {"jpeg.png", jpegOf(4, 4), false},
      {"missing.png", {}, false},
  };
  // Each case checks the result, and that count grows by one on success and not at all on failure.
  // Files are added only for non-empty bytes, so missing.png is never there.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.file.empty()) addFile(c.name, c.file);
    const uint32_t before = cache()->count();
    CCTexture2D* texture = cache()->addImage(c.name);
    EXPECT_EQ(texture != nullptr, c.loads);
    EXPECT_EQ(cache()->count(), before + (c.loads ? 1 : 0));
  }
}

TEST_F(TextureCacheTest, AnImageBeyondTheGLsMaximumSizeIsRefusedAndNotCached) {
  // A side of limit + 1 in either direction is refused, while a side of exactly limit is accepted.
  const auto limit = uint32_t(CCConfiguration::shared()->getMaxTextureSize());
  ASSERT_GT(limit, 0u);
  addFile("wide.png", pngOf(limit + 1, 1));
  addFile("tall.png", pngOf(1, limit + 1));
  addFile("widest.png", pngOf(limit, 1));
  EXPECT_EQ(cache()->addImage("wide.png"), nullptr);
  EXPECT_EQ(cache()->addImage("tall.png"), nullptr);
  EXPECT_EQ(cache()->count(), 0u);
  EXPECT_EQ(cache()->addImage("wide.png"), nullptr);
  // A refused file is not stored, so asking again reads it a second time.
  EXPECT_EQ(opens("wide.png"), 2) << "nothing was kept of it";
  EXPECT_NE(cache()->addImage("widest.png"), nullptr);
}

TEST_F(TextureCacheTest, UnusedTexturesGoAndTexturesHeldElsewhereStay) {
  addFile("kept.png", pngOf(2, 2));
  addFile("unused.png", pngOf(2, 2));
  CCTexture2D* kept = cache()->addImage("kept.png");
  ASSERT_NE(cache()->addImage("unused.png"), nullptr);
  // The extra reference lifts kept's count to 2, so removeUnusedTextures leaves it and drops
  // unused, whose count is 1.
  kept->retain();
  cache()->removeUnusedTextures();
  EXPECT_EQ(cache()->count(), 1u);
  EXPECT_EQ(cache()->addImage("kept.png"), kept);
  EXPECT_NE(cache()->addImage("unused.png"), nullptr);
  // unused.png was dropped, so asking again read it a second time.
  EXPECT_EQ(opens("unused.png"), 2);
  kept->release();
}

TEST_F(TextureCacheTest, RemovingByNameTakesTheEntryOfItsPath) {
  addFile("a.png", pngOf(2, 2));
  ASSERT_NE(cache()->addImage("a.png"), nullptr);
  // Null and a name with no entry both leave the single texture in place.
  cache()->removeTextureForKey(nullptr);
  cache()->removeTextureForKey("other.png");
  EXPECT_EQ(cache()->count(), 1u);
  cache()->removeTextureForKey("a.png");
  EXPECT_EQ(cache()->count(), 0u);
  cache()->reportCachedTextures();
  EXPECT_TRUE(host().output.empty()) << "the report writes nothing";
}

TEST_F(TextureCacheTest, APurgeStartsTheNextCacheEmpty) {
  addFile("a.png", pngOf(2, 2));
  ASSERT_NE(cache()->addImage("a.png"), nullptr);
  const size_t before = gl().calls.size();
  CCTextureCache::purgeShared();
  // Releasing the cache releases its only texture, which deletes one GL texture; shared() then
  // builds a new, empty cache.
  EXPECT_EQ(countSince(before, "glDeleteTextures"), 1);
  EXPECT_EQ(cache()->count(), 0u);
}

}  // namespace
}  // namespace scene2d
