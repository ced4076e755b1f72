// The texture atlas: its quad operations, and on Mesa its buffers and the
// runs of quads it draws.
#include "module/framework/textures/cc_texture_atlas.h"

#include <gtest/gtest.h>

#include <vector>

#include "module/framework/gl/cc_draw_call_counter.h"
#include "module/framework/test/texture_fixture.h"

namespace scene2d {
namespace {

using namespace qkgl;

// A quad whose corners carry the tag in x, so that moves show.
TexturedQuad tagged(float tag) {
  // Value-initialised, so every field other than the tagged x coordinates is 0.
  TexturedQuad quad{};
  quad.tl.position.x = quad.bl.position.x = quad.tr.position.x = quad.br.position.x = tag;
  return quad;
}

// The square (x, 0)-(x + 8, 8) showing texel `texel` of a 4 x 1 texture.
TexturedQuad square(float x, int texel) {
  // Samples the centre of the texel: texel 1 gives u = 1.5 / 4 = 0.375, and v = 0.5 is the middle
  // of the single row.
  const float u = (float(texel) + 0.5f) / 4;
  const TexturedVertex::Color white{255, 255, 255, 255};
  TexturedQuad quad{};
  quad.tl = {{x, 8, 0}, white, {u, 0.5f}};
  quad.bl = {{x, 0, 0}, white, {u, 0.5f}};
  quad.tr = {{x + 8, 8, 0}, white, {u, 0.5f}};
  quad.br = {{x + 8, 0, 0}, white, {u, 0.5f}};
  return quad;
}

class TextureAtlasTest : public TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    // Red, green, blue and white texels.
    const uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    texture_ = new CCTexture2D;
    // A 4 x 1 RGBA8888 texture whose content fills it.
    texture_->initWithData(texels, kCCPixelFormatRGBA8888, 4, 1, CCSize(4, 1));
  }
  void TearDown() override {
    // The atlases go first; each drops its own retain, and the fixture's reference is released
    // after them.
    for (CCTextureAtlas* atlas : atlases_) atlas->release();
    texture_->release();
    TextureTest::TearDown();
  }

  CCTextureAtlas* atlas(uint32_t capacity) {
    auto* made = new CCTextureAtlas;
    EXPECT_TRUE(made->initForTexture(texture_, capacity));
    atlases_.push_back(made);
    return made;
  }

  std::vector<float> tags(const CCTextureAtlas* atlas) const {
    std::vector<float> out;
    // The tag is read from each quad's top-left x.
    for (uint32_t i = 0; i < atlas->totalQuadCount(); ++i) out.push_back(atlas->quads()[i].tl.position.x);
    return out;
  }

  // The textured program, as batch nodes draw with it.
  void useProgram() {
    CCGLProgram* program = CCShaderCache::shared()->findProgram(kCCShaderPositionTextureColor);
    program->use();
    program->setBuiltinUniforms();
    // Blending ONE, ZERO writes each texel's colour over the target unchanged, so pixels can be
    // compared exactly.
    ccGLBlendFunc(GL_ONE, GL_ZERO);
  }

  CCTexture2D* texture_ = nullptr;

 private:
  std::vector<CCTextureAtlas*> atlases_;
};

TEST_F(TextureAtlasTest, IndicesMakeTwoTrianglesOfEveryQuad) {
  const CCTextureAtlas* three = atlas(3);
  const std::vector<uint16_t> indices(three->indices(), three->indices() + 18);
  EXPECT_EQ(indices, (std::vector<uint16_t>{0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9}));
  EXPECT_EQ(three->totalQuadCount(), 0u);
  EXPECT_EQ(three->quadCapacity(), 3u);
  EXPECT_EQ(three->texture(), texture_);
  // The fixture's own reference plus the atlas's retain.
  EXPECT_EQ(texture_->getReferenceCount(), 2u);
  // Both buffers are given their whole size.
  const auto data = gl().callsOf("glBufferData");
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[0].args[0], GL_ARRAY_BUFFER);
  // 96 bytes of vertices for each quad, sized to the capacity and not to the quads in use.
  EXPECT_EQ(data[0].args[1], 3 * 96);
  EXPECT_EQ(data[0].args[3], GL_DYNAMIC_DRAW);
  EXPECT_EQ(data[1].args[0], GL_ELEMENT_ARRAY_BUFFER);
  EXPECT_EQ(data[1].args[1], 3 * 12);
  EXPECT_EQ(data[1].args[3], GL_STATIC_DRAW);
}

