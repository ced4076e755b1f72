// A picture the texture cache decodes hands its pixels to the GL layer as
// the texture's kept copy: nothing is copied, the picture comes back
// whole after a context loss, and its buffer is freed once, with the
// texture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/engine/gl/gl_alloc.h"
#include "module/engine/gl/gl_object_map.h"
#include "module/engine/gl/gl_texture_records.h"
#include "module/framework/test/texture_fixture.h"

namespace scene2d {
namespace {

// Distinct opaque texels, 0xRRGGBBAA.
uint32_t texel(uint32_t x, uint32_t y) { return (0x20 + 40 * x) << 24 | (0x30 + 50 * y) << 16 | 0x9000 | 0xFF; }

class TextureKeptPixelsTest : public TextureTest {
 protected:
  static const QkGLTextureLevel& level0(const CCTexture2D* texture) {
    auto* record = static_cast<QkGLKeptTexture*>(QkGLObjectMapRecord(&g_qkGLTextures, texture->glName(), false));
    static const QkGLTextureLevel none{};
    EXPECT_NE(record, nullptr);
    return record && record->levels ? record->levels[0] : none;
  }
  void expectTexels(const CCTexture2D* texture) {
    clear();
    drawTexture(texture);
    for (uint32_t y = 0; y < texture->heightInPixels(); ++y)
      for (uint32_t x = 0; x < texture->widthInPixels(); ++x) expectPixel(int32_t(x), int32_t(y), texel(x, y), 0);
  }
};

TEST_F(TextureKeptPixelsTest, ADecodedPicturesPixelsAreItsKeptCopyAndComeBackAfterALoss) {
  const struct {
    const char* name;
    uint32_t width, height;
    bool alpha;
  } cases[] = {
      {"rgba.png", 3, 5, true},
      {"odd_rgb.png", 3, 5, false},  // 9-byte rows, read at alignment 1
      {"rgb.png", 4, 2, false},      // 12-byte rows, read at alignment 4
  };
  std::vector<CCTexture2D*> textures;
  std::vector<const void*> copies;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test_images::PngSpec spec{c.width, c.height, c.alpha ? 6 : 2};
    for (uint32_t y = 0; y < c.height; ++y)
      for (uint32_t x = 0; x < c.width; ++x)
        for (int shift = 24; shift >= (c.alpha ? 0 : 8); shift -= 8) spec.pixels.push_back(uint8_t(texel(x, y) >> shift));
    addFile(c.name, test_images::png(spec));
    CCTexture2D* texture = CCTextureCache::shared()->addImage(c.name);
    ASSERT_NE(texture, nullptr);
    textures.push_back(texture);
    const QkGLTextureLevel& kept = level0(texture);
    ASSERT_NE(kept.copy, nullptr);
    copies.push_back(kept.copy);
    // The decoder's own block, not a copy on the layer's heap.
    EXPECT_NE(host().liveBlocks.at(kept.copy), QK_GL_HEAP);
    EXPECT_NE(kept.release, nullptr);
    EXPECT_EQ(kept.size, size_t(c.width) * c.height * (c.alpha ? 4 : 3));
    expectTexels(texture);
  }

  gl().loseContext();
  for (size_t i = 0; i < textures.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    expectTexels(textures[i]);
  }

  for (const auto& c : cases) CCTextureCache::shared()->removeTextureForKey(c.name);
  for (const void* copy : copies) EXPECT_EQ(host().liveBlocks.count(const_cast<void*>(copy)), 0u);
  EXPECT_TRUE(host().errorShows.empty());
}

}  // namespace
}  // namespace scene2d
