// Texture and buffer records on Mesa: what is kept of each upload, and
// what comes back after a context loss.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "module/engine/gl/gl_buffer_records.h"
#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/gl/gl_object_map.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/test/gl_texture_probe.h"
#include "module/engine/gl/gl_texture_records.h"
#include "module/engine/test/fixture_gl.h"

namespace {

using namespace qkgl;
using namespace qkprobe;

constexpr GLenum GL_MIRRORED_REPEAT = 0x8370;
constexpr GLenum GL_LINEAR_MIPMAP_LINEAR = 0x2703;

class GLTextureRecordsTest : public GLTest {
 protected:
  void start(bool es2 = true, int32_t size = 16) {
    ASSERT_TRUE(gl().start(qkfake::GLStart{es2, size, size, true}));
    ASSERT_TRUE(QkGLInit());
  }
  // The lookup passes false, so it never makes a record for a handle. On null the EXPECT reports
  // the failure and the static empty record keeps the caller's field reads defined.
  static QkGLKeptTexture& record(GLuint texture) {
    auto* r = static_cast<QkGLKeptTexture*>(QkGLObjectMapRecord(&g_qkGLTextures, texture, false));
    EXPECT_NE(r, nullptr);
    static QkGLKeptTexture none{};
    return r ? *r : none;
  }
  static QkGLKeptBuffer& bufferRecord(GLuint buffer) {
    auto* r = static_cast<QkGLKeptBuffer*>(QkGLObjectMapRecord(&g_qkGLBuffers, buffer, false));
    EXPECT_NE(r, nullptr);
    static QkGLKeptBuffer none{};
    return r ? *r : none;
  }
  // Asks the driver directly, past the layer's own glGetError, so errors are seen as the driver
  // raised them.
  GLenum driverError() const { return gl().driverAs<GLenum (*)()>("glGetError")(); }
  // Each block still live must carry heap 6; a failing block is printed with its key.
  void expectOnlyHeap6() {
    for (const auto& [block, heap] : host().liveBlocks) EXPECT_EQ(heap, 6) << block;
  }
};

// A 4x4 RGBA8888 level without pixels needs rows of 16 bytes, already a multiple of 4, so
// QkGLImageBytes gives 16 * 3 + 16 = 64 bytes, and fillEntry zero-fills them. The red clear before
// drawing shows that the all-zero result is the rebuilt texture being drawn, not the window left
// as it was.
TEST_F(GLTextureRecordsTest, ATextureWithoutPixelsKeepsZerosAndComesBackBlack) {
  start();
  const GLuint texture = makeTexture(kRGBA8888, 4, 4, 4, nullptr);
  const QkGLTextureLevel& level = record(texture).levels[0];
  ASSERT_EQ(level.size, 64u);
  EXPECT_EQ(std::vector<uint8_t>(level.copy, level.copy + 64), std::vector<uint8_t>(64, 0));
  gl().loseContext();
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_EQ(drawn(texture, 4, 4), std::vector<uint32_t>(16, 0x00000000u));
}

// Level 2 of a 4x3 image means a 16x12 level 0 (each size shifted left by 2). Its RGB rows are 12
// bytes, already aligned to 4, so the copy is 12 * 2 + 12 = 36 bytes.
TEST_F(GLTextureRecordsTest, TheLevelTableFollowsTheUploads) {
  start();
  // Level 2 first: level 0 is four times its size.
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 2, GL_RGB, 4, 3, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  EXPECT_EQ(record(texture).width, 16);
  EXPECT_EQ(record(texture).height, 12);
  EXPECT_EQ(record(texture).format, GLenum(GL_RGB));
  EXPECT_EQ(record(texture).levelCount, 12);
  EXPECT_EQ(record(texture).levels[2].size, 4u * 3u * 3u);

  // A cube face on a texture first used as 2D: the 12-entry table makes
  // way for 72 entries.
  glBindTexture(GL_TEXTURE_CUBE_MAP, texture);  // the driver refuses; the record follows the handle
  // POSITIVE_X + 2 is face 2, so its level 0 lands at entry 2 * 12 = 24. The switch to a 72-entry
  // table drops the 2D copies, which is why entry 2, now face 0 level 2, is empty.
  glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + 2, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  EXPECT_TRUE(record(texture).cubeMap);
  EXPECT_EQ(record(texture).levelCount, 72);
  EXPECT_EQ(record(texture).levels[2 * 12].size, 16u);
  EXPECT_EQ(record(texture).levels[2].size, 0u);  // the 2D level is gone
  // The refused bind left driver errors; they are drained so the later check of driverError starts
  // clean.
  while (driverError() != GL_NO_ERROR) {
  }

  // A handle nobody generated: the registry grows to it and one texture
  // is made, at that handle only.
  ASSERT_EQ(g_qkGLTextures.count, 2);
  GLuint second = 0;
  glGenTextures(1, &second);
  ASSERT_EQ(g_qkGLTextures.count, 3);
  const int made = gl().count("glGenTextures");
  // Binding handle 7 grows the registry to 8 slots and makes one driver texture for it alone;
  // handles 3 to 6 stay not live.
  glBindTexture(GL_TEXTURE_2D, 7);
  EXPECT_EQ(g_qkGLTextures.count, 8);
  EXPECT_EQ(gl().count("glGenTextures"), made + 1);
  for (GLuint h = 3; h < 7; ++h) EXPECT_FALSE(QkGLObjectMapLive(&g_qkGLTextures, h)) << h;
  EXPECT_TRUE(QkGLObjectMapLive(&g_qkGLTextures, 7));
  // The driver is bound with the name the registry maps to handle 7, not with 7 itself.
  EXPECT_EQ(gl().callsOf("glBindTexture").back().args[1], double(QkGLObjectMapName(&g_qkGLTextures, 7)));
  EXPECT_EQ(driverError(), GL_NO_ERROR);
}

TEST_F(GLTextureRecordsTest, ParametersAndGeneratedMipmapsComeBack) {
  start();
  const std::vector<uint8_t> image = pattern(kRGBA8888, 8, 8, 4);
  const GLuint texture = makeTexture(kRGBA8888, 8, 8, 4, image.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);
  glGenerateMipmap(GL_TEXTURE_2D);
  EXPECT_TRUE(record(texture).mipmapsGenerated);
  // Rebuilding after the loss generates a new driver name, so the handle must map to a different
  // one.
  const GLuint before = QkGLObjectMapName(&g_qkGLTextures, texture);
  gl().loseContext();
  EXPECT_NE(QkGLObjectMapName(&g_qkGLTextures, texture), before);
  glBindTexture(GL_TEXTURE_2D, texture);
  using GetParameter = void (*)(GLenum, GLenum, GLint*);
  const auto parameter = [&](GLenum name) {
    GLint value = 0;
    gl().driverAs<GetParameter>("glGetTexParameteriv")(GL_TEXTURE_2D, name, &value);
    return value;
  };
  // These are driver queries after the rebuild, so they check the parameters rebuildTexture sent,
  // not the record's fields.
  EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GLint(GL_LINEAR_MIPMAP_LINEAR));
  EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GLint(GL_NEAREST));
  EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GLint(GL_CLAMP_TO_EDGE));
  EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GLint(GL_MIRRORED_REPEAT));
  // Without its mipmaps the texture would be incomplete and draw black.
  EXPECT_EQ(drawn(texture, 8, 8), sampledImage(kRGBA8888, image, 8, 8, 4));
  // A failed generation is kept as failed.
  glBindTexture(0x0DE0, 0);
  glGenerateMipmap(0x0DE0);  // no such target
  EXPECT_EQ(GLenum(glGetError()), GL_INVALID_ENUM);
}