TEST_F(TextureAtlasTest, QuadOperationsMoveTheQuadsInUse) {
  CCTextureAtlas* quads = atlas(10);
  quads->updateQuad(tagged(1), 0);
  quads->updateQuad(tagged(2), 1);
  quads->updateQuad(tagged(8), 7);  // of 2 in use: 8 in use
  // Quads 2 to 6 were never written and keep the zeroes from init.
  EXPECT_EQ(tags(quads), (std::vector<float>{1, 2, 0, 0, 0, 0, 0, 8}));
  quads->insertQuad(tagged(5), 1);
  EXPECT_EQ(tags(quads), (std::vector<float>{1, 5, 2, 0, 0, 0, 0, 0, 8}));
  quads->removeQuad(0);
  EXPECT_EQ(tags(quads), (std::vector<float>{5, 2, 0, 0, 0, 0, 0, 8}));
  // Index 8 equals the count of quads in use, so the quad is appended.
  quads->insertQuad(tagged(9), 8);  // at the end
  quads->insertQuad(tagged(7), 0);
  EXPECT_EQ(tags(quads), (std::vector<float>{7, 5, 2, 0, 0, 0, 0, 0, 8, 9}));
  // Full: further quads and indices outside the arrays change nothing.
  quads->insertQuad(tagged(6), 0);
  quads->updateQuad(tagged(6), 10);
  quads->removeQuad(10);
  EXPECT_EQ(tags(quads), (std::vector<float>{7, 5, 2, 0, 0, 0, 0, 0, 8, 9}));
  quads->clearQuads();
  EXPECT_EQ(quads->totalQuadCount(), 0u);
}

TEST_F(TextureAtlasTest, ResizingKeepsWhatFitsAndZeroesWhatIsAdded) {
  CCTextureAtlas* quads = atlas(10);
  for (uint32_t i = 0; i < 10; ++i) quads->updateQuad(tagged(float(i + 1)), i);
  // Shrinking to 4 drops the quads tagged 5 to 10.
  ASSERT_TRUE(quads->resizeCapacity(4));
  EXPECT_EQ(tags(quads), (std::vector<float>{1, 2, 3, 4}));
  // Growing zeroes the added room, which is why index 4 reads as 0 below.
  ASSERT_TRUE(quads->resizeCapacity(6));
  EXPECT_EQ(quads->quadCapacity(), 6u);
  quads->updateQuad(tagged(6), 5);
  EXPECT_EQ(tags(quads), (std::vector<float>{1, 2, 3, 4, 0, 6}));
  // Quad 5's fourth index is 4 * 5 + 3 = 23.
  EXPECT_EQ(quads->indices()[5 * 6 + 3], 23);
  const size_t before = gl().calls.size();
  EXPECT_TRUE(quads->resizeCapacity(6));
  EXPECT_EQ(countSince(before, "glBufferData"), 0) << "the same capacity changes nothing";
  // Capacity 0 frees both arrays and empties the atlas.
  ASSERT_TRUE(quads->resizeCapacity(0));
  EXPECT_EQ(quads->totalQuadCount(), 0u);
  // Growing from nothing gives new zeroed arrays, so quad 0 reads as 0.
  ASSERT_TRUE(quads->resizeCapacity(2));
  quads->updateQuad(tagged(3), 1);
  EXPECT_EQ(tags(quads), (std::vector<float>{0, 3}));
}

