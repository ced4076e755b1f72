// Textures made from images and from memory on Mesa: what the driver
// receives and the texels they draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/framework/director/cc_director.h"
#include "module/framework/images/cc_image.h"
#include "module/framework/test/cc_director_access.h"
#include "module/framework/test/cc_texture2d_access.h"
#include "module/framework/test/geometry_printers.h"
#include "module/framework/test/texture_fixture.h"
#include "module/framework/textures/cc_next_power_of_two.h"

namespace scene2d {
namespace {

using namespace qkgl;
using test_images::Bytes;

// Tracks every texture made through its helpers so that each one is released once, whatever the
// test asserts.
class Texture2DTest : public TextureTest {
 protected:
  void TearDown() override {
    // The textures are released before the base fixture tears down, and the list is cleared so no
    // texture can be released twice.
    for (CCTexture2D* texture : textures_) texture->release();
    textures_.clear();
    TextureTest::TearDown();
  }

  // A texture from the image in the file's bytes, or null when it refused.
  CCTexture2D* fromImage(const Bytes& file) {
    auto* image = new CCImage;
    EXPECT_TRUE(image->decode(file.data(), uint32_t(file.size()), kImageFormatUndetermined));
    auto* texture = new CCTexture2D;
    const bool made = texture->initWithImage(image);
    // The fixture's reference to the image goes whether or not the texture accepted it.
    image->release();
    // On refusal initWithImage has already released the texture, so it is not tracked; tracking it
    // would release it a second time in TearDown.
    if (!made) return nullptr;
    textures_.push_back(texture);
    return texture;
  }

  CCTexture2D* fromData(const void* pixels, CCPixelFormat format, uint32_t width, uint32_t height) {
    auto* texture = new CCTexture2D;
    // The content size equals the pixel size, so the whole texture holds content.
    EXPECT_TRUE(texture->initWithData(pixels, format, width, height, CCSize(float(width), float(height))));
    textures_.push_back(texture);
    return texture;
  }

