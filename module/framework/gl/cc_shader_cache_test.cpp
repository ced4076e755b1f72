// The eight built-in programs on Mesa: their attributes, what each draws
// (pixel probes), rebuilding after a purge and after a lost context.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "module/engine/gl/gl_forwarders.h"
#include "module/framework/gl/cc_builtin_shaders.h"
#include "module/framework/gl/cc_gl_enums.h"
#include "module/framework/gl/cc_gl_matrix.h"
#include "module/framework/gl/cc_gl_program.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/gl/cc_shader_cache.h"
#include "module/framework/test/cc_gl_program_access.h"
#include "module/framework/test/framework_gl_fixture.h"

namespace scene2d {
namespace {

using namespace qkgl;

// Side of the test surface in pixels and also the ortho extent, so one unit is one pixel and the
// probes at 8 and 24 sit in the middles of the 16-pixel quarters.
constexpr int32_t kSize = 32;
// The clear colour of draw packed as RGBA bytes: 10, 20, 30 and 40 are 0x0A, 0x14, 0x1E and 0x28,
// so probes expect it wherever the program writes nothing.
constexpr uint32_t kBackground = 0x0A141E28;

enum class Texture { kNone, kRGBA, kAlpha };

// Expected colour of one pixel, packed with red in the highest byte, the same packing as
// Case::colour.
struct Probe {
  int32_t x, y;
  uint32_t rgba;
};

// One program drawing a quad over the whole surface.
struct Case {
  const char* program;
  // Flags passed to ccGLSetVertexAttribs; draw also sets the colour and texture-coordinate
  // pointers only when their flags are present.
  uint32_t attributes;
  Texture texture;
  uint32_t colour;           // every vertex's colour
  float texLow, texHigh;     // texture coordinates from the bottom left to the top right
  const char* uniform;       // one set before the draw, or null
  // draw uses the size to pick the setter: 1 goes through setUniformFloat, 4 through
  // setUniformFloat4Array, and any other size sets nothing.
  std::vector<float> value;  // 1 or 4 floats
  std::vector<Probe> probes;
};

// The RGBA texture: red, green (alpha 64) on the bottom row, blue (alpha
// 191), white above. The alpha texture: 255, 128, then 64, 0.
constexpr uint8_t kRGBATexels[] = {255, 0, 0, 255, 0, 255, 0, 64, 0, 0, 255, 191, 255, 255, 255, 255};
constexpr uint8_t kAlphaTexels[] = {255, 128, 64, 0};

// Probes in the four quarters: bottom left, bottom right, top left, top right.
std::vector<Probe> quarters(uint32_t bl, uint32_t br, uint32_t tl, uint32_t tr) {
  // Each quarter is 16 x 16, so 8 and 24 are their middles; y grows upward because the ortho puts
  // 0 at the bottom.
  return {{8, 8, bl}, {24, 8, br}, {8, 24, tl}, {24, 24, tr}};
}

// The attribute sets the programs need: position with colour and texture coordinates, position
// with texture, position with colour, position alone.
const uint32_t kPosColTex = kCCVertexAttribFlagPosColorTex;
const uint32_t kPosTex = kCCVertexAttribFlagPosition | kCCVertexAttribFlagTexCoords;
const uint32_t kPosCol = kCCVertexAttribFlagPosition | kCCVertexAttribFlagColor;
const uint32_t kPos = kCCVertexAttribFlagPosition;

// Other tests pick entries by index (0 and 2), so the order matters. The first row, traced: the
// red texel times colour (255, 128, 64, 255) gives 0xFF0000FF, and the green texel of alpha 64
// gives 128 green and 64 alpha, 0x00800040. In the alpha-test row, green's alpha 64 (0.25) is
// discarded and blue's 191 (0.75) is kept. In the last row, texture coordinates run from -1 to 1,
// and premultiplying 0xFF800080 scales 255 and 128 by 128/255 to 0x80 and 0x40.
const Case kCases[] = {
    {"ShaderPositionTextureColor", kPosColTex, Texture::kRGBA, 0xFF8040FF, 0, 1, nullptr, {},
     quarters(0xFF0000FF, 0x00800040, 0x000040BF, 0xFF8040FF)},
    // Texels of alpha at most 0.5 are discarded: the background shows.
    {"ShaderPositionTextureColorAlphaTest", kPosColTex, Texture::kRGBA, 0xFFFFFFFF, 0, 1, "CC_alpha_value", {0.5f},
     quarters(0xFF0000FF, kBackground, 0x0000FFBF, 0xFFFFFFFF)},
    {"ShaderPositionColor", kPosCol, Texture::kNone, 0x20FF60C8, 0, 1, nullptr, {},
     quarters(0x20FF60C8, 0x20FF60C8, 0x20FF60C8, 0x20FF60C8)},
    {"ShaderPositionTexture", kPosTex, Texture::kRGBA, 0, 0, 1, nullptr, {},
     quarters(0xFF0000FF, 0x00FF0040, 0x0000FFBF, 0xFFFFFFFF)},
    {"ShaderPositionTexture_uColor", kPosTex, Texture::kRGBA, 0, 0, 1, "u_color", {1, 0.5f, 0.25f, 1},
     quarters(0xFF0000FF, 0x00800040, 0x000040BF, 0xFF8040FF)},
    // The colour's own red, green and blue; alpha 200 times the texel's.
    {"ShaderPositionTextureA8Color", kPosColTex, Texture::kAlpha, 0xFF8040C8, 0, 1, nullptr, {},
     quarters(0xFF8040C8, 0xFF804064, 0xFF804032, 0xFF804000)},
    {"ShaderPosition_uColor", kPos, Texture::kNone, 0, 0, 1, "u_color", {0.25f, 0.5f, 0.75f, 1},
     quarters(0x4080BFFF, 0x4080BFFF, 0x4080BFFF, 0x4080BFFF)},
    // A disc of the premultiplied colour, transparent black in the corners.
    {"ShaderPositionLengthTextureColor", kPosColTex, Texture::kNone, 0xFF800080, -1, 1, nullptr, {},
     {{16, 16, 0x80400080}, {16, 1, 0x80400080}, {3, 3, 0x00000000}, {31, 31, 0x00000000}, {0, 30, 0x00000000}}},
};

// Each test starts a kSize surface through FrameworkGLTest and keeps its texture ids so TearDown
// can delete them.
class ShaderCacheTest : public FrameworkGLTest {
 protected:
  void SetUp() override {
    FrameworkGLTest::SetUp();
    // ASSERT inside SetUp ends the test before any drawing when the context cannot start.
    ASSERT_TRUE(startGL(kSize, kSize));
    // Surface pixels are units: the projection maps (0, 0)-(32, 32) onto them.
    ccMat4 ortho;
    ccGLMatrixMode(GL_PROJECTION);
    ccGLLoadIdentity();
    ccGLMultMatrix(ccMat4Ortho(&ortho, 0, kSize, 0, kSize, -1, 1));
    // The mode is left on the modelview, so a later ccGLTranslate or ccGLMultMatrix in a test
    // changes the modelview and not the projection.
    ccGLMatrixMode(GL_MODELVIEW);
    ccGLLoadIdentity();
  }
  void TearDown() override {
    // Ids stay 0 in tests that never call makeTextures, and those are skipped.
    for (GLuint texture : {rgba_, alpha_})
      if (texture) ccGLDeleteTexture(texture);
    FrameworkGLTest::TearDown();
  }