TEST_F(TextureAtlasTest, ARangeDrawsInOneCallAndSendsOnlyChangedQuads) {
  CCTextureAtlas* quads = atlas(3);
  for (int i = 0; i < 3; ++i) quads->updateQuad(square(float(10 * i), i), uint32_t(i));
  useProgram();
  const uint32_t calls = ccDrawCallCounter;
  size_t before = gl().calls.size();
  // Only quad 1: 96 bytes sent from byte 96, then 6 indices drawn from byte 12.
  quads->drawQuadRange(1, 1);
  EXPECT_EQ(ccDrawCallCounter, calls + 1);
  EXPECT_EQ(countSince(before, "glBufferSubData"), 1);
  const std::vector<double> sent = lastCall("glBufferSubData");
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[1], 96) << "from the first quad drawn";
  EXPECT_EQ(sent[2], 96) << "the quads drawn";
  EXPECT_EQ(lastCall("glDrawElements"), (std::vector<double>{GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 12}));
  // Quad 0 was not drawn, so its pixel stays cleared; quad 1 shows the green texel.
  expectPixel(4, 4, 0, 0);
  expectPixel(14, 4, 0x00FF00FF, 0);
  expectPixel(24, 4, 0, 0);

  before = gl().calls.size();
  quads->drawQuadRange(3, 0);
  // The previous draw cleared the dirty flag, so nothing is resent.
  EXPECT_EQ(countSince(before, "glBufferSubData"), 0) << "nothing changed since";
  // Quad 0 now shows the white texel, and the next draw resends the changed range.
  quads->updateQuad(square(0, 3), 0);
  quads->drawQuadRange(3, 0);
  EXPECT_EQ(countSince(before, "glBufferSubData"), 1);
  expectPixel(4, 4, 0xFFFFFFFF, 0);
  expectPixel(14, 4, 0x00FF00FF, 0);
  expectPixel(24, 4, 0x0000FFFF, 0);
  // No quad covers x = 34.
  expectPixel(34, 4, 0, 0);

  before = gl().calls.size();
  // A zero count makes no GL calls at all.
  quads->drawQuadRange(0, 0);
  EXPECT_EQ(gl().calls.size(), before) << "no quads, no calls";
  // Three draw calls counted: the first range and the two full draws, not the empty one.
  EXPECT_EQ(ccDrawCallCounter, calls + 3);
}

TEST_F(TextureAtlasTest, TheAtlasDrawsTheSameAfterAContextLoss) {
  CCTextureAtlas* quads = atlas(3);
  for (int i = 0; i < 3; ++i) quads->updateQuad(square(float(10 * i), i), uint32_t(i));
  useProgram();
  quads->drawQuadRange(3, 0);
  const std::vector<uint8_t> first = gl().readPixels(0, 0, kSize, kSize);
  gl().loseContext();
  clear();
  useProgram();
  quads->drawQuadRange(3, 0);
  // After the context loss and a clear, the frame read back must match the earlier one byte for
  // byte.
  EXPECT_TRUE(gl().readPixels(0, 0, kSize, kSize) == first);
}

TEST_F(TextureAtlasTest, ItObservesTheForegroundNotificationWhileItLives) {
  auto* quads = new CCTextureAtlas;
  ASSERT_TRUE(quads->initForTexture(texture_, 2));
  EXPECT_TRUE(CCNotificationCenter::shared()->isObserved(quads, "event_come_to_foreground"));
  quads->updateQuad(square(0, 2), 0);
  const size_t before = gl().calls.size();
  // Called by hand, as the foreground notification would call it.
  quads->rebuildBuffers(nullptr);
  EXPECT_GT(countSince(before, "glGenBuffers"), 0);
  // Both buffers are refilled whole from the CPU arrays.
  EXPECT_EQ(countSince(before, "glBufferData"), 2);
  useProgram();
  quads->drawQuadRange(1, 0);
  expectPixel(4, 4, 0x0000FFFF, 0);
  quads->release();
  // Releasing the last reference stops the observing and drops the texture's retain, leaving only
  // the fixture's reference.
  EXPECT_FALSE(CCNotificationCenter::shared()->isObserved(quads, "event_come_to_foreground"));
  EXPECT_EQ(texture_->getReferenceCount(), 1u);
}

}  // namespace
}  // namespace scene2d