TEST_F(GLTextureRecordsTest, CopiesAreLaidOutAsTheDriverReadsThemAtTheirAlignment) {
  start();
  struct Case {
    int uploadedAt;  // unpack alignment at the upload
    int laterAt;     // in force when the context goes
  };
  // The RGB rows of 3 pixels are 9 bytes. The padded stride is 12 at alignment 4, 9 at 1, 16 at 8
  // and 10 at 2, so the copies hold 21, 18, 25 and 19 bytes.
  const Case cases[] = {{4, 4}, {1, 4}, {8, 1}, {2, 8}};
  std::vector<GLuint> textures;
  std::vector<std::vector<uint8_t>> images;
  for (const Case& c : cases) {
    images.push_back(pattern(kRGB888, 3, 2, c.uploadedAt, int(textures.size())));
    textures.push_back(makeTexture(kRGB888, 3, 2, c.uploadedAt, images.back().data()));
    // Changing the alignment after the upload makes uploadLevel set each copy's own alignment
    // again before re-uploading it.
    glPixelStorei(GL_UNPACK_ALIGNMENT, c.laterAt);
    const size_t rowBytes = 9, alignment = size_t(c.uploadedAt);
    const size_t stride = (rowBytes + alignment - 1) / alignment * alignment;
    const QkGLTextureLevel& level = record(textures.back()).levels[0];
    EXPECT_EQ(level.size, stride + rowBytes);  // the last row unpadded
    EXPECT_EQ(std::vector<uint8_t>(level.copy, level.copy + level.size), images.back());
  }
  gl().loseContext();
  for (size_t i = 0; i < textures.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drawn(textures[i], 3, 2), sampledImage(kRGB888, images[i], 3, 2, cases[i].uploadedAt));
  }
  EXPECT_EQ(GLenum(glGetError()), GL_NO_ERROR);
}

