// What the triggers show, on Mesa: the help prompt's hint (its direction
// table, a direction outside it, the keys that answer it) and the trick
// trigger's two icons (which pictures, where, how they play out and come
// back).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/framework/images/test/test_images.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/test/scene_gl_fixture.h"
#include "module/framework/test/sprite_sheet.h"
#include "module/framework/test/text_fixture.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/body/test/body_test_rig.h"
#include "module/game/screens/gameplay/help_hint.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/test/help_hint_access.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/player/user_record.h"
#include "module/game/world/triggers/trigger_runner_trick.h"
#include "module/game/world/triggers/test/trigger_test_rig.h"

namespace {

using scene2d::CCPoint;

// Each test writes the pictures, sheets and text tables it needs into host().files before it
// builds a hint or trigger, so anything not written there is absent for the code under test.
class TriggerSpritesTest : public SceneOnGL {
 protected:
  void SetUp() override {
    SceneOnGL::SetUp();
    // Makes the bold font available before any test builds a label.
    addFont("./Fonts/DejaVuSans-Bold.ttf", "DejaVuSans-Bold.ttf");
  }
  void TearDown() override {
    // Releases the shared state the tests fill (texts, catalogue, game state, frame cache, text
    // and body state) so that no test sees another test's tables. The GL base is torn down last,
    // after the game-level state.
    Localization::destroyAll();
    GameCatalogue::destroy();
    resetGameState();
    scene2d::CCSpriteFrameCache::purgeShared();
    releaseTextState();
    releaseBodyFramework();
    SceneOnGL::TearDown();
  }

  // A picture of 4 × 4 (height `height`) under the name.
  void putPicture(const std::string& name, uint32_t height = 4) {
    test_images::PngSpec spec{4, height, 6};
    // Four bytes for each of the 4 × height pixels, all set to 0xFF. For example, height 8 gives 4
    // × 8 × 4 = 128 bytes.
    spec.pixels.assign(4 * height * 4, 0xFF);
    const test_images::Bytes png = test_images::png(spec);
    host().files[name].bytes.assign(png.begin(), png.end());
  }
  // A sheet "<name>.plist" of `frames` frames "<name>_<i>.png" over one picture.
  void putSheet(const std::string& name, int frames) {
    using namespace sprite_sheet;
    putPicture(name + ".png");
    std::string entries;
    // Frames are numbered from 1, so putSheet("trick_idle_up", 2) declares trick_idle_up_1.png and
    // trick_idle_up_2.png, each 4 × 4, over the one picture trick_idle_up.png.
    for (int i = 1; i <= frames; ++i)
      entries += key(name + "_" + std::to_string(i) + ".png") + dict(key("width") + real(4) + key("height") + real(4));
    host().files[name + ".plist"].bytes = sheet(entries);
  }
  // The text table of the keys (elements with their English text).
  void putTexts(const std::string& keys) {
    // Wraps the elements in a single <log> root; a later call replaces the whole table rather than
    // adding to it.
    host().files["localization_all.xml"].bytes = "<log>" + keys + "</log>";
  }
  // EXPECT_FLOAT_EQ compares each coordinate within a few ULPs, not bit for bit.
  static void expectPoint(const CCPoint& point, float x, float y) {
    EXPECT_FLOAT_EQ(point.x, x);
    EXPECT_FLOAT_EQ(point.y, y);
  }
};

TEST_F(TriggerSpritesTest, TheHintTurnsItsArrowAndAnchorsItsTextByDirection) {
  putPicture("help_btn.png");
  putPicture("help_arrow_up.png");
  putTexts(R"(<help_up_pctxt eng="Up"/><help_right_pctxt eng="Right"/><help_down_pctxt eng="Down"/>
              <help_left_pctxt eng="Left"/><help_jump eng="to jump"/>)");
  // One row per direction from 0 to 3: the arrow's rotation in degrees, the label's anchor and the
  // label's full text.
  struct Case {
    int32_t direction;
    float rotation;
    CCPoint anchor;
    const char* text;
  };
  // Each localised text with its one trailing space.
  const Case cases[] = {{0, 0.0f, {0.5f, 2.0f}, "Up \nto jump "},
                        {1, 90.0f, {1.5f, 0.5f}, "Right \nto jump "},
                        {2, 180.0f, {0.5f, -2.0f}, "Down \nto jump "},
                        {3, -90.0f, {-0.5f, 0.5f}, "Left \nto jump "}};
  // SCOPED_TRACE tags any failure with the direction being checked.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    // Only help_arrow_up.png exists, yet every direction gets an arrow; the other directions
    // differ from up only by the rotation checked below.
    HelpHint hint(scene2d::ccColor4B{0, 0, 0, 150}, c.direction, "help_jump");
    EXPECT_EQ(HelpHintTestAccess::direction(hint), c.direction);
    ASSERT_NE(HelpHintTestAccess::arrow(hint), nullptr);
    EXPECT_EQ(HelpHintTestAccess::arrow(hint)->getRotation(), c.rotation);
    // The arrow sits at z 0 and the button at z 1, so the button is drawn over the arrow.
    EXPECT_EQ(HelpHintTestAccess::arrow(hint)->getZOrder(), 0);
    ASSERT_NE(HelpHintTestAccess::label(hint), nullptr);
    EXPECT_STREQ(HelpHintTestAccess::label(hint)->getString(), c.text);
    EXPECT_EQ(HelpHintTestAccess::label(hint)->getAnchorPoint().x, c.anchor.x);
    EXPECT_EQ(HelpHintTestAccess::label(hint)->getAnchorPoint().y, c.anchor.y);
    EXPECT_EQ(HelpHintTestAccess::label(hint)->getFontSize(), 60.0f);
    ASSERT_NE(HelpHintTestAccess::button(hint), nullptr);
    EXPECT_EQ(HelpHintTestAccess::button(hint)->getScale(), 2.0f);
    EXPECT_EQ(HelpHintTestAccess::button(hint)->getZOrder(), 1);
    // The window is 64 × 48; the HUD is scaled by 48 / 1536.
    expectPoint(hint.container()->getPosition(), -1024.0f, -768.0f);
    // The start point is the window centre: half of 64 and half of 48.
    expectPoint(HelpHintTestAccess::startPoint(hint), 32.0f, 24.0f);
    EXPECT_EQ(hint.container()->getChildrenCount(), 4u) << "dimming, button, arrow, text";
  }
}

