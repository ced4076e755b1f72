// Frame animations of sprite sheets, over files of the fake host and
// textures on Mesa.
#include "module/game/base/plist_animation.h"

#include <gtest/gtest.h>

#include <string>

#include "module/engine/gl/egl_state.h"
#include "module/engine/gl/gl_layer.h"
#include "module/engine/test/fake_host_gl.h"
#include "module/framework/actions/cc_animate.h"
#include "module/framework/sprites/cc_animation.h"
#include "module/framework/sprites/cc_animation_frame.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_autorelease_stack.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/gl/cc_configuration.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/gl/cc_shader_cache.h"
#include "module/framework/images/test/test_images.h"
#include "module/framework/sprites/cc_sprite_frame.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/test/sprite_sheet.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/test/game_fixture.h"

using namespace scene2d;
using namespace sprite_sheet;

namespace {

// Each test starts the fake GL at 16 by 16 and puts an 8 by 8 PNG, every pixel byte 0xFF, at
// anim/coin.png beside the sheet file.
class PlistAnimationTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(qkfake::FakeGL::get().start(qkfake::GLStart{.width = 16, .height = 16, .reuse = true}) && QkGLInit());
    test_images::PngSpec spec{8, 8, 6};
    spec.pixels.assign(8 * 8 * 4, 0xFF);
    const test_images::Bytes png = test_images::png(spec);
    host().files["anim/coin.png"].bytes.assign(png.begin(), png.end());
  }
  // Shared caches are purged first, then the GL state cache. The loop calls QkGLTerminate until
  // initCount reaches 0, however many inits ran.
  void TearDown() override {
    CCAutoreleaseStack::purge();
    CCSpriteFrameCache::purgeShared();
    CCTextureCache::purgeShared();
    CCFileUtils::purgeShared();
    CCShaderCache::purgeShared();
    CCConfiguration::purgeShared();
    ccGLResetStateCache();
    while (g_qkEGL.initCount > 0) QkGLTerminate();
    qkfake::FakeGL::get().stop();
    GameTest::TearDown();
  }
  // Stores the plist text as a fake host file, replacing any bytes the path held before.
  void addSheet(const std::string& path, const std::string& text) { host().files[path].bytes = text; }
};

TEST_F(PlistAnimationTest, ASheetOfFourFramesPlaysFramesOneToFourByTheirOwnNames) {
  // Four frame entries, each a dict whose x is 0, built with the sprite_sheet helpers.
  std::string frames;
  // Listed out of order: the frames are asked for by number.
  for (const char* name : {"coin_3.png", "coin_1.png", "coin_4.png", "coin_2.png"})
    frames += key(name) + dict(key("x") + real(0));
  addSheet("anim/coin.plist", sheet(frames));
  // At 0.06 s per frame over four frames, the duration checked below is 0.24 s.
  CCAnimate* animate = makePlistAnimation("coin", "anim/", 0.06f);
  ASSERT_NE(animate, nullptr);
  const CCAnimation* animation = animate->getAnimation();
  ASSERT_EQ(animation->getFrames()->count(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    const auto* frame = static_cast<const CCAnimationFrame*>(animation->getFrames()->objectAtIndex(i));
    const std::string name = "coin_" + std::to_string(i + 1) + ".png";
    // Each slot must hold the very cached frame of its number, in order 1 to 4, not in the sheet's
    // order.
    EXPECT_EQ(frame->getSpriteFrame(), CCSpriteFrameCache::shared()->frameByName(name.c_str())) << name;
    EXPECT_NE(frame->getSpriteFrame(), nullptr) << name;
  }
  EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0.06f);
  // One loop only: callers repeat the action themselves.
  EXPECT_EQ(animation->getLoops(), 1u);
  EXPECT_FLOAT_EQ(animate->getDuration(), 0.24f);
  // The sheet is read once; a second animation of it answers its count.
  EXPECT_EQ(makePlistAnimation("coin", "anim/", 0.05f)->getAnimation()->getFrames()->count(), 4u);
  // Each open of the sheet path is one entry of openRequests, so a single entry means the second
  // call was served by the frame cache.
  int opens = 0;
  for (const auto& [path, mode] : host().openRequests) opens += path == "anim/coin.plist";
  EXPECT_EQ(opens, 1);
}

TEST_F(PlistAnimationTest, AMissingSheetGivesAnAnimationOfNoFrames) {
  // There is no file at anim/none.plist, yet an action is still built; it simply has no frames.
  CCAnimate* animate = makePlistAnimation("none", "anim/", 0.06f);
  ASSERT_NE(animate, nullptr);
  EXPECT_EQ(animate->getAnimation()->getFrames()->count(), 0u);
}

}  // namespace
