// PVR files, plain and wrapped, on Mesa: each row's texels drawn back,
// the level table and filters, the refusals, and hostile headers.
#include "module/framework/textures/cc_texture_pvr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "module/framework/gl/cc_configuration.h"
#include "module/framework/images/cc_image.h"
#include "module/framework/test/cc_configuration_access.h"
#include "module/framework/test/cc_texture2d_access.h"
#include "module/framework/test/geometry_printers.h"
#include "module/framework/test/texture_fixture.h"
#include "module/framework/textures/test/test_pvr.h"

namespace scene2d {
namespace {

using namespace qkgl;
using test_pvr::Bytes;
using test_pvr::V3Format;

// One test pixel as four 8-bit channels, written into the file by each Row's pack.
struct Texel {
  uint8_t r, g, b, a;
};

// Channels 0 or full, so that every packing holds them exactly: red
// opaque, green clear, blue opaque, white clear.
constexpr Texel kTexels[4] = {{255, 0, 0, 255}, {0, 255, 0, 0}, {0, 0, 255, 255}, {255, 255, 255, 0}};

// Writes the low 16 bits low byte first, the byte order the 16-bit rows use.
void putShort(Bytes& out, uint32_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

// One reader format as the tests expect it. It holds the codes that select it in each file
// version, the pixel format the texture reports, how a texel is written, and what drawing it reads
// back.
struct Row {
  const char* name;
  uint8_t v2Type;
  V3Format v3Format;
  CCPixelFormat pixelFormat;
  std::function<void(Bytes&, Texel)> pack;
  std::function<uint32_t(Texel)> drawn;  // 0xRRGGBBAA on the pbuffer
};

// Packs four channels as 0xRRGGBBAA; for example, rgba(255, 0, 0, 255) is 0xFF0000FF.
uint32_t rgba(int r, int g, int b, int a) {
  return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | uint32_t(a);
}

const std::vector<Row>& rows() {
  // Built once, on the first call. The 16-bit packings keep each channel's top bits: opaque red is
  // 0xF00F in RGBA4444 and 0xF801 in RGBA5551, and green is 0x07E0 in RGB565. Channels of 0 or 255
  // survive exactly. So drawn is the texel itself, with alpha 255 where a row has none, rgb 0 for
  // A8, and red repeated as luminance for I8 and AI88.
  static const std::vector<Row> table = {
      {"RGBA8888",
       0x12,
       {'r', 'g', 'b', 'a', 8, 8, 8, 8},
       kCCPixelFormatRGBA8888,
       [](Bytes& o, Texel t) {
         // Four bytes in r, g, b, a order.
         o.insert(o.end(), {t.r, t.g, t.b, t.a});
       },
       [](Texel t) { return rgba(t.r, t.g, t.b, t.a); }},
      {"RGBA4444",
       0x10,
       {'r', 'g', 'b', 'a', 4, 4, 4, 4},
       kCCPixelFormatRGBA4444,
       [](Bytes& o, Texel t) { putShort(o, (t.r >> 4) << 12 | (t.g >> 4) << 8 | (t.b >> 4) << 4 | t.a >> 4); },
       [](Texel t) { return rgba(t.r, t.g, t.b, t.a); }},
      {"RGBA5551",
       0x11,
       {'r', 'g', 'b', 'a', 5, 5, 5, 1},
       kCCPixelFormatRGB5A1,
       [](Bytes& o, Texel t) { putShort(o, (t.r >> 3) << 11 | (t.g >> 3) << 6 | (t.b >> 3) << 1 | t.a >> 7); },
       [](Texel t) { return rgba(t.r, t.g, t.b, t.a); }},
      {"RGB565",
       0x13,
       {'r', 'g', 'b', 0, 5, 6, 5, 0},
       kCCPixelFormatRGB565,
       [](Bytes& o, Texel t) { putShort(o, (t.r >> 3) << 11 | (t.g >> 2) << 5 | t.b >> 3); },
       [](Texel t) { return rgba(t.r, t.g, t.b, 255); }},
      {"RGB888",
       0x15,
       {'r', 'g', 'b', 0, 8, 8, 8, 0},
       kCCPixelFormatRGB888,
       [](Bytes& o, Texel t) {
         // Three bytes; alpha is dropped and reads back as 255.
         o.insert(o.end(), {t.r, t.g, t.b});
       },
       [](Texel t) { return rgba(t.r, t.g, t.b, 255); }},
      {"A8",
       0x1B,
       {'a', 0, 0, 0, 8, 0, 0, 0},
       kCCPixelFormatA8,
       [](Bytes& o, Texel t) { o.push_back(t.a); },
       [](Texel t) { return rgba(0, 0, 0, t.a); }},
      {"I8",
       0x16,
       {'l', 0, 0, 0, 8, 0, 0, 0},
       kCCPixelFormatI8,
       [](Bytes& o, Texel t) { o.push_back(t.r); },
       [](Texel t) { return rgba(t.r, t.r, t.r, 255); }},
      {"AI88",
       0x17,
       {'l', 'a', 0, 0, 8, 8, 0, 0},
       kCCPixelFormatAI88,
       [](Bytes& o, Texel t) {
         // Luminance taken from red, then alpha.
         o.insert(o.end(), {t.r, t.a});
       },
       [](Texel t) { return rgba(t.r, t.r, t.r, t.a); }},
  };
  return table;
}

// The version-3 formats of the BGRA and RGBA 8-bit rows.
const V3Format kBGRA = {'b', 'g', 'r', 'a', 8, 8, 8, 8};
const V3Format kRGBA = {'r', 'g', 'b', 'a', 8, 8, 8, 8};

// `count` bytes of RGBA8888 texels of one colour.
Bytes solid(size_t texels, uint8_t value = 0x80) { return Bytes(texels * 4, value); }

// Keeps every texture that load accepts and releases them in TearDown. TearDown also resets the
// module-wide PVR premultiplied flag, so one test's setting cannot reach the next.
class TexturePVRTest : public TextureTest {
 protected:
  void TearDown() override {
    for (CCTexture2D* texture : textures_) texture->release();
    textures_.clear();
    CCTexture2D::setPVRImagesPremultiplied(false);
    TextureTest::TearDown();
  }

  // The texture of the file, or null when it was refused.
  CCTexture2D* load(const std::string& name, const Bytes& file) {
    addFile(name, file);
    auto* texture = new CCTexture2D;
    // On refusal the test releases the texture it made and returns null; only accepted textures
    // are kept for TearDown.
    if (!texture->initWithPVRFile(name.c_str())) {
      texture->release();
      return nullptr;
    }
    textures_.push_back(texture);
    return texture;
  }

 private:
  std::vector<CCTexture2D*> textures_;
};

// Packs kTexels in each row's layout, once as a version-2 file and once as a version-3 file, and
// loads both under the same name. It checks the format, sides, coordinates and content size of a
// 2x2 texture, then draws it over a grey clear and reads back each texel.
TEST_F(TexturePVRTest, EachRowDrawsItsTexelsFromBothVersions) {
  for (const Row& row : rows()) {
    Bytes data;
    for (const Texel& texel : kTexels) row.pack(data, texel);
    const struct {
      const char* version;
      Bytes file;
    } files[] = {{"v2", test_pvr::v2(row.v2Type, 2, 2, data)}, {"v3", test_pvr::v3(row.v3Format, 2, 2, 1, data, 7)}};
    for (const auto& file : files) {
      SCOPED_TRACE(std::string(row.name) + " " + file.version);
      CCTexture2D* texture = load("tex.pvr", file.file);
      ASSERT_NE(texture, nullptr);
      EXPECT_EQ(texture->format(), row.pixelFormat);
      EXPECT_EQ(texture->widthInPixels(), 2u);
      EXPECT_EQ(texture->heightInPixels(), 2u);
      EXPECT_EQ(texture->maxCoordS(), 1.0f);
      EXPECT_EQ(texture->maxCoordT(), 1.0f);
      EXPECT_EQ(CCTexture2DTestAccess::getContentSizeInPixels(*texture), CCSize(2, 2));
      clear(0.5f, 0.5f, 0.5f, 0.5f);
      drawTexture(texture);
      // Texel i sits at column i % 2 and row i / 2, since the 2x2 data is row-major; texel 2 is at
      // (0, 1).
      for (int i = 0; i < 4; ++i) expectPixel(i % 2, i / 2, row.drawn(kTexels[i]), 0);
    }
  }
}

// The flag is read when each texture is made: a.pvr, loaded before the flag is set, reports no
// premultiplied alpha, and b.pvr, loaded after, does.
TEST_F(TexturePVRTest, PremultipliedAlphaIsTheModuleWideFlag) {
  const Bytes file = test_pvr::v2(0x12, 2, 2, solid(4));
  EXPECT_FALSE(load("a.pvr", file)->hasPremultipliedAlpha());
  CCTexture2D::setPVRImagesPremultiplied(true);
  EXPECT_TRUE(load("b.pvr", file)->hasPremultipliedAlpha());
}

// Each level gets one glTexImage2D with its index and sides. The minification filter is GL_LINEAR
// for a single level and GL_LINEAR_MIPMAP_NEAREST for more than one.
TEST_F(TexturePVRTest, OneLevelFiltersLinearlyAndSeveralUseMipmaps) {
  const struct {
    const char* what;
    Bytes file;
    std::vector<uint32_t> sides;
    GLenum minFilter;
  } cases[] = {
      {"v2, one level", test_pvr::v2(0x12, 4, 4, solid(16)), {4}, GL_LINEAR},
      // Levels of 4x4, 2x2 and 1x1, the last stored as 2x2.
      {"v2, three levels", test_pvr::v2(0x12, 4, 4, solid(16 + 4 + 4)), {4, 2, 1}, GL_LINEAR_MIPMAP_NEAREST},
      {"v3, three levels", test_pvr::v3(kRGBA, 4, 4, 3, solid(16 + 4 + 4)), {4, 2, 1}, GL_LINEAR_MIPMAP_NEAREST},
  };
  // solid(16 + 4 + 4) is 96 bytes: 16 texels for 4x4, 4 for 2x2, and 4 for 1x1, which is stored as
  // 2x2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = gl().calls.size();
    CCTexture2D* texture = load("levels.pvr", c.file);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(CCTexture2DTestAccess::hasMipmaps(*texture), c.sides.size() > 1);
    std::vector<std::vector<double>> uploads;
    // Only calls made since this load count; args[1] is the level, and args[3] and args[4] are the
    // width and height.
    for (size_t i = before; i < gl().calls.size(); ++i)
      if (std::string(gl().calls[i].name) == "glTexImage2D") uploads.push_back(gl().calls[i].args);
    ASSERT_EQ(uploads.size(), c.sides.size());
    for (size_t level = 0; level < uploads.size(); ++level) {
      EXPECT_EQ(uploads[level][1], double(level));
      EXPECT_EQ(uploads[level][3], c.sides[level]);
      EXPECT_EQ(uploads[level][4], c.sides[level]);
    }
    bool minFilterSet = false;
    for (size_t i = before; i < gl().calls.size(); ++i)
      if (std::string(gl().calls[i].name) == "glTexParameteri" && gl().calls[i].args[1] == GL_TEXTURE_MIN_FILTER) {
        EXPECT_EQ(gl().calls[i].args[2], c.minFilter);
        minFilterSet = true;
      }
    EXPECT_TRUE(minFilterSet);
  }
}

// Types 0x18, 0x19 and 0 have no row, and neither does the version-3 format with a zero alpha
// width. 100 zero bytes match neither version's magic. None of these reaches an upload.
TEST_F(TexturePVRTest, CompressedAndUnknownFormatsAreRefused) {
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"PVRTC 4 bits", test_pvr::v2(0x18, 4, 4, solid(4))},
      {"PVRTC 2 bits", test_pvr::v2(0x19, 4, 4, solid(4))},
      {"v2 type 0", test_pvr::v2(0x00, 4, 4, solid(16))},
      {"v3 PVRTC (format code 2)", test_pvr::v3({2, 0, 0, 0, 0, 0, 0, 0}, 4, 4, 1, solid(16))},
      {"v3 'rgba' 8,8,8,0", test_pvr::v3({'r', 'g', 'b', 'a', 8, 8, 8, 0}, 4, 4, 1, solid(16))},
      {"neither version", Bytes(100, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(load("refused.pvr", c.file), nullptr) << c.what;
  EXPECT_EQ(gl().count("glTexImage2D"), 0);
}

// Without BGRA support both versions are refused before any upload. With support forced on, the
// texels upload as GL_RGBA internal format with GL_BGRA_EXT data and draw back as the original
// colours.
TEST_F(TexturePVRTest, BGRAWantsTheConfigurationsSupport) {
  // Mesa's extension string lacks the name the configuration tests for.
  ASSERT_FALSE(CCConfiguration::shared()->supportsBGRA8888());
  EXPECT_EQ(load("bgra.pvr", test_pvr::v2(0x1A, 2, 2, solid(4))), nullptr);
  EXPECT_EQ(load("bgra.pvr", test_pvr::v3(kBGRA, 2, 2, 1, solid(4))), nullptr);
  EXPECT_EQ(gl().count("glTexImage2D"), 0);

  CCConfigurationTestAccess::setSupportsBGRA8888(*CCConfiguration::shared(), true);
  Bytes data;
  // Each kTexels entry is written blue first, so drawing it back should give the same RGBA values.
  for (const Texel& t : kTexels) data.insert(data.end(), {t.b, t.g, t.r, t.a});
  for (const Bytes& file : {test_pvr::v2(0x1A, 2, 2, data), test_pvr::v3(kBGRA, 2, 2, 1, data)}) {
    const size_t before = gl().calls.size();
    CCTexture2D* texture = load("bgra.pvr", file);
    ASSERT_EQ(countSince(before, "glTexImage2D"), 1);
    const std::vector<double> upload = lastCall("glTexImage2D");
    EXPECT_EQ(upload[2], GL_RGBA) << "internal format";
    EXPECT_EQ(upload[6], GL_BGRA_EXT);
    EXPECT_EQ(upload[7], GL_UNSIGNED_BYTE);
    // Mesa takes the pair; the texels come back whole after a lost context.
    ASSERT_NE(texture, nullptr);
    gl().loseContext();
    clear();
    drawTexture(texture);
    for (int i = 0; i < 4; ++i) expectPixel(i % 2, i / 2, rgba(kTexels[i].r, kTexels[i].g, kTexels[i].b, kTexels[i].a), 0);
  }
}

// After lower-casing, a name containing ".ccz" is inflated as ccz and one containing ".gz" as
// gzip, wherever the part sits. The plain 2x2 white file then draws white at (1, 1).
TEST_F(TexturePVRTest, WrappedFilesAreReadByTheNamesParts) {
  const Bytes plain = test_pvr::v2(0x12, 2, 2, solid(4, 0xFF));
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"maps.ccz.pvr", test_pvr::ccz(plain)},  // ".ccz" anywhere in the name
      {"MAPS.PVR.CCZ", test_pvr::ccz(plain)},
      {"maps.pvr.gz", test_pvr::gzip(plain)},
      {"maps.gz.pvr", test_pvr::gzip(plain)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCTexture2D* texture = load(c.name, c.file);
    ASSERT_NE(texture, nullptr);
    drawTexture(texture);
    expectPixel(1, 1, 0xFFFFFFFF, 0);
  }
  // A wrapped file under a plain name is no PVR file.
  EXPECT_EQ(load("maps.pvr", test_pvr::ccz(plain)), nullptr);
}

// The image texture is drawn first, then the PVR load binds its own texture. If the state cache
// still believed the image's texture was bound, it would skip rebinding, and the second draw would
// not show the expected green.
TEST_F(TexturePVRTest, AnUploadLeavesTheStateCacheKnowingWhatIsBound) {
  const std::vector<uint8_t> green = {0, 255, 0, 255};
  auto* image = new CCTexture2D;
  image->initWithData(green.data(), kCCPixelFormatRGBA8888, 1, 1, CCSize(1, 1));
  drawTexture(image);
  expectPixel(0, 0, 0x00FF00FF, 0);
  // A 1x1 level counts as 2x2, so 16 bytes are given; the first texel is red.
  ASSERT_NE(load("red.pvr", test_pvr::v2(0x12, 1, 1, {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})), nullptr);
  clear();
  drawTexture(image);  // binds the image texture again
  expectPixel(0, 0, 0x00FF00FF, 0);
  image->release();
}

// Every case must be refused, and no glTexImage2D may be issued at all. Each case tests one bound:
// file length against the header, declared data and metadata lengths, level sizes against the
// bytes left, or the 16-entry level table.
TEST_F(TexturePVRTest, HostileFilesAreRefusedWithoutReadingPastThem) {
  // Each 1x1 level takes 16 bytes, so 17 * 16 bytes make seventeen levels, one more than
  // kMaxLevels.
  const Bytes levels17 = test_pvr::v2(0x12, 1, 1, Bytes(17 * 16, 1));
  // The header alone; one byte less gives the case shorter than the 52-byte header.
  const Bytes headerOnly = test_pvr::v2(0x12, 1, 1, {});
  // solid(64) wrapped as ccz; its first 20 bytes form the truncated case.
  const Bytes wrapped = test_pvr::ccz(solid(64));
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"empty", {}},
      {"shorter than the header", Bytes(headerOnly.begin(), headerOnly.end() - 1)},
      {"v2 data length past the file", test_pvr::v2(0x12, 2, 2, solid(4), 0xFF, 17)},
      {"v2 data length far past the file", test_pvr::v2(0x12, 2, 2, solid(4), 0xFF, 0xFFFFFFF0)},
      {"v2 level 0 larger than the data", test_pvr::v2(0x12, 64, 64, solid(4))},
      {"v2 sides of 2^32 - 1", test_pvr::v2(0x12, 0xFFFFFFFF, 0xFFFFFFFF, solid(4))},
      {"v2 seventeen levels", levels17},
      {"v3 metadata past the file", test_pvr::v3(kRGBA, 2, 2, 1, solid(4), 0, 100)},
      {"v3 metadata of 4 GiB", test_pvr::v3(kRGBA, 2, 2, 1, solid(4), 0, 0xFFFFFFFF)},
      {"v3 levels past the data", test_pvr::v3(kRGBA, 4, 4, 3, solid(16))},
      {"v3 seventeen levels", test_pvr::v3(kRGBA, 1, 1, 17, Bytes(17 * 16, 1))},
      {"v3 2^32 - 1 levels", test_pvr::v3(kRGBA, 1, 1, 0xFFFFFFFF, Bytes(20 * 16, 1))},
      {"v3 sides of 2^32 - 1", test_pvr::v3(kRGBA, 0xFFFFFFFF, 0xFFFFFFFF, 1, solid(4))},
      {"ccz of a truncated file", Bytes(wrapped.begin(), wrapped.begin() + 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A label starting with "ccz" gets a .ccz name, so the bytes are inflated; the other cases go
    // through as plain PVR.
    const std::string name = std::string(c.what).rfind("ccz", 0) == 0 ? "hostile.pvr.ccz" : "hostile.pvr";
    EXPECT_EQ(load(name, c.file), nullptr);
  }
  EXPECT_EQ(gl().count("glTexImage2D"), 0);
}

TEST_F(TexturePVRTest, TheReaderListsLevelsInsideTheFile) {
  // 8x1, 4x1, 2x1 and 1x1, each stored at least 2x2: 64, 32, 16 and 16
  // bytes, as many as the sides need.
  const Bytes file = test_pvr::v2(0x12, 8, 1, Bytes(128, 1));
  // One reader is reused for three parses, and each unpackV2Data starts the level count again.
  auto* reader = new CCTexturePVR;
  ASSERT_TRUE(reader->unpackV2Data(file.data(), uint32_t(file.size())));
  EXPECT_EQ(reader->numberOfMipmaps(), 4u);
  // Level 3 starts after 64 + 32 + 16 = 112 bytes of levels, past the 52-byte header.
  EXPECT_EQ(reader->level(3).address, file.data() + 52 + 112);
  EXPECT_EQ(reader->level(3).length, 16u);
  // A level takes what is left of the data, as long as its pixels are there:
  // a 1x1 level counts 2x2 but needs one texel.
  const Bytes oneTexel = test_pvr::v2(0x12, 1, 1, solid(1));
  ASSERT_TRUE(reader->unpackV2Data(oneTexel.data(), uint32_t(oneTexel.size())));
  EXPECT_EQ(reader->numberOfMipmaps(), 1u);
  // Stored as 2x2, the level would take 16 bytes, but only 4 remain; it takes those 4, enough for
  // its one texel.
  EXPECT_EQ(reader->level(0).length, 4u);
  const Bytes shortTail = test_pvr::v2(0x12, 4, 4, solid(16 + 1));
  // 17 texels, or 68 bytes: level 0 (4x4) takes 64, leaving 4 bytes, fewer than the 16 the 2x2
  // level's four texels need, so the parse fails.
  EXPECT_FALSE(reader->unpackV2Data(shortTail.data(), uint32_t(shortTail.size())));
  reader->release();
}

}  // namespace
}  // namespace scene2d
