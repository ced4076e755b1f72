// The debug overlay's figures on Mesa: the vertices and modes the driver
// receives, the fill sprite of a quad, and what a filled circle draws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "module/engine/gl/gl_forwarders.h"
#include "module/framework/base/cc_autorelease_stack.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/gl/cc_draw_call_counter.h"
#include "module/framework/gl/cc_gl_enums.h"
#include "module/framework/gl/cc_gl_matrix.h"
#include "module/framework/images/test/test_images.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/test/draw_recorder.h"
#include "module/framework/test/framework_gl_fixture.h"
#include "module/framework/test/geometry_printers.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/test/figure_quad_access.h"
#include "module/game/test/geometry_debug_access.h"
#include "module/game/world/debug/draw_filled_ellipse.h"
#include "module/game/world/debug/figure_circle.h"
#include "module/game/world/debug/figure_quad.h"
#include "module/game/world/debug/figure_trapezoid.h"
#include "module/game/world/debug/technical_layer.h"
#include "module/game/world/runners/trapezoid_runner.h"

using namespace scene2d;
using namespace qkgl;

namespace {

// The window is a 64-point square and the ortho projection maps points to pixels, so a world y of
// 20 is drawn at 64 - 20 = 44.
constexpr int32_t kSize = 64;

// Each test starts GL on the small window and records every draw the figures make. The fill
// picture and the window size are in place before any Figure_quad is built.
class DebugFiguresTest : public FrameworkGLTest {
 protected:
  // The order matters: GL comes first, then the recorder that captures draws, then a projection
  // that makes vertex coordinates equal to pixel coordinates.
  void SetUp() override {
    FrameworkGLTest::SetUp();
    ASSERT_TRUE(startGL(kSize, kSize, false));
    draw_recorder::install();
    ccMat4 ortho;
    ccGLMatrixMode(GL_PROJECTION);
    // Both axes run from 0 to 64, which makes expectPixel's coordinates the same as the figures'
    // points.
    ccGLMultMatrix(ccMat4Ortho(&ortho, 0, kSize, 0, kSize, -1, 1));
    ccGLMatrixMode(GL_MODELVIEW);
    // A white 1 x 1 picture for the quads' fill.
    test_images::PngSpec spec{1, 1, 6};
    // Four bytes of 0xFF give the one pixel full white and full alpha, so a sprite tint shows
    // exactly as set.
    spec.pixels.assign(4, 0xFF);
    const test_images::Bytes png = test_images::png(spec);
    // Registers the picture under the name Figure_quad's constructor loads. Without it,
    // quad.sprite() would be null.
    host().files["v_back.png"].bytes.assign(png.begin(), png.end());
    // Figure_quad reads the window height when it is constructed, so the height must be set before
    // any quad exists.
    CCDirector::shared()->setWinSize(CCSize(kSize, kSize));
  }
  // Autoreleased objects are freed first, while the director and caches they may use still exist.
  void TearDown() override {
    CCAutoreleaseStack::purge();
    delete CCDirector::sharedIfAny();
    CCTextureCache::purgeShared();
    CCFileUtils::purgeShared();
    // Resets the process-wide switch so that every test starts with it off.
    GeometryDebugTestAccess::setOn(false);
    FrameworkGLTest::TearDown();
  }