// The loop runs with and without CacheVBOPointers, clearing the settings and terminating the layer
// at the end of each pass so the next starts fresh.
TEST_F(GLTextureRecordsTest, BuffersKeepACopyOrWithCacheVBOPointersTheCallersData) {
  for (bool pointers : {false, true}) {
    SCOPED_TRACE(pointers ? "the caller's pointer" : "a copy");
    host().settings.clear();
    if (pointers) host().setSetting("GL", "CacheVBOPointers", "1");
    start();
    // The array is static so a record that points at it still finds it when it is read again at
    // resume.
    static uint8_t data[16];
    for (int i = 0; i < 16; ++i) data[i] = uint8_t(i);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, 16, data, GL_STATIC_DRAW);
    const uint8_t update[4] = {90, 91, 92, 93};
    glBufferSubData(GL_ARRAY_BUFFER, 4, 4, update);
    // Changed after the upload: a kept copy must still hold 0 here, while a kept pointer sees the
    // change.
    data[0] = 77;  // the caller's data changes after the upload
    const QkGLKeptBuffer& kept = bufferRecord(buffer);
    EXPECT_EQ(kept.callersData, pointers);
    EXPECT_EQ(kept.data == data, pointers);
    if (!pointers) {
      const auto* copy = static_cast<const uint8_t*>(kept.data);
      EXPECT_EQ(std::vector<uint8_t>(copy, copy + 8), (std::vector<uint8_t>{0, 1, 2, 3, 90, 91, 92, 93}));
    }
    const size_t mark = gl().calls.size();
    gl().loseContext();
    // Read again at resume from where the record points.
    const auto uploads = gl().callsOf("glBufferData");
    ASSERT_FALSE(uploads.empty());
    EXPECT_EQ(uploads.back().args[1], 16);
    // The resumed glBufferData must read from the record's pointer, which is the caller's array in
    // the pointer case.
    EXPECT_EQ(uploads.back().args[2], double(reinterpret_cast<uintptr_t>(kept.data)));
    EXPECT_EQ(uploads.back().args[3], double(GL_STATIC_DRAW));
    EXPECT_NE(gl().names(mark).find("glGenBuffers glBindBuffer glBufferData"), std::string::npos);
    QkGLTerminate();
    gl().stop();
  }
}