  // A 2 x 2 texture uploaded through the layer.
  GLuint makeTexture(GLenum format, const uint8_t* texels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // Binding through the layer keeps its cached binding in step with GL, so a later
    // ccGLBindTexture2D of the same id is not skipped wrongly.
    ccGLBindTexture2D(texture);
    // Nearest filtering makes each quarter sample exactly one texel, with no blend between
    // neighbours at the probes.
    for (GLenum filter : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
      glTexParameteri(GL_TEXTURE_2D, filter, GL_NEAREST);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) glTexParameteri(GL_TEXTURE_2D, wrap, GL_CLAMP_TO_EDGE);
    // A 2-texel GL_ALPHA row is 2 bytes; with the default alignment of 4, GL would read the second
    // row from offset 4, past kAlphaTexels.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), 2, 2, 0, format, GL_UNSIGNED_BYTE, texels);
    return texture;
  }
  void makeTextures() {
    rgba_ = makeTexture(GL_RGBA, kRGBATexels);
    alpha_ = makeTexture(GL_ALPHA, kAlphaTexels);
  }

  void draw(const Case& c) {
    // GL_ONE, GL_ZERO replaces the framebuffer with the shader's output, alpha included, so the
    // probes see exactly what the program wrote.
    ccGLBlendFunc(GL_ONE, GL_ZERO);
    glClearColor(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    CCGLProgram* program = CCShaderCache::shared()->findProgram(c.program);
    // ASSERT in a void helper returns from draw only; the caller's probes then fail against the
    // cleared surface.
    ASSERT_NE(program, nullptr) << c.program;
    ccGLSetVertexAttribs(c.attributes);
    program->use();
    program->setBuiltinUniforms();
    // Uniforms are set after use() so that they reach this program.
    if (c.uniform && c.value.size() == 1) program->setUniformFloat(program->getUniformLocation(c.uniform), c.value[0]);
    if (c.uniform && c.value.size() == 4)
      program->setUniformFloat4Array(program->getUniformLocation(c.uniform), c.value.data(), 1);
    if (c.texture != Texture::kNone) ccGLBindTexture2D(c.texture == Texture::kRGBA ? rgba_ : alpha_);

    const float s = float(kSize);
    // Triangle-strip order: bottom left, bottom right, top left, top right, giving two triangles
    // that cover the whole surface.
    const GLfloat positions[] = {0, 0, s, 0, 0, s, s, s};
    const GLfloat lo = c.texLow, hi = c.texHigh;
    const GLfloat texCoords[] = {lo, lo, hi, lo, lo, hi, hi, hi};
    uint8_t colours[16];
    for (int v = 0; v < 4; ++v)
      for (int k = 0; k < 4; ++k) colours[4 * v + k] = uint8_t(c.colour >> (24 - 8 * k));
    // Client-side arrays: GL reads them during glDrawArrays, while these locals are still alive.
    glVertexAttribPointer(kCCVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, positions);
    if (c.attributes & kCCVertexAttribFlagColor)
      glVertexAttribPointer(kCCVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, colours);
    if (c.attributes & kCCVertexAttribFlagTexCoords)
      glVertexAttribPointer(kCCVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  }

  GLuint rgba_ = 0, alpha_ = 0;
};

TEST_F(ShaderCacheTest, EveryProgramBindsItsAttributesAtTheFrameworksIndices) {
  const struct {
    const char* program;
    std::vector<std::pair<const char*, GLint>> attributes;
  } table[] = {
      {"ShaderPositionTextureColor", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}},
      {"ShaderPositionTextureColorAlphaTest", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}},
      {"ShaderPositionColor", {{"a_position", 0}, {"a_color", 1}}},
      {"ShaderPositionTexture", {{"a_position", 0}, {"a_texCoord", 2}}},
      {"ShaderPositionTexture_uColor", {{"a_position", 0}, {"a_texCoord", 2}}},
      {"ShaderPositionTextureA8Color", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}},
      {"ShaderPosition_uColor", {{"a_position", 0}}},
      {"ShaderPositionLengthTextureColor", {{"a_position", 0}, {"a_color", 1}, {"a_texcoord", 2}}},
  };
  // Counting from here covers only the calls this first shared() makes: one link for each of the
  // eight programs.
  const size_t from = gl().calls.size();
  CCShaderCache* cache = CCShaderCache::shared();
  EXPECT_EQ(countSince(from, "glLinkProgram"), 8);
  for (const auto& row : table) {
    const CCGLProgram* program = cache->findProgram(row.program);
    ASSERT_NE(program, nullptr) << row.program;
    for (const auto& [name, index] : row.attributes)
      EXPECT_EQ(glGetAttribLocation(CCGLProgramTestAccess::getProgram(*program), name), index) << row.program << " " << name;
  }
  EXPECT_EQ(GLenum(glGetError()), GL_NO_ERROR);
}

TEST_F(ShaderCacheTest, EveryProgramDrawsWhatItShould) {
  makeTextures();
  // draw clears before each case, so no case sees the pixels of the one before.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.program);
    draw(c);
    for (const Probe& probe : c.probes) expectPixel(probe.x, probe.y, probe.rgba);
  }
  EXPECT_EQ(GLenum(glGetError()), GL_NO_ERROR);
}

