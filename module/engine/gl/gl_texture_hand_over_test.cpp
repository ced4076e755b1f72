// Uploads whose pixels the caller hands over: the buffer itself is kept
// for a context loss when its layout is the copy's, and every buffer is
// freed once, by the allocator it came from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "module/engine/gl/gl_alloc.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_object_map.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/gl/gl_texture_records.h"
#include "module/engine/test/fixture_gl.h"
#include "module/engine/test/gl_texture_probe.h"

namespace {

using namespace qkgl;
using namespace qkprobe;

// The caller's allocator: the C heap, each release noted.
std::vector<void*> g_released;

void releaseNoted(void* block) {
  g_released.push_back(block);
  std::free(block);
}

// A buffer of the C heap holding `bytes`, with `spare` bytes after them.
uint8_t* handed(const std::vector<uint8_t>& bytes, size_t spare = 0) {
  auto* block = static_cast<uint8_t*>(std::malloc(bytes.size() + spare));
  std::memcpy(block, bytes.data(), bytes.size());
  std::memset(block + bytes.size(), 0xAB, spare);
  return block;
}

class GLTextureHandOverTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    g_released.clear();
  }
  void start() {
    ASSERT_TRUE(gl().start(qkfake::GLStart{true, 16, 16, true}));
    ASSERT_TRUE(QkGLInit());
  }
  // A bound texture sampled texel for pixel, at that unpack alignment.
  static GLuint boundTexture(int alignment) {
    GLuint texture = makeTexture(kRGBA8888, 1, 1, alignment, nullptr);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return texture;
  }
  static void handOver(const Format& f, int width, int height, uint8_t* pixels, size_t size) {
    QkGLTexImage2DHandOver(GL_TEXTURE_2D, 0, GLint(f.format), width, height, 0, f.format, f.type, pixels, size,
                           releaseNoted);
  }
  static QkGLTextureLevel& level0(GLuint texture) {
    auto* record = static_cast<QkGLKeptTexture*>(QkGLObjectMapRecord(&g_qkGLTextures, texture, false));
    static QkGLTextureLevel none{};
    EXPECT_NE(record, nullptr);
    return record && record->levels ? record->levels[0] : none;
  }
};

TEST_F(GLTextureHandOverTest, ABufferLaidOutAsTheCopyIsKeptItselfAndOtherwiseCopied) {
  start();
  struct Case {
    const char* what;
    const Format& format;
    int width, height, alignment;
    size_t spare;  // bytes past the image in the caller's buffer
    bool keptItself;
  };
  const Case cases[] = {
      {"packed RGBA", kRGBA8888, 4, 3, 4, 0, true},
      {"packed RGB rows at alignment 1", kRGB888, 3, 2, 1, 0, true},
      {"RGB rows padded to 4", kRGB888, 3, 2, 4, 0, true},
      {"a buffer with room to spare", kRGBA8888, 2, 2, 4, 8, false},
  };
  std::vector<GLuint> textures;
  std::vector<std::vector<uint8_t>> images;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    images.push_back(pattern(c.format, c.width, c.height, c.alignment, int(textures.size())));
    textures.push_back(boundTexture(c.alignment));
    uint8_t* pixels = handed(images.back(), c.spare);
    handOver(c.format, c.width, c.height, pixels, images.back().size() + c.spare);
    const QkGLTextureLevel& kept = level0(textures.back());
    EXPECT_EQ(kept.copy == pixels, c.keptItself);
    EXPECT_EQ(std::vector<uint8_t>(kept.copy, kept.copy + kept.size), images.back());
    // A copied buffer goes at once; a kept one stays until its level goes.
    EXPECT_EQ(g_released, c.keptItself ? std::vector<void*>{} : std::vector<void*>{pixels});
    g_released.clear();
  }
  gl().loseContext();
  for (size_t i = 0; i < textures.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    const Case& c = cases[i];
    EXPECT_EQ(drawn(textures[i], c.width, c.height), sampledImage(c.format, images[i], c.width, c.height, c.alignment));
  }
  EXPECT_EQ(GLenum(glGetError()), GL_NO_ERROR);
  EXPECT_TRUE(g_released.empty());

  // Each kept buffer goes once, with its texture; the layer's copy goes to
  // the layer's heap.
  std::vector<void*> kept;
  for (GLuint texture : textures)
    if (level0(texture).release) kept.push_back(level0(texture).copy);
  ASSERT_EQ(kept.size(), 3u);
  glDeleteTextures(GLsizei(textures.size()), textures.data());
  EXPECT_EQ(g_released, kept);
  QkGLTerminate();
  EXPECT_EQ(g_released, kept);
  EXPECT_TRUE(host().liveBlocks.empty());
  EXPECT_TRUE(host().errorShows.empty());
}