TEST_F(TriggerSpritesTest, ADirectionOutsideTheTableShowsNoTextAndAnUnturnedArrow) {
  putPicture("help_arrow_up.png");
  putTexts(R"(<help_jump eng="to jump"/>)");
  // Direction 5 matches none of the four rows above. No help_btn.png is written here, so the
  // button lookup finds nothing.
  HelpHint hint(scene2d::ccColor4B{0, 0, 0, 150}, 5, "help_jump");
  ASSERT_NE(HelpHintTestAccess::arrow(hint), nullptr);
  EXPECT_EQ(HelpHintTestAccess::arrow(hint)->getRotation(), 0.0f);
  ASSERT_NE(HelpHintTestAccess::label(hint), nullptr);
  EXPECT_STREQ(HelpHintTestAccess::label(hint)->getString(), "");
  EXPECT_EQ(HelpHintTestAccess::label(hint)->getAnchorPoint().x, 0.5f) << "as made";
  EXPECT_EQ(HelpHintTestAccess::button(hint), nullptr) << "no picture: no button, and nothing breaks";
}

TEST_F(TriggerSpritesTest, TheHintIsAnsweredByTheKeyOfItsDirection) {
  // No files are written: matching keys needs no pictures or texts.
  HelpHint hint(scene2d::ccColor4B{0, 0, 0, 150}, 2, "help_slide");
  // Each KeyEntry carries only a code here, with a null pointer and 0 in its other two fields.
  const auto keys = [](int32_t code) { return std::vector<KeyEntry>{KeyEntry{code, nullptr, 0}}; };
  EXPECT_TRUE(hint.matchesKeys(keys(3)));
  for (int32_t code : {1, 2, 4}) EXPECT_FALSE(hint.matchesKeys(keys(code))) << code;
  // One matching entry among others is enough, and an empty list does not match.
  EXPECT_TRUE(hint.matchesKeys({KeyEntry{1, nullptr, 0}, KeyEntry{3, nullptr, 0}}));
  EXPECT_FALSE(hint.matchesKeys({}));
}