TEST_F(GLTextureRecordsTest, ADriverThatRaisesInvalidEnumOnCommonUploadsHasItSwallowed) {
  start();
  static int s_errorsAsked;
  // The replaced glGetError always answers GL_INVALID_ENUM and counts how often it is asked.
  gl().replace("glGetError", reinterpret_cast<void*>(+[]() -> GLenum {
                 ++s_errorsAsked;
                 return GL_INVALID_ENUM;
               }));
  struct Case {
    GLenum target, format, type;
    bool swallowed;
  };
  const Case cases[] = {
      {GL_TEXTURE_2D, GL_RGBA, GL_UNSIGNED_BYTE, true},
      {GL_TEXTURE_2D, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, true},
      {GL_TEXTURE_2D, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true},
      {GL_TEXTURE_2D, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, true},
      {GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_ALPHA, GL_UNSIGNED_BYTE, true},
      {GL_TEXTURE_2D, GL_RGBA, GL_FLOAT, false},
      {GL_TEXTURE_2D, 0x80E1, GL_UNSIGNED_BYTE, false},  // GL_BGRA_EXT
      {GL_TEXTURE_CUBE_MAP, GL_RGBA, GL_UNSIGNED_BYTE, false},
  };
  // Each case runs under both driver kinds; only the non-OTHER kind is expected to ask the driver
  // once after the listed common uploads.
  for (QkGLDriverKind kind : {QK_GL_DRIVER_OTHER, QK_GL_DRIVER_PVRVFRAME}) {
    g_qkEGL.driverKind = kind;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(kind) + ": " + std::to_string(c.target) + " " + std::to_string(c.format) + " " +
                   std::to_string(c.type));
      s_errorsAsked = 0;
      glTexImage2D(c.target, 0, GLint(c.format), 1, 1, 0, c.format, c.type, nullptr);
      const bool swallowed = kind != QK_GL_DRIVER_OTHER && c.swallowed;
      EXPECT_EQ(s_errorsAsked, swallowed ? 1 : 0);
      // Swallowed: the next question goes to the driver again.
      s_errorsAsked = 0;
      // After a swallowed error the layer keeps nothing back, so this question reaches the driver
      // once more.
      EXPECT_EQ(GLenum(glGetError()), GL_INVALID_ENUM);
      EXPECT_EQ(s_errorsAsked, 1);
    }
  }
}