 private:
  std::vector<CCTexture2D*> textures_;
};

// A texel colour that differs from its neighbours in every channel.
uint32_t texelColour(uint32_t x, uint32_t y) {
  // For texel (1, 2): red 20 + 40 = 60, green 15 + 60 = 75, blue 200 - 25 - 20 = 155, giving
  // 0x3C4B9BFF with opaque alpha.
  return uint32_t(20 + 40 * x) << 24 | uint32_t(15 + 30 * y) << 16 | uint32_t(200 - 25 * x - 10 * y) << 8 | 0xFF;
}

// The expected unpack alignment is 4 when a row's bytes are a multiple of four and 1 otherwise: 3
// RGBA texels make 12 bytes, 3 RGB texels make 9.
TEST_F(Texture2DTest, ImagesUploadWithTheirAlignmentAndDrawEveryTexel) {
  const struct {
    const char* what;
    uint32_t width, height;
    bool alpha;
    GLint alignment;
    GLenum format;
    CCPixelFormat pixelFormat;
  } cases[] = {
      {"3x5 RGBA: RGBA8888 rows are whole words", 3, 5, true, 4, GL_RGBA, kCCPixelFormatRGBA8888},
      {"3x5 RGB: 9-byte rows", 3, 5, false, 1, GL_RGB, kCCPixelFormatRGB888},
      {"8x8 RGB: powers of two", 8, 8, false, 4, GL_RGB, kCCPixelFormatRGB888},
      {"4x2 RGB: powers of two, 12-byte rows", 4, 2, false, 4, GL_RGB, kCCPixelFormatRGB888},
      // Powers of two, but 6-byte rows: 4 would read past each row.
      {"2x2 RGB: powers of two, 6-byte rows", 2, 2, false, 1, GL_RGB, kCCPixelFormatRGB888},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // PNG colour type 6 is RGBA and 2 is RGB.
    test_images::PngSpec spec{c.width, c.height, c.alpha ? 6 : 2};
    for (uint32_t y = 0; y < c.height; ++y)
      for (uint32_t x = 0; x < c.width; ++x) {
        const uint32_t colour = texelColour(x, y);
        // Bytes go most significant first (red, green, blue), and the alpha byte only when the
        // image has alpha.
        for (int shift = 24; shift >= (c.alpha ? 0 : 8); shift -= 8) spec.pixels.push_back(uint8_t(colour >> shift));
      }
    // The call log's length is recorded here so that countSince sees only this texture's calls.
    const size_t before = gl().calls.size();
    CCTexture2D* texture = fromImage(test_images::png(spec));
    ASSERT_NE(texture, nullptr);

    const auto stores = gl().callsOf("glPixelStorei");
    ASSERT_FALSE(stores.empty());
    // The last glPixelStorei before the upload is the one that governs how rows are read.
    EXPECT_EQ(stores.back().args, (std::vector<double>{GL_UNPACK_ALIGNMENT, double(c.alignment)}));
    const std::vector<double> upload = lastCall("glTexImage2D");
    // glTexImage2D takes nine arguments: index 2 is the internal format, 6 the format and 7 the
    // type.
    ASSERT_EQ(upload.size(), 9u);
    EXPECT_EQ(upload[2], c.format) << "internal format";
    EXPECT_EQ(upload[6], c.format);
    EXPECT_EQ(upload[7], GL_UNSIGNED_BYTE);
    // Exactly one upload: level 0, with no mipmap levels.
    EXPECT_EQ(countSince(before, "glTexImage2D"), 1);
    EXPECT_EQ(texture->format(), c.pixelFormat);
    // The images fill their textures, so the largest texture coordinates are 1.
    EXPECT_EQ(texture->maxCoordS(), 1.0f);
    EXPECT_EQ(texture->maxCoordT(), 1.0f);
    EXPECT_EQ(texture->getContentSize(), CCSize(float(c.width), float(c.height)));
    EXPECT_FALSE(CCTexture2DTestAccess::hasMipmaps(*texture));

    clear();
    drawTexture(texture);
    for (uint32_t y = 0; y < c.height; ++y)
      for (uint32_t x = 0; x < c.width; ++x) expectPixel(int32_t(x), int32_t(y), texelColour(x, y), 0);
    // The pixel just right of the texture stays cleared, so the texture is drawn at its own size
    // and no larger.
    expectPixel(int32_t(c.width), 0, 0, 0);
  }
}

TEST_F(Texture2DTest, AnImageTextureTakesTheImagesPremultipliedFlag) {
  test_images::PngSpec withAlpha{1, 1, 6};
  withAlpha.pixels = {10, 20, 30, 128};
  EXPECT_TRUE(fromImage(test_images::png(withAlpha))->hasPremultipliedAlpha());
  const std::vector<uint8_t> pixels(4, 0);
  // initWithData never marks alpha as premultiplied, whatever the bytes hold.
  EXPECT_FALSE(fromData(pixels.data(), kCCPixelFormatRGBA8888, 1, 1)->hasPremultipliedAlpha());
}

// Formats 8 and 9 make a texture name but upload nothing; 10 and -1 lie outside the table and
// report -1 bits.
TEST_F(Texture2DTest, EachFormatUploadsFromMemoryAsItsRowSays) {
  const struct {
    int32_t format;
    GLenum glFormat, type;  // 0: nothing uploaded
    int32_t bitsPerPixel;
  } cases[] = {
      {0, GL_RGBA, GL_UNSIGNED_BYTE, 32},
      {1, GL_RGB, GL_UNSIGNED_BYTE, 32},  // 24 bits stored, 32 reported
      {2, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16},
      {3, GL_ALPHA, GL_UNSIGNED_BYTE, 8},
      {4, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8},
      {5, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16},
      {6, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16},
      {7, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16},
      {8, 0, 0, 4},
      {9, 0, 0, 2},
      {10, 0, 0, -1},
      {-1, 0, 0, -1},
  };
  // 64 bytes cover the largest case, 4 x 2 texels at 4 bytes each, which is 32.
  const std::vector<uint8_t> pixels(64, 0x7F);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const size_t before = gl().calls.size();
    CCTexture2D* texture = fromData(pixels.data(), CCPixelFormat(c.format), 4, 2);
    EXPECT_EQ(texture->bitsPerPixelForFormat(), c.bitsPerPixel);
    // A GL name is made even for formats that upload nothing.
    EXPECT_NE(texture->glName(), 0u);
    // This is an ASSERT so that the upload's arguments are never read when no upload happened.
    ASSERT_EQ(countSince(before, "glTexImage2D"), c.glFormat ? 1 : 0);
    if (c.glFormat) {
      const std::vector<double> upload = lastCall("glTexImage2D");
      EXPECT_EQ(upload[2], c.glFormat);
      EXPECT_EQ(upload[6], c.glFormat);
      EXPECT_EQ(upload[7], c.type);
      // The driver must accept each format and type pair.
      EXPECT_EQ(glGetError(), GL_NO_ERROR);
    }
  }
}

TEST_F(Texture2DTest, ContentBelowTheTextureSizeSetsTheMaximumCoordinates) {
  const std::vector<uint8_t> pixels(8 * 4 * 4, 0);
  // Made outside the fixture so that the test releases it itself and can count the delete.
  auto* texture = new CCTexture2D;
  texture->initWithData(pixels.data(), kCCPixelFormatRGBA8888, 8, 4, CCSize(6, 1));
  // Content 6 x 1 in an 8 x 4 texture gives 6 / 8 = 0.75 and 1 / 4 = 0.25.
  EXPECT_EQ(texture->maxCoordS(), 0.75f);
  EXPECT_EQ(texture->maxCoordT(), 0.25f);
  // Filters and wraps as every texture of the framework has them.
  const auto parameters = gl().callsOf("glTexParameteri");
  ASSERT_GE(parameters.size(), 4u);
  std::vector<std::vector<double>> last;
  // The last four parameter calls are this texture's, made when its name was bound.
  for (auto call = parameters.end() - 4; call != parameters.end(); ++call) last.push_back(call->args);
  EXPECT_EQ(last, (std::vector<std::vector<double>>{{GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR},
                                                    {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                                                    {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
                                                    {GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}}));
  EXPECT_EQ(texture->getShaderProgram(), CCShaderCache::shared()->findProgram(kCCShaderPositionTexture));
  const size_t before = gl().calls.size();
  texture->release();
  // The final release deletes the GL texture exactly once.
  EXPECT_EQ(countSince(before, "glDeleteTextures"), 1);
}

TEST_F(Texture2DTest, AContentScaleFactorTurnsPixelsIntoPoints) {
  const std::vector<uint8_t> pixels(8 * 4 * 4, 0);
  CCTexture2D* texture = fromData(pixels.data(), kCCPixelFormatRGBA8888, 8, 4);
  CCDirector* director = CCDirector::shared();
  CCDirectorTestAccess::setContentScaleFactor(*director, 2);
  // A factor of 2 turns 8 x 4 pixels into 4 x 2 points, while the size in pixels stays the same.
  EXPECT_EQ(texture->getContentSize(), CCSize(4, 2));
  EXPECT_EQ(CCTexture2DTestAccess::getContentSizeInPixels(*texture), CCSize(8, 4));
  delete director;
}

// Zero maps to 0, and 0x80000000, the largest 32-bit power, maps to itself.
TEST(NextPowerOfTwo, IsTheSmallestPowerNotBelow) {
  const struct {
    uint32_t x, power;
  } cases[] = {{0, 0},
               {1, 1},
               {2, 2},
               {3, 4},
               {4, 4},
               {5, 8},
               {1025, 2048},
               {0x7FFFFFFF, 0x80000000u},
               {0x80000000u, 0x80000000u}};
  for (const auto& c : cases) EXPECT_EQ(ccNextPowerOfTwo(c.x), c.power) << c.x;
}

}  // namespace
}  // namespace scene2d