TEST_F(GLTextureHandOverTest, ANewUploadOfTheLevelReleasesTheHandedOverBufferOnce) {
  start();
  const std::vector<uint8_t> first = pattern(kRGBA8888, 2, 2, 4, 1), second = pattern(kRGBA8888, 2, 2, 4, 2);
  const GLuint texture = boundTexture(4);
  uint8_t* pixels = handed(first);
  handOver(kRGBA8888, 2, 2, pixels, first.size());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, second.data());
  EXPECT_EQ(g_released, std::vector<void*>{pixels});
  EXPECT_EQ(level0(texture).release, nullptr);
  gl().loseContext();
  EXPECT_EQ(drawn(texture, 2, 2), sampledImage(kRGBA8888, second, 2, 2, 4));
  QkGLTerminate();
  EXPECT_EQ(g_released, std::vector<void*>{pixels});
  EXPECT_TRUE(host().errorShows.empty());
}

TEST_F(GLTextureHandOverTest, WithoutCacheTexturesOrPixelsNothingIsKeptAndNothingLeaks) {
  start();
  const std::vector<uint8_t> image = pattern(kRGBA8888, 2, 2, 4);
  QkGLSetInt(QK_GL_CACHE_TEXTURES, 0);
  boundTexture(4);
  uint8_t* pixels = handed(image);
  handOver(kRGBA8888, 2, 2, pixels, image.size());
  EXPECT_EQ(g_released, std::vector<void*>{pixels});
  QkGLSetInt(QK_GL_CACHE_TEXTURES, 1);

  // No pixels: zeros kept, as glTexImage2D's would be, and nothing released.
  g_released.clear();
  const GLuint empty = boundTexture(4);
  handOver(kRGBA8888, 2, 2, nullptr, 0);
  EXPECT_TRUE(g_released.empty());
  EXPECT_EQ(level0(empty).size, 16u);
  EXPECT_EQ(level0(empty).release, nullptr);
  QkGLTerminate();
  EXPECT_TRUE(host().liveBlocks.empty());
}

TEST_F(GLTextureHandOverTest, AHandedOverCopyResizedMovesToTheLayersHeap) {
  start();
  const std::vector<uint8_t> image = pattern(kRGBA8888, 2, 2, 4);
  const GLuint texture = boundTexture(4);
  uint8_t* pixels = handed(image);
  handOver(kRGBA8888, 2, 2, pixels, image.size());
  QkGLTextureLevel& kept = level0(texture);
  ASSERT_TRUE(QkGLTextureLevelResize(&kept, 32));
  EXPECT_EQ(g_released, std::vector<void*>{pixels});
  EXPECT_EQ(kept.release, nullptr);
  EXPECT_EQ(kept.size, 32u);
  EXPECT_EQ(std::vector<uint8_t>(kept.copy, kept.copy + 16), image);
  EXPECT_EQ(host().liveBlocks.at(kept.copy), QK_GL_HEAP);

  // No memory: the handed-over copy stays as it was.
  uint8_t* again = handed(image);
  handOver(kRGBA8888, 2, 2, again, image.size());
  host().failNextAllocation = true;
  EXPECT_FALSE(QkGLTextureLevelResize(&level0(texture), 32));
  EXPECT_EQ(level0(texture).copy, again);
  EXPECT_EQ(level0(texture).size, 16u);
  QkGLTerminate();
  EXPECT_EQ(g_released, (std::vector<void*>{pixels, again}));
}

}  // namespace