TEST_F(GLTextureRecordsTest, BadInputKeepsNothingWronglyAndNeverCrashes) {
  start();
  GLuint texture = 0, buffer = 0;
  glGenTextures(1, &texture);
  glGenBuffers(1, &buffer);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);  // complete without level 1
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const int deletes = gl().count("glDeleteTextures") + gl().count("glDeleteBuffers");

  // Handles nobody generated.
  const GLuint strangers[3] = {55, 0, 0xFFFFFFFFu};
  glDeleteTextures(3, strangers);
  glDeleteBuffers(3, strangers);
  EXPECT_EQ(gl().count("glDeleteTextures") + gl().count("glDeleteBuffers"), deletes);
  EXPECT_EQ(g_qkGLTextures.count, 2);
  EXPECT_TRUE(QkGLObjectMapLive(&g_qkGLTextures, texture));

  // Sub-data outside the kept copy, or reaching past it.
  uint8_t data[16];
  for (int i = 0; i < 16; ++i) data[i] = uint8_t(i);
  glBufferData(GL_ARRAY_BUFFER, 16, data, GL_STATIC_DRAW);
  const uint8_t junk[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  struct Range {
    GLintptr offset;
    GLsizeiptr size;
  };
  // Each range either runs past the 16-byte buffer, starts outside it, or overflows when added up.
  // Each must raise exactly one GL_INVALID_VALUE and leave the kept bytes unchanged.
  for (const Range& r : {Range{12, 8}, Range{-1, 4}, Range{16, 1}, Range{INTPTR_MAX, 8}, Range{8, INTPTR_MAX},
                         Range{4, -4}}) {
    SCOPED_TRACE(std::to_string(r.offset) + " + " + std::to_string(r.size));
    glBufferSubData(GL_ARRAY_BUFFER, r.offset, r.size, junk);
    EXPECT_EQ(GLenum(glGetError()), GL_INVALID_VALUE);
    EXPECT_EQ(GLenum(glGetError()), GL_NO_ERROR);
  }
  const auto* copy = static_cast<const uint8_t*>(bufferRecord(buffer).data);
  EXPECT_EQ(std::vector<uint8_t>(copy, copy + 16), std::vector<uint8_t>(data, data + 16));
  glBufferSubData(GL_ARRAY_BUFFER, 16, 0, junk);  // empty, at the very end: fine
  EXPECT_EQ(driverError(), GL_NO_ERROR);

  // Negative sizes: the driver refuses them and so does the record.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
  // A negative width makes levelEntryFor return null before anything is noted, so the record keeps
  // the 2x2 level from the line above.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, -2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
  // A negative byte count stops QkGLKeptTextureStoreCompressed at its first check, so level 1
  // stays empty.
  glCompressedTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA, 1, 1, 0, -8, data);
  glBufferData(GL_ARRAY_BUFFER, -1, data, GL_STATIC_DRAW);
  while (driverError() != GL_NO_ERROR) {
  }
  EXPECT_EQ(record(texture).width, 2);
  EXPECT_EQ(record(texture).levels[0].size, 16u);
  EXPECT_EQ(record(texture).levels[1].size, 0u);
  EXPECT_EQ(bufferRecord(buffer).size, 16u);

  // A byte count past what can be kept: no copy, and no attempt at one.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 70000, 70000, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  while (driverError() != GL_NO_ERROR) {
  }
  EXPECT_EQ(record(texture).levels[0].copy, nullptr);
  EXPECT_EQ(record(texture).levels[0].size, 0u);
  // Level 0 is given a 2x2 image again so the loss below has something to rebuild.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);

  // Allocations that fail: nothing kept, nothing broken.
  host().failNextAllocation = true;
  // The failed allocation in fillEntry leaves level 1 with no copy, as its contract promises.
  glTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
  EXPECT_EQ(record(texture).levels[1].copy, nullptr);
  GLuint fresh = 0;
  // The driver still hands out a name, but no record could be made for it.
  host().failNextAllocation = true;  // its record
  glGenTextures(1, &fresh);
  EXPECT_NE(fresh, 0u);
  EXPECT_EQ(QkGLObjectMapRecord(&g_qkGLTextures, fresh, false), nullptr);
  host().failNextAllocation = true;
  // The failed copy leaves the buffer record with no data and a size of 0, while the driver sees
  // no error.
  glBufferData(GL_ARRAY_BUFFER, 16, data, GL_STATIC_DRAW);
  EXPECT_EQ(bufferRecord(buffer).data, nullptr);
  EXPECT_EQ(bufferRecord(buffer).size, 0u);
  EXPECT_EQ(driverError(), GL_NO_ERROR);
  expectOnlyHeap6();

  // And a context loss over all of it.
  gl().loseContext();
  EXPECT_EQ(GLenum(glGetError()), GL_NO_ERROR);
  // Level 1 has no copy, but the GL_NEAREST min filter set earlier keeps the texture complete, so
  // level 0 alone draws it.
  EXPECT_EQ(drawn(texture, 2, 2), sampledImage(kRGBA8888, std::vector<uint8_t>(data, data + 16), 2, 2, 4));
  QkGLTerminate();
  // Terminating the layer must free every block it allocated, the kept copies included.
  EXPECT_TRUE(host().liveBlocks.empty());
}

}  // namespace
