// The fixture of the scene graph's tests on Mesa: the director with a view
// of 64 x 48 points (one pixel each), the 2D projection, black behind
// everything; frames run through the main loop with the clock set by the
// test.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "module/framework/nodes/cc_layer_color.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/test/node_fixture.h"

class SceneOnGL : public DirectorTest {
 protected:
  static constexpr int32_t kWidth = 64;
  static constexpr int32_t kHeight = 48;

  void SetUp() override {
    DirectorTest::SetUp();
    ASSERT_TRUE(startMesa(kWidth, kHeight));
    director = scene2d::CCDirector::shared();
    director->setOpenGLView(scene2d::CCEGLView::shared());
    director->setProjection(scene2d::kCCDirectorProjection2D);
    host().utcMs = 0;
  }

  // One pass of the main loop at `ms` on the clock.
  void frameAt(int64_t ms) {
    host().utcMs = ms;
    director->mainLoop();
  }

  // A colour layer of (width, height) with its lower-left corner at (x, y).
  static scene2d::CCLayerColor* colourLayer(scene2d::ccColor4B colour, float x, float y, float width, float height) {
    scene2d::CCLayerColor* layer = scene2d::CCLayerColor::create(colour);
    layer->setContentSize(scene2d::CCSize(width, height));
    layer->setPosition(scene2d::CCPoint(x, y));
    return layer;
  }

  // The pixel's red, green and blue within `tolerance` of 0xRRGGBB.
  void expectRGB(int32_t x, int32_t y, uint32_t rgb, int tolerance = 1) const {
    const uint32_t got = gl().pixel(x, y) >> 8;
    for (int shift = 0; shift < 24; shift += 8) {
      if (std::abs(int(got >> shift & 0xFF) - int(rgb >> shift & 0xFF)) <= tolerance) continue;
      ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << std::hex << got << ", expected " << rgb;
      return;
    }
  }

  scene2d::CCDirector* director = nullptr;
  Log log;
};
