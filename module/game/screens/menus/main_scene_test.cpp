// The main menu on the kit: the layout per window, the keyboard
// selection with its wrap-around, the buttons' ways out, the music and
// the touches fed to the cheat console.
#include "module/game/screens/menus/main_scene.h"

#include <functional>
#include <string>
#include <vector>

#include "module/framework/menu/cc_menu_item.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/test/geometry_printers.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/screens/dialogs/dialog_end_game.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/test/cheat_console_access.h"
#include "module/game/screens/test/main_scene_access.h"
#include "module/game/screens/test/node_search.h"
#include "module/game/screens/test/screen_harness.h"

using namespace scene2d;

namespace {

// Fixture on the screen harness; each test opens the main menu in a window of a size it chooses.
class MainSceneTest : public ScreenTest {
 protected:
  // Sizes the window, runs a menu scene made with 1 and false, and returns the MainScene the
  // harness finds running, which the tests check against null before use.
  MainScene* start(int32_t width, int32_t height) {
    window(width, height);
    run(MainScene::createScene(1, false));
    return screen<MainScene>();
  }
};

// Each button sits at the window's centre x. The first is `first - 250` above the centre and each
// later one is `step` lower. For 1366 x 768, button 2 is at 384 + 500 - 250 - 2·190 = 254, at
// scale 0.8.
TEST_F(MainSceneTest, TheButtonsFollowTheWindowsLayout) {
  const struct {
    int32_t width, height;
    float first, step, scale, content;
  } cases[] = {
      {1024, 768, 700, 270, 1.0f, 0.83f * 1024 / 2048},
      {1280, 1024, 700, 270, 1.0f, 0.83f * 1024 / 1536},
      {1366, 768, 500, 190, 0.8f, 0.83f * 1366 / 2048},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    MainScene* menu = start(c.width, c.height);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(MainSceneTestAccess::buttons(*menu).size(), 5u);
    const float cx = float(c.width) / 2, cy = float(c.height) / 2;
    for (size_t i = 0; i < 5; ++i) {
      EXPECT_FLOAT_EQ(MainSceneTestAccess::buttons(*menu)[i]->getPositionX(), cx);
      EXPECT_FLOAT_EQ(MainSceneTestAccess::buttons(*menu)[i]->getPositionY(), cy + c.first - 250 - c.step * float(i));
      EXPECT_FLOAT_EQ(MainSceneTestAccess::buttons(*menu)[i]->getScaleX(), c.scale);
    }
    EXPECT_FLOAT_EQ(MainSceneTestAccess::contentLayer(*menu)->getScaleX(), c.content);
    EXPECT_EQ(screenkit::visibleTexts(menu),
              (std::vector<std::string>{"Play ", "Profiles ", "Options ", "Shop ", "Exit "}));
    // TearDown then SetUp gives each window case a fresh harness, so no screen is left over from
    // the case before.
    TearDown();
    SetUp();
  }
}

TEST_F(MainSceneTest, TheLogoCaptionsAndBackdropsSitWhereTheWindowPutsThem) {
  const struct {
    int32_t width, height;
    float logoY, firstCaptionY, step, captionScale, backdropScale;
  } cases[] = {
      {1024, 768, 700, 450, 270, 1.0f, 1024.0f / 2048},
      {1280, 1024, 700, 450, 270, 1.0f, 1024.0f / 1536},
      {1366, 768, 500, 250, 190, 0.8f, 1366.0f / 2048},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    MainScene* menu = start(c.width, c.height);
    ASSERT_NE(menu, nullptr);
    const float cx = float(c.width) / 2, cy = float(c.height) / 2;

    CCSprite* logo = screenkit::spriteOfFrame(menu, "mainMenu_tembra_2048.png");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->getPosition(), CCPoint(cx, cy + c.logoY));
    EXPECT_FLOAT_EQ(logo->getScale(), 1.2f);
    EXPECT_EQ(logo->getZOrder(), 5);

    const char* captions[] = {"Play ", "Profiles ", "Options ", "Shop ", "Exit "};
    for (size_t i = 0; i < 5; ++i) {
      CCLabelTTF* caption = screenkit::labelWith(menu, captions[i]);
      ASSERT_NE(caption, nullptr) << captions[i];
      EXPECT_EQ(caption->getPosition(), CCPoint(cx, cy + c.firstCaptionY - c.step * float(i))) << captions[i];
      EXPECT_FLOAT_EQ(caption->getScale(), c.captionScale) << captions[i];
      EXPECT_EQ(caption->getZOrder(), 5) << captions[i];
      EXPECT_EQ(caption->getColor(), palette::kWhite) << captions[i];
      EXPECT_EQ(caption->getFontSize(), 60) << captions[i];
    }

    // The back and bottom images stand on the window's lower edge and the upper one hangs from its
    // top edge. z 1 to 3 stacks them back to front, and each one takes `backdropScale`.
    const struct {
      const char* image;
      CCPoint place, anchor;
      int32_t z;
    } backdrops[] = {
        {"Graphics/GUI/MainMenu_Back.png", {cx, 0}, {0.5f, 0}, 1},
        {"Graphics/GUI/MainMenu_Upper.png", {cx, float(c.height)}, {0.5f, 1}, 2},
        {"Graphics/GUI/MainMenu_Bottom.png", {cx, 0}, {0.5f, 0}, 3},
    };
    for (const auto& b : backdrops) {
      const std::vector<CCSprite*> found = screenkit::spritesOf(menu, b.image);
      // Each backdrop image must appear exactly once, as a direct child of the menu.
      ASSERT_EQ(found.size(), 1u) << b.image;
      EXPECT_EQ(found[0]->getParent(), menu) << b.image;
      EXPECT_EQ(found[0]->getPosition(), b.place) << b.image;
      EXPECT_EQ(found[0]->getAnchorPoint(), b.anchor) << b.image;
      EXPECT_EQ(found[0]->getZOrder(), b.z) << b.image;
      EXPECT_FLOAT_EQ(found[0]->getScale(), c.backdropScale) << b.image;
    }
    TearDown();
    SetUp();
  }
}

