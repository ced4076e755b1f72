// The fixture of the label tests on Mesa: the director with a view of
// 160 x 120 points (one pixel each) and the 2D projection, black behind
// everything, the synthetic block font at "fonts/blocks.fnt" and the mono
// DejaVu font at "fonts/DejaVuSansMono.ttf". After each test the font
// caches, the renderer and the textures are let go while GL still runs.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "module/framework/nodes/cc_scene.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/test/director_fixture.h"
#include "module/framework/test/text_fixture.h"
#include "module/framework/text/cc_fnt_config_cache.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "tools/fontsample/block_font.h"

class LabelOnGL : public DirectorTest {
 protected:
  static constexpr int32_t kWidth = 160;
  static constexpr int32_t kHeight = 120;
  static constexpr char kBlocks[] = "fonts/blocks.fnt";
  // Lower-case letters, digits, "." and space.
  static constexpr char kBlockCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789. ";

  void SetUp() override {
    DirectorTest::SetUp();
    ASSERT_TRUE(startMesa(kWidth, kHeight));
    director = scene2d::CCDirector::shared();
    director->setOpenGLView(scene2d::CCEGLView::shared());
    director->setProjection(scene2d::kCCDirectorProjection2D);
    host().utcMs = 0;
    addBlockFont(kBlocks, "fonts/blocks.png");
    addFont(kMono, "DejaVuSansMono.ttf");
    addFont("fonts/DejaVuSans.ttf", "DejaVuSans.ttf");  // "fonts/Arial.ttf" as the lookup has it
  }

  void TearDown() override {
    scene2d::ccFNTConfigRemoveCache();
    scene2d::CCSpriteFrameCache::purgeShared();
    scene2d::CCTextureCache::purgeShared();
    releaseTextState();
    DirectorTest::TearDown();
  }

  // The block font's description and page under those names.
  void addBlockFont(const std::string& fnt, const std::string& page, const std::string& lineEnd = "\n") {
    const size_t slash = page.rfind('/');
    host().files[fnt].bytes = fontsample::fntText(font, page.substr(slash + 1), lineEnd);
    const std::vector<uint8_t> png = fontsample::pagePng(font);
    host().files[page].bytes.assign(png.begin(), png.end());
  }

  // The colour of a character's block, as 0xRRGGBB.
  uint32_t colourOf(char character) const {
    const fontsample::Glyph* glyph = font.find(uint8_t(character));
    return glyph ? uint32_t(glyph->r) << 16 | uint32_t(glyph->g) << 8 | glyph->b : 0;
  }

  // Runs the node in a scene of its own and draws one frame.
  void show(scene2d::CCNode* node) {
    scene2d::CCScene* scene = scene2d::CCScene::create();
    scene->addChild(node);
    director->runWithScene(scene);
    director->mainLoop();
  }
  void drawAgain() { director->mainLoop(); }

  // The pixel's red, green and blue within `tolerance` of 0xRRGGBB.
  void expectRGB(int32_t x, int32_t y, uint32_t rgb, int tolerance = 1) const {
    const uint32_t got = gl().pixel(x, y) >> 8;
    for (int shift = 0; shift < 24; shift += 8) {
      if (std::abs(int(got >> shift & 0xFF) - int(rgb >> shift & 0xFF)) <= tolerance) continue;
      ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << std::hex << got << ", expected " << rgb;
      return;
    }
  }

  const fontsample::BlockFont font = fontsample::blockFont(kBlockCharacters);
  scene2d::CCDirector* director = nullptr;
  Log log;
};