TEST_F(ShaderCacheTest, TheModelViewMovesWhatIsDrawn) {
  // Half the size, moved right by 16: only the bottom right quarter is drawn.
  ccMat4 half;
  ccMat4Identity(&half);
  // mat[0] and mat[5] are the x and y scale. Multiplied after the translate, a vertex is halved
  // first and then moved: x runs 0..32, then 0..16, then 16..32, and y runs 0..16, which is the
  // bottom right quarter.
  half.mat[0] = half.mat[5] = 0.5f;
  ccGLTranslate(16, 0, 0);
  ccGLMultMatrix(&half);
  draw(kCases[2]);
  expectPixel(24, 8, 0x20FF60C8);
  // A 0 in quarters marks the drawn quarter; only the other three are checked against the
  // background.
  for (const Probe& outside : quarters(kBackground, 0, kBackground, kBackground))
    if (outside.rgba) expectPixel(outside.x, outside.y, outside.rgba);
}

TEST_F(ShaderCacheTest, AnUnknownNameFindsNothing) {
  CCShaderCache* cache = CCShaderCache::shared();
  // A near-miss spelling, the empty name and null all find nothing.
  EXPECT_EQ(cache->findProgram("ShaderPositionTextureColour"), nullptr);
  EXPECT_EQ(cache->findProgram(""), nullptr);
  EXPECT_EQ(cache->findProgram(nullptr), nullptr);
  EXPECT_NE(cache->findProgram(kCCShaderPositionTextureColor), nullptr);
}