// Up from the first button wraps to the last, and down from the last wraps back to the first.
// Three downs from b[0] reach b[3]. Left and the unrelated code 23 move nothing.
TEST_F(MainSceneTest, TheSelectionWrapsAroundBothWays) {
  MainScene* menu = start(1024, 768);
  const auto& b = MainSceneTestAccess::buttons(*menu);
  EXPECT_EQ(MainSceneTestAccess::selectedButton(*menu), b[0]);
  EXPECT_TRUE(b[0]->isSelected());
  key(qvoKeyUp);
  EXPECT_EQ(MainSceneTestAccess::selectedButton(*menu), b[4]);
  EXPECT_FALSE(b[0]->isSelected());
  key(qvoKeyDown);
  EXPECT_EQ(MainSceneTestAccess::selectedButton(*menu), b[0]);
  for (int i = 0; i < 3; ++i) key(qvoKeyDown);
  EXPECT_EQ(MainSceneTestAccess::selectedButton(*menu), b[3]);
  key(qvoKeyLeft);  // not the menu's key
  key(23);
  EXPECT_EQ(MainSceneTestAccess::selectedButton(*menu), b[3]);
  EXPECT_TRUE(b[3]->isSelected());
}

// Down presses select each of the four buttons above Exit, and Enter fires it. That gives one
// click, the keypad off (except for options), and the menu's frames dropped (except for profiles).
// After settle() the menu is gone and the target screen runs.
TEST_F(MainSceneTest, EachButtonLeadsToItsScreen) {
  const struct {
    int downs;
    // Checked only after settle(), once the fade is over.
    std::function<bool()> arrived;  // after the fade
    bool keypadOff;
    bool dropsMenuFrames;
  } cases[] = {
      {0, [this] { return screen<TrackScene>() != nullptr; }, true, true},
      {1, [this] { return screen<UsersProfile>() != nullptr; }, true, false},
      {2, [this] { return screen<OptionDialog>() != nullptr; }, false, true},
      {3, [this] { return screen<Shop>() != nullptr; }, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.downs);
    MainScene* menu = start(1024, 768);
    const int clicksBefore = clicks();
    for (int i = 0; i < c.downs; ++i) key(qvoKeyDown);
    key(qvoKeyEnter);
    EXPECT_EQ(clicks() - clicksBefore, 1);
    EXPECT_EQ(menu->isKeypadEnabled(), !c.keypadOff);
    // A missing "mainMenu_shop_2048.png" frame shows that the menu's sheet was released.
    EXPECT_EQ(CCSpriteFrameCache::shared()->frameByName("mainMenu_shop_2048.png") == nullptr, c.dropsMenuFrames);
    settle();
    EXPECT_EQ(screen<MainScene>(), nullptr);
    EXPECT_TRUE(c.arrived());
    TearDown();
    SetUp();
  }
}

