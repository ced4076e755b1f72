// Textures whose copies were released (drawn into through a framebuffer)
// come back from the driver's own pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/gl/gl_object_map.h"
#include "module/engine/test/gl_texture_probe.h"
#include "module/engine/gl/gl_texture_records.h"
#include "module/engine/test/fixture_gl.h"

namespace {

using namespace qkgl;
using namespace qkprobe;

// The bool parameter picks the fake's API; the name generator below maps true to ES20 and false to
// ES11.
class GLReadBackTest : public GLTest, public ::testing::WithParamInterface<bool> {
 protected:
  static QkGLKeptTexture& record(GLuint texture) {
    // The record is dereferenced without a null check, so it is only used on textures made with a
    // record.
    return *static_cast<QkGLKeptTexture*>(QkGLObjectMapRecord(&g_qkGLTextures, texture, false));
  }
  // The pixel bytes of a copy, padding left out.
  static std::vector<uint8_t> pixelBytes(const uint8_t* copy, const Format& f, int width, int height, int alignment) {
    const size_t row = size_t(width) * size_t(f.bytes);
    // Each row is rounded up to the alignment: 13 RGB888 pixels are 39 bytes, giving a stride of
    // 40; 13 RGBA4444 pixels are 26 bytes, giving 28.
    const size_t stride = (row + size_t(alignment) - 1) / size_t(alignment) * size_t(alignment);
    std::vector<uint8_t> out;
    for (int y = 0; y < height; ++y) out.insert(out.end(), copy + size_t(y) * stride, copy + size_t(y) * stride + row);
    return out;
  }
};

TEST_P(GLReadBackTest, TexturesComeBackFromTheDriversPixelsInTheFourFormatsAcrossTiles) {
  const bool es2 = GetParam();
  // A 16 x 16 surface: tiles of 8 x 8, so 13 x 11 takes four of them.
  ASSERT_TRUE(gl().start(qkfake::GLStart{es2, 16, 16, true}));
  ASSERT_TRUE(QkGLInit());
  const Format* formats[4] = {&kRGBA8888, &kRGB888, &kRGBA4444, &kRGB565};
  constexpr int kWidth = 13, kHeight = 11, kAlignment = 4;
  std::vector<GLuint> textures;
  std::vector<std::vector<uint8_t>> images;
  for (int i = 0; i < 4; ++i) {
    images.push_back(pattern(*formats[i], kWidth, kHeight, kAlignment, i));
    textures.push_back(makeTexture(*formats[i], kWidth, kHeight, kAlignment, images.back().data()));
    // With level 0 emptied, a read back from the driver is the only way the image can return.
    QkGLTextureReleaseCopies(textures.back());
    EXPECT_EQ(record(textures.back()).levels[0].size, 0u);
  }
  // Drawn into from elsewhere: the driver's pixels are all there is.
  const size_t mark = gl().calls.size();
  gl().loseContext();
  int reads = 0;
  for (size_t i = mark; i < gl().calls.size(); ++i) {
    if (gl().calls[i].name != std::string("glReadPixels")) continue;
    ++reads;
    // Arguments 2 and 3 are the tile's width and height. On a 16-wide surface the tile grows 1, 2,
    // 4, 8 and stops because 2 × 8 is not below 16, so 13 × 11 needs 2 columns × 2 rows of 8 × 8
    // tiles.
    EXPECT_EQ(gl().calls[i].args[2], 8);
    EXPECT_EQ(gl().calls[i].args[3], 8);
  }
  // That is four tiles for each of the four textures.
  EXPECT_EQ(reads, 4 * 4);

  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(formats[i]->what);
    const QkGLKeptTexture& kept = record(textures[size_t(i)]);
    EXPECT_TRUE(kept.readBack);
    ASSERT_NE(kept.levels[0].copy, nullptr);
    // Padding is left out of the comparison because the read back writes only pixel bytes.
    EXPECT_EQ(pixelBytes(kept.levels[0].copy, *formats[i], kWidth, kHeight, kAlignment),
              pixelBytes(images[size_t(i)].data(), *formats[i], kWidth, kHeight, kAlignment));
    EXPECT_EQ(drawn(textures[size_t(i)], kWidth, kHeight),
              sampledImage(*formats[i], images[size_t(i)], kWidth, kHeight, kAlignment));
  }
  // Read back at every later loss too.
  const size_t again = gl().calls.size();
  // The readBack flag stays set, so this loss reads every texture back again even though its copy
  // is already whole.
  gl().loseContext();
  int later = 0;
  for (size_t i = again; i < gl().calls.size(); ++i) later += gl().calls[i].name == std::string("glReadPixels");
  EXPECT_EQ(later, 4 * 4);
  EXPECT_EQ(drawn(textures[0], kWidth, kHeight), sampledImage(kRGBA8888, images[0], kWidth, kHeight, kAlignment));
  EXPECT_EQ(GLenum(glGetError()), GL_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(Versions, GLReadBackTest, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "ES20" : "ES11"); });

class GLReadBackTileTest : public GLReadBackTest {};

// Width 300 on 1024 grows to 512, because 256 < 300 and 512 × 2 < 1024. Height 200 on 768 grows to
// 256. One tile therefore covers the whole texture.
TEST_F(GLReadBackTileTest, A300By200TextureOnA1024By768DeviceTakesOne512By256Tile) {
  ASSERT_TRUE(gl().start(qkfake::GLStart{true, 1024, 768, true}));
  ASSERT_TRUE(QkGLInit());
  const GLuint texture = makeTexture(kRGBA8888, 300, 200, 4, nullptr);
  QkGLTextureReleaseCopies(texture);
  gl().fireGL(0);
  const auto reads = gl().callsOf("glReadPixels");
  ASSERT_EQ(reads.size(), 1u);
  // Argument 6 is the tile pointer, so it is compared with itself.
  EXPECT_EQ(reads[0].args, (std::vector<double>{0, 0, 512, 256, GL_RGBA, GL_UNSIGNED_BYTE, reads[0].args[6]}));
  // The stride is 300 × 4 = 1200 bytes, already a multiple of 4, so there is no padding.
  EXPECT_EQ(record(texture).levels[0].size, 300u * 200u * 4u);
  gl().fireGL(1);
}

TEST_F(GLReadBackTileTest, AFormatTheWindowCannotGiveKeepsWhatItHad) {
  ASSERT_TRUE(gl().start(qkfake::GLStart{true, 16, 16, true}));
  ASSERT_TRUE(QkGLInit());
  // GL_LUMINANCE has no conversion, so the read back returns before any glReadPixels call and the
  // released copy stays null.
  const GLuint luminance = makeTexture(Format{"luminance", GL_LUMINANCE, GL_UNSIGNED_BYTE, 1}, 4, 4, 4, nullptr);
  QkGLTextureReleaseCopies(luminance);
  gl().loseContext();
  EXPECT_EQ(gl().count("glReadPixels"), 0);
  EXPECT_EQ(record(luminance).levels[0].copy, nullptr);
  EXPECT_EQ(GLenum(glGetError()), GL_NO_ERROR);
}

}  // namespace