TEST_F(ShaderCacheTest, APurgeDeletesThePrograms_TheNextSharedBuildsThemAgain) {
  CCShaderCache* first = CCShaderCache::shared();
  // shared() returns the same cache until a purge.
  EXPECT_EQ(CCShaderCache::shared(), first);
  size_t from = gl().calls.size();
  CCShaderCache::purgeShared();
  EXPECT_EQ(countSince(from, "glDeleteProgram"), 8);
  CCShaderCache::purgeShared();  // none: nothing

  from = gl().calls.size();
  CCShaderCache* second = CCShaderCache::shared();
  // Two compiles a program, its vertex and fragment shaders, and one link each, for all eight.
  EXPECT_EQ(countSince(from, "glCompileShader"), 16);
  EXPECT_EQ(countSince(from, "glLinkProgram"), 8);
  makeTextures();
  // The rebuilt programs must still draw the first case's probes.
  draw(kCases[0]);
  for (const Probe& probe : kCases[0].probes) expectPixel(probe.x, probe.y, probe.rgba);
  (void)second;
}

TEST_F(ShaderCacheTest, AfterALostContextTheSameDrawsGiveTheSamePixels) {
  makeTextures();
  std::vector<std::vector<uint8_t>> before;
  for (const Case& c : kCases) {
    draw(c);
    // One full readback per case, taken before the loss, in kCases order.
    before.push_back(gl().readPixels(0, 0, kSize, kSize));
  }
  gl().loseContext();
  for (size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(kCases[i].program);
    draw(kCases[i]);
    // The texture ids made before the loss are used again, and each readback must match its
    // earlier one byte for byte.
    EXPECT_TRUE(gl().readPixels(0, 0, kSize, kSize) == before[i]);
  }
}

}  // namespace
}  // namespace scene2d
