// Colour layers on Mesa: probes at pixels worked out from the layers'
// rectangles and their parents' transforms.
#include "module/engine/gl/gl_forwarders.h"
#include "module/framework/gl/cc_builtin_shaders.h"
#include "module/framework/gl/cc_draw_call_counter.h"
#include "module/framework/gl/cc_gl_enums.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/gl/cc_shader_cache.h"
#include "module/framework/nodes/grabber.h"
#include "module/framework/nodes/grid_base.h"
#include "module/framework/test/cc_layer_color_access.h"
#include "module/framework/test/geometry_printers.h"
#include "module/framework/test/grabber_access.h"
#include "module/framework/test/grid_base_access.h"
#include "module/framework/test/scene_gl_fixture.h"

namespace scene2d {
namespace {

using ColourLayerOnGL = SceneOnGL;

// create takes the window size and uses the alpha byte as the opacity; setContentSize, setColor
// and setOpacity then rewrite the corner arrays, which are read through the test access.
TEST_F(ColourLayerOnGL, AColourLayerStartsAsAWindowOfItsColourBlendedByItsAlpha) {
  CCLayerColor* layer = CCLayerColor::create(ccColor4B{255, 0, 0, 128});
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getContentSize(), CCSize(kWidth, kHeight));
  EXPECT_EQ(layer->getColor(), (ccColor3B{255, 0, 0}));
  EXPECT_EQ(layer->getOpacity(), 128);
  EXPECT_EQ(layer->getBlendFunc().src, GL_SRC_ALPHA);
  EXPECT_EQ(layer->getBlendFunc().dst, GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(layer->getShaderProgram(), CCShaderCache::shared()->findProgram(kCCShaderPositionColor));

  layer->setContentSize(CCSize(8, 4));
  const CCPoint corners[] = {{0, 0}, {8, 0}, {0, 4}, {8, 4}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CCLayerColorTestAccess::getSquareVertices(*layer)[i], corners[i]) << "corner " << i;
  layer->setColor(ccColor3B{0, 51, 255});
  layer->setOpacity(255);
  for (int i = 0; i < 4; ++i) {
    const ccColor4F& c = CCLayerColorTestAccess::getSquareColors(*layer)[i];
    EXPECT_EQ(c.r, 0.0f);
    // Both 51 and 255 are exact, and the division rounds to the float nearest 0.2, so 0.2f
    // compares equal.
    EXPECT_EQ(c.g, 0.2f);
    EXPECT_EQ(c.b, 1.0f);
    EXPECT_EQ(c.a, 1.0f);
  }
  // Built with new and init, with no colour given, the layer is transparent black over the window.
  auto* plain = new CCLayerColor;
  plain->autorelease();
  ASSERT_TRUE(plain->init());
  EXPECT_EQ(plain->getOpacity(), 0);
  EXPECT_EQ(plain->getContentSize(), CCSize(kWidth, kHeight));
}

TEST_F(ColourLayerOnGL, HalfOpaqueRedOverBlackInsideItsRectangleOnly) {
  CCScene* scene = CCScene::create();
  // Red at alpha 128 over the black clear gives 255 times 128/255, which is 0x80 in red; green and
  // blue stay 0.
  scene->addChild(colourLayer({255, 0, 0, 128}, 10, 5, 20, 10));
  director->runWithScene(scene);
  ccDrawCallCounter = 0;
  frameAt(0);
  // The inside probes are the two inner corners and the middle of the 20 by 10 rectangle at
  // (10,5). The outside probes lie one pixel past each edge, plus the far corners of the window.
  for (auto [x, y] : {std::pair{10, 5}, {29, 14}, {20, 10}}) expectRGB(x, y, 0x800000);
  for (auto [x, y] : {std::pair{9, 8}, {30, 8}, {15, 4}, {15, 15}, {0, 0}, {63, 47}}) expectRGB(x, y, 0x000000);
}

TEST_F(ColourLayerOnGL, TheSameUnderAParentScaledTwiceAndTurnedAQuarter) {
  CCScene* scene = CCScene::create();
  CCNode* parent = CCNode::create();
  parent->setPosition(CCPoint(20, 40));
  parent->setScale(2);
  parent->setRotation(90);
  // Local (u, v) lands on (20 + 2v, 40 - 2u): 10 x 5 points become
  // x 20-30, y 20-40.
  parent->addChild(colourLayer({255, 0, 0, 128}, 0, 0, 10, 5));
  scene->addChild(parent);
  director->runWithScene(scene);
  frameAt(0);
  // The inside probes are the corners and the middle of the turned rectangle; the outside probes
  // lie one pixel beyond each of its four sides.
  for (auto [x, y] : {std::pair{20, 20}, {29, 39}, {25, 30}}) expectRGB(x, y, 0x800000);
  for (auto [x, y] : {std::pair{19, 30}, {30, 30}, {25, 19}, {25, 40}}) expectRGB(x, y, 0x000000);
}

TEST_F(ColourLayerOnGL, AChildBelowZeroIsHiddenUnderAnOpaqueParentAndShownAboveIt) {
  CCScene* scene = CCScene::create();
  // The blue parent covers (10,10) to (30,30). The green child, placed at (5,5) in the parent's
  // space, covers (15,15) to (25,25) in the window.
  CCLayerColor* parent = colourLayer({0, 0, 255, 255}, 10, 10, 20, 20);
  CCLayerColor* child = colourLayer({0, 255, 0, 255}, 5, 5, 10, 10);
  // Z -1 draws the child before its parent, so the opaque parent paints over it.
  parent->addChildZ(child, -1);
  scene->addChild(parent);
  director->runWithScene(scene);
  frameAt(0);
  expectRGB(20, 20, 0x0000FF);  // the child's middle, under the parent
  expectRGB(12, 12, 0x0000FF);
  // At z 1 the child draws after the parent and shows in the parent's middle.
  child->setZOrder(1);
  frameAt(20);
  expectRGB(20, 20, 0x00FF00);
  expectRGB(12, 12, 0x0000FF);  // the parent outside the child
  expectRGB(5, 5, 0x000000);
}

// A grid over a texture of the window's size; its blit only counts.
class TextureGrid : public GridBase {
 public:
  // Grabs the texture for drawing into it and hands both to the grid; the grid keeps the grabber,
  // which the test reads later, so this reference is dropped.
  explicit TextureGrid(qkgl::GLuint texture) {
    auto* grabber = new Grabber;
    grabbed = grabber->grab(texture);
    setTarget(texture, grabber);
    grabber->release();
  }
  // Counting instead of drawing leaves the screen black, so any red on screen would mean the layer
  // bypassed the texture.
  void blit() override { ++blits; }
  bool grabbed = false;
  int blits = 0;
};

TEST_F(ColourLayerOnGL, AnActiveGridTakesTheDrawingIntoItsTextureAndPutsTheFramebufferBack) {
  using namespace qkgl;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  ccGLBindTexture2D(texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GLint(GL_RGBA), kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  auto* grid = new TextureGrid(texture);
  ASSERT_TRUE(grid->grabbed);
  CCScene* scene = CCScene::create();
  CCLayerColor* layer = colourLayer({255, 0, 0, 255}, 0, 0, 16, 16);
  layer->setGrid(grid);
  // The layer holds the grid after setGrid, so the test's own reference is released.
  grid->release();
  grid->setActive(true);
  scene->addChild(layer);
  director->runWithScene(scene);
  frameAt(0);

  EXPECT_EQ(grid->blits, 1);
  expectRGB(8, 8, 0x000000);  // the screen: the blit drew nothing
  GLint bound = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);
  GLfloat clear[4] = {};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_EQ(clear[3], 1.0f) << "the director's clear colour is back";
  EXPECT_EQ(director->getProjection(), kCCDirectorProjection2D);

  // The grabber's framebuffer holds the layer's 16 by 16 red square, with black beyond it.
  glBindFramebuffer(GL_FRAMEBUFFER, GrabberTestAccess::getFramebuffer(*GridBaseTestAccess::getGrabber(*grid)));
  expectRGB(8, 8, 0xFF0000);
  expectRGB(20, 20, 0x000000);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // With the grid off, the layer draws straight to the screen and no further blit happens.
  grid->setActive(false);
  frameAt(20);
  EXPECT_EQ(grid->blits, 1);
  expectRGB(8, 8, 0xFF0000);
  // The grid is detached before its texture is deleted.
  layer->setGrid(nullptr);
  ccGLDeleteTexture(texture);
}

}  // namespace
}  // namespace scene2d