TEST_F(TriggerSpritesTest, AnOwnedTrickIdlesOverItsPictureAndANotOwnedOneShowsTheLock) {
  putSheet("trick_idle_up", 2);
  putPicture("trick_disabled_up.png");
  putPicture("lock.png", 8);
  putPicture("flip_pic.png", 6);
  // A shop with one trick item, Flip, whose TrackImage names flip_pic; an empty location list is
  // written next to it.
  host().files["List_payed.xml"].bytes = "<LocationList/>";
  host().files["Shop_payed.xml"].bytes =
      R"(<Shop><Category Name="TRICK"><Item Name="Flip" TrackImage="flip_pic"/></Category></Shop>)";
  // Flip becomes owned. Roll, used below, is never added, which leaves that trigger locked.
  UserRecord::current()->addShopItem("Flip", "TRICK", false);
  PostedEvents posted;

  // The area starts at (100, 200) and is 40 wide and 20 high; the attribute string supplies the
  // item name.
  const auto owned = makeTestTrigger<TriggerRunnerTrick>("ramp", kTriggerTrick, 100, 200, 40, 20,
                                                         R"(ItemName="Flip")");
  ASSERT_NE(owned->trick(), nullptr);
  ASSERT_NE(owned->icon(), nullptr);
  EXPECT_TRUE(owned->icon()->isFrameDisplayed(
      scene2d::CCSpriteFrameCache::shared()->frameByName("trick_idle_up_1.png")));
  ASSERT_NE(owned->lockIcon(), nullptr);
  // For an owned trick, the lock slot shows the trick's own picture (6 high), not the 8-high lock.
  EXPECT_EQ(owned->lockIcon()->getContentSize().height, 6.0f) << "the trick's picture";

  const auto locked = makeTestTrigger<TriggerRunnerTrick>("gap", kTriggerTrick, 0, 0, 10, 10, R"(ItemName="Roll")");
  ASSERT_NE(locked->icon(), nullptr);
  // For a locked trick, the icon takes the disabled picture's texture. addImage returns the cached
  // texture for an already loaded name, so the pointers compare equal.
  EXPECT_EQ(locked->icon()->getTexture(), scene2d::CCTextureCache::shared()->addImage("trick_disabled_up.png"));
  ASSERT_NE(locked->lockIcon(), nullptr);
  EXPECT_EQ(locked->lockIcon()->getContentSize().height, 8.0f) << "the lock";

  // Placed: above the middle of the area, screen y = 48 - level y.
  owned->placeAt(Point3D{10, 5, 0});
  // x = 100 + 10 + 40 / 2 = 130. Level y = 200 + 5 + 20 / 2 = 215, which is shown at 48 − 215.
  expectPoint(owned->icon()->getPosition(), 130.0f, 48.0f - 215.0f);
  // The lock sits 23 lower on screen than the icon.
  expectPoint(owned->lockIcon()->getPosition(), 130.0f, 48.0f - 215.0f - 23.0f);
  EXPECT_EQ(owned->lockIcon()->getScale(), 0.8f);
}

TEST_F(TriggerSpritesTest, ADoneTrickPlaysItsActiveAnimationThenHidesAndANewRunShowsItAgain) {
  // The idle sheet has one frame and the active sheet two; lock.png makes the lock icon exist.
  putSheet("trick_idle_up", 1);
  putSheet("trick_active_up", 2);
  putPicture("lock.png");
  UserRecord::current()->addShopItem("Flip", "TRICK", false);
  PostedEvents posted;
  const auto trick = makeTestTrigger<TriggerRunnerTrick>("ramp", kTriggerTrick, 0, 0, 10, 10, R"(ItemName="Flip")");
  scene2d::CCScene* scene = scene2d::CCScene::create();
  scene2d::CCLayer* layer = scene2d::CCLayer::create();
  scene->addChild(layer);
  // The icons must be in the running scene for their actions to advance with frameAt. The icon's z
  // of 199 puts it over the lock at 198.
  layer->addChildZ(trick->icon(), 199);
  layer->addChildZ(trick->lockIcon(), 198);
  director->runWithScene(scene);
  frameAt(0);
  frameAt(500);
  EXPECT_TRUE(trick->icon()->isVisible()) << "idling for ever";

  // deactivate(true) hides the lock at once, but the icon stays shown while the active animation
  // plays and is hidden only after it.
  trick->deactivate(true);
  EXPECT_FALSE(trick->lockIcon()->isVisible());
  frameAt(520);
  EXPECT_TRUE(trick->icon()->isVisible()) << "two frames of 0.04 s first";
  frameAt(600);
  frameAt(620);
  EXPECT_FALSE(trick->icon()->isVisible());

  // restart shows both icons again and cancels the pending hide, so later frames leave the icon
  // visible and the trigger open.
  trick->restart();
  EXPECT_TRUE(trick->icon()->isVisible());
  EXPECT_TRUE(trick->lockIcon()->isVisible());
  frameAt(2000);
  EXPECT_TRUE(trick->icon()->isVisible()) << "idling again, the hiding stopped";
  EXPECT_TRUE(trick->isOpen());
}

TEST_F(TriggerSpritesTest, ATrickWithoutPicturesHasNoIconsAndMovesAllTheSame) {
  // No pictures are written and no item name is given, so both icons stay null.
  const auto trick = makeTestTrigger<TriggerRunnerTrick>("ramp", kTriggerTrick, 0, 0, 10, 10);
  EXPECT_EQ(trick->icon(), nullptr);
  EXPECT_EQ(trick->lockIcon(), nullptr);
  // Every call below runs with null icons; the area still moves, to an origin x of 5.
  trick->placeAt(Point3D{5, 5, 0});
  trick->deactivate(true);
  trick->restart();
  EXPECT_EQ(trick->bounds().origin.x, 5.0f);
}

}  // namespace