  // Vertices are compared with a tolerance of 1e-3 because they come from float arithmetic.
  void expectVertices(const std::vector<CCPoint>& got, const std::vector<CCPoint>& want) {
    draw_recorder::expectVertices(got, want, 1e-3f);
  }
};

TEST_F(DebugFiguresTest, TheGeometrySwitchIsOffUntilSet) {
  EXPECT_FALSE(GeometryDebug::isOn());
  GeometryDebugTestAccess::setOn(true);
  EXPECT_TRUE(GeometryDebug::isOn());
}

TEST_F(DebugFiguresTest, AQuadsColourIsRoundedToBytesOnItsSprite) {
  Figure_quad quad;
  ASSERT_NE(quad.sprite(), nullptr);
  EXPECT_EQ(quad.sprite()->getColor(), (scene2d::ccColor3B{0, 0, 0}));
  EXPECT_EQ(quad.sprite()->getOpacity(), 255);
  EXPECT_EQ(quad.sprite()->getAnchorPoint(), (scene2d::CCPoint{0, 1}));
  quad.setColor(0.5f, 0.25f, 1.0f, 0.5f);
  EXPECT_EQ(FigureQuadTestAccess::fillColor(quad), (scene2d::ccColor3B{128, 64, 255}));
  EXPECT_EQ(quad.sprite()->getColor(), (scene2d::ccColor3B{128, 64, 255}));
  EXPECT_EQ(quad.sprite()->getOpacity(), 128);
}

// The sprite's top-left anchor goes to (x, 64 - y), and its scale equals the rectangle's size
// because the picture is one point square.
TEST_F(DebugFiguresTest, AQuadsSpriteCoversItsRectangleInScreenPoints) {
  Figure_quad quad;
  quad.setRectValues(10, 20, 30, 5);
  EXPECT_EQ(quad.sprite()->getPosition(), (scene2d::CCPoint{10, kSize - 20}));
  EXPECT_FLOAT_EQ(quad.sprite()->getScaleX(), 30);
  EXPECT_FLOAT_EQ(quad.sprite()->getScaleY(), 5);
  // A followed rectangle that moves takes the sprite along at the next draw.
  CCRect bounds(1, 2, 3, 4);
  // setRect keeps the pointer, so when bounds moves to (7, 9) afterwards, the next draw places the
  // sprite at (7, 64 - 9 = 55).
  quad.setRect(&bounds);
  bounds.origin = CCPoint(7, 9);
  quad.setFilled(true);
  quad.draw();
  EXPECT_EQ(quad.sprite()->getPosition(), (scene2d::CCPoint{7, kSize - 9}));
}

// The rectangle (10, 20, 30, 5) gives top 64 - 20 = 44, bottom 44 - 5 = 39 and right 10 + 30 = 40.
// Those are the expected loop corners.
TEST_F(DebugFiguresTest, AQuadDrawsItsOutlineUnlessFilledWithoutAnOutlineColour) {
  struct Case {
    const char* what;
    bool filled, outlineColour;
    bool outline;
  };
  const Case cases[] = {
      {"filled, no outline colour: only the sprite", true, false, false},
      {"filled with an outline colour", true, true, true},
      {"not filled, no colour set: opaque white", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what earlier cases recorded, so each case counts only its own draws.
    draw_recorder::draws.clear();
    Figure_quad quad;
    quad.setRectValues(10, 20, 30, 5);
    quad.setFilled(c.filled);
    if (c.outlineColour) quad.setOutlineColor(0, 1, 0, 0.5f);
    quad.draw();
    if (!c.outline) {
      EXPECT_TRUE(draw_recorder::draws.empty());
      continue;
    }
    ASSERT_EQ(draw_recorder::draws.size(), 1u);
    EXPECT_EQ(draw_recorder::draws[0].mode, GLenum(GL_LINE_LOOP));
    expectVertices(draw_recorder::draws[0].vertices, {{10, 44}, {40, 44}, {40, 39}, {10, 39}});
    // With no outline colour, the outline keeps the quad's opaque white default.
    const ccColor4F want = c.outlineColour ? ccColor4F{0, 1, 0, 0.5f} : ccColor4F{1, 1, 1, 1};
    EXPECT_FLOAT_EQ(draw_recorder::draws[0].colour.g, want.g);
    EXPECT_FLOAT_EQ(draw_recorder::draws[0].colour.r, want.r);
    EXPECT_FLOAT_EQ(draw_recorder::draws[0].colour.a, want.a);
  }
}

// After an unfill the sprite is gone from the overlay, so the overlay has no children left and
// draws only the outline.
TEST_F(DebugFiguresTest, UnfillingAQuadTakesItsSpriteOutOfTheOverlay) {
  CCNode* parent = CCNode::create();
  TechnicalLayer* overlay = TechnicalLayer::create(parent);
  EXPECT_EQ(overlay->getParent(), parent);
  // The overlay sits at z order 101 in its parent.
  EXPECT_EQ(overlay->getZOrder(), 101);
  auto* quad = new Figure_quad;
  quad->setRectValues(0, 0, 4, 4);
  quad->setFilled(true);
  CCSprite* sprite = quad->sprite();
  overlay->addFigure(quad);
  EXPECT_EQ(sprite->getParent(), overlay);
  quad->setFilled(false);
  EXPECT_EQ(quad->sprite(), nullptr);
  EXPECT_EQ(overlay->getChildrenCount(), 0u);
  overlay->draw();
  ASSERT_EQ(draw_recorder::draws.size(), 1u) << "the outline only";
  EXPECT_EQ(draw_recorder::draws[0].mode, GLenum(GL_LINE_LOOP));
}

// The draws come in the order the figures were added: the circle's outline strip, its dot fan,
// then the quad's loop. The quad's sprite becomes a child of the overlay.
TEST_F(DebugFiguresTest, TheOverlayDrawsItsFiguresInOrderAndOwnsThem) {
  CCNode* parent = CCNode::create();
  TechnicalLayer* overlay = TechnicalLayer::create(parent);
  // The extra retain keeps the overlay alive after it is removed from the parent, until the
  // release below frees it and its figures.
  overlay->retain();
  auto* circle = new Figure_circle(CCPoint(32, 32), 10);
  auto* quad = new Figure_quad;
  quad->setRectValues(0, 0, 4, 4);
  overlay->addFigure(circle);
  overlay->addFigure(quad);
  EXPECT_EQ(quad->sprite()->getParent(), overlay);
  overlay->draw();
  ASSERT_EQ(draw_recorder::draws.size(), 3u);
  EXPECT_EQ(draw_recorder::draws[0].mode, GLenum(GL_LINE_STRIP)) << "the circle's outline";
  EXPECT_EQ(draw_recorder::draws[1].mode, GLenum(GL_TRIANGLE_FAN)) << "its dot";
  EXPECT_EQ(draw_recorder::draws[2].mode, GLenum(GL_LINE_LOOP)) << "then the quad";
  // Freed with the overlay (checked under AddressSanitizer).
  overlay->removeFromParentCleanup(true);
  overlay->release();
}

// A circle of radius 100 gives a dot of radius 100 × 0.05 = 5. Both draws are fans of 10 segments
// with 11 vertices each, and both count toward ccDrawCallCounter.
TEST_F(DebugFiguresTest, AFilledCircleIsATenSidedFanAndADotOfAOneTwentiethRadius) {
  Figure_circle circle(CCPoint(32, 32), 100);
  EXPECT_FALSE(circle.filled);
  circle.setFilled(true);
  circle.setColor(1, 0, 0, 1);
  const uint32_t before = ccDrawCallCounter;
  circle.draw();
  EXPECT_EQ(ccDrawCallCounter, before + 2);
  ASSERT_EQ(draw_recorder::draws.size(), 2u);
  for (size_t d = 0; d < 2; ++d) {
    const float radius = d == 0 ? 100.0f : 5.0f;
    SCOPED_TRACE(radius);
    EXPECT_EQ(draw_recorder::draws[d].mode, GLenum(GL_TRIANGLE_FAN));
    // Eleven rim points, the last back at the first: ten sides.
    ASSERT_EQ(draw_recorder::draws[d].vertices.size(), 11u);
    for (int i = 0; i <= 10; ++i) {
      // Each step is 2π/10, so vertex 10 lands back on vertex 0.
      const float a = float(i) * 6.2831855f / 10;
      EXPECT_NEAR(draw_recorder::draws[d].vertices[i].x, 32 + radius * std::cos(a), 1e-3f);
      EXPECT_NEAR(draw_recorder::draws[d].vertices[i].y, 32 + radius * std::sin(a), 1e-3f);
    }
  }
  EXPECT_FLOAT_EQ(draw_recorder::draws[0].colour.r, 1.0f);
  EXPECT_FLOAT_EQ(draw_recorder::draws[1].colour.r, 0.0f) << "the dot is black";
  EXPECT_FLOAT_EQ(draw_recorder::draws[1].colour.a, 1.0f);
  EXPECT_EQ(GLenum(glGetError()), GLenum(GL_NO_ERROR));
}

// A radius of 20 with scaleY 0.5 reaches ±20 in x and ±10 in y. So (48, 32), 16 to the right, is
// green, and (32, 48), 16 up, is still black.
TEST_F(DebugFiguresTest, AFilledEllipseFillsItsInsideOnMesa) {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  drawFilledEllipse(CCPoint(32, 32), 20, 0, 10, false, 1.0f, 0.5f, ccColor4F{0, 1, 0, 1});
  expectPixel(32, 32, 0x00FF00FF);
  expectPixel(48, 32, 0x00FF00FF);
  expectPixel(32, 48, 0x000000FF);  // half as tall
  expectPixel(5, 5, 0x000000FF);
  // With the centre as a last point the fan has one more vertex.
  draw_recorder::draws.clear();
  // With lineToCentre set, the 10 segments give 11 rim points plus the centre, 12 vertices in all.
  drawFilledEllipse(CCPoint(32, 32), 20, 0, 10, true, 1, 1, ccColor4F{0, 1, 0, 1});
  ASSERT_EQ(draw_recorder::draws.size(), 1u);
  ASSERT_EQ(draw_recorder::draws[0].vertices.size(), 12u);
  EXPECT_EQ(draw_recorder::draws[0].vertices[11], (scene2d::CCPoint{32, 32}));
  // Zero segments returns before drawing, so the count stays at one.
  drawFilledEllipse(CCPoint(32, 32), 20, 0, 0, true, 1, 1, ccColor4F{0, 1, 0, 1});
  EXPECT_EQ(draw_recorder::draws.size(), 1u) << "no segments, nothing drawn";
}

// The expected fill vertices are the body's world corners (0,10), (20,15), (20,30), (0,30) with y
// flipped against the 64-point height. The outline is drawn before the fill.
TEST_F(DebugFiguresTest, ATrapezoidOutlinesItsBodysCornersAndFillsThemTranslucentBlue) {
  TrapezoidRunner body("", 0, 0, 10, 20, 20, 15);
  Figure_trapezoid figure(&body.corners());
  figure.draw();
  ASSERT_EQ(draw_recorder::draws.size(), 2u);
  EXPECT_EQ(draw_recorder::draws[0].mode, GLenum(GL_LINE_LOOP));
  EXPECT_EQ(draw_recorder::draws[1].mode, GLenum(GL_TRIANGLE_FAN));
  expectVertices(draw_recorder::draws[1].vertices, {{0, 54}, {20, 49}, {20, 34}, {0, 34}});
  EXPECT_FLOAT_EQ(draw_recorder::draws[1].colour.b, 1.0f);
  EXPECT_FLOAT_EQ(draw_recorder::draws[1].colour.a, 0.7f);
}

}  // namespace