// Up wraps to Exit and Space fires it. One DialogEndGame opens, every button is disabled and Exit
// is unselected, and the keypad is off. Esc closes the dialog, re-enables the buttons and brings
// Exit's highlight back.
TEST_F(MainSceneTest, ExitByKeypadLeavesItUnselectedBehindTheQuitDialog) {
  MainScene* menu = start(1024, 768);
  key(qvoKeyUp);
  key(qvoKeySpace);
  ASSERT_EQ(screenkit::all<DialogEndGame>(menu).size(), 1u);
  EXPECT_FALSE(MainSceneTestAccess::buttons(*menu).back()->isSelected());
  for (CCMenuItem* button : MainSceneTestAccess::buttons(*menu)) EXPECT_FALSE(button->isEnabled());
  EXPECT_FALSE(menu->isKeypadEnabled());
  key(qvoKeyEsc);
  for (CCMenuItem* button : MainSceneTestAccess::buttons(*menu)) EXPECT_TRUE(button->isEnabled());
  EXPECT_TRUE(MainSceneTestAccess::buttons(*menu).back()->isSelected()) << "the highlight shows again";
}

// The first menu plays menu.mp3. With the fake player marked as playing, a second menu does not
// start it again. Tab only adds one "MENU" trace.
TEST_F(MainSceneTest, TheMenuMusicStartsOnceAndTheTabKeyOnlyTraces) {
  MainScene* menu = start(1024, 768);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(musicPlays(), std::vector<std::string>{"menu.mp3"});
  qkfake::audioPlayer().playing = 1;
  director->replaceScene(MainScene::createScene(0, false));
  frame();
  EXPECT_EQ(musicPlays(), std::vector<std::string>{"menu.mp3"}) << "not restarted while it plays";
  key(qvoKeyTab);
  EXPECT_EQ(traced("MENU"), 1);
}

// Two touch counts fed to the console move it to position 1. A one-finger click from the menu then
// resets it to 0, which proves the menu's touches reach the console.
TEST_F(MainSceneTest, TouchesReachTheCheatConsole) {
  start(1024, 768);
  CheatConsole* console = CheatConsole::instance();
  console->feedTouchCount(2);
  ASSERT_EQ(CheatConsoleTestAccess::position(*console), 1);
  click(10, 10);
  EXPECT_EQ(CheatConsoleTestAccess::position(*console), 0) << "a one-finger touch is no step of the sequence";
}

// Created with `true`, the menu purges textures. An image that only the cache holds is still
// counted after 20 frames and is gone 20 frames later.
TEST_F(MainSceneTest, ThePurgeDropsUnusedTexturesHalfASecondLater) {
  window(1024, 768);
  CCTextureCache::shared()->addImage("trick_flip.png");
  run(MainScene::createScene(1, true));
  frames(20);
  const uint32_t before = CCTextureCache::shared()->count();
  frames(20);
  EXPECT_EQ(CCTextureCache::shared()->count(), before - 1) << "the loose image only the cache held";
}

}  // namespace
