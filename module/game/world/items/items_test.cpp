// Bonus items and coins on Mesa: their sprites and "+N" digits, placement
// on screen, who takes them and from how far, what a pickup gives and
// shows, the run-start look, and items whose sheet is missing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "module/framework/nodes/cc_scene.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/game/body/human/model_human.h"
#include "module/game/services/player/user_record.h"
#include "module/game/test/item_runner_access.h"
#include "module/game/test/level_fixture.h"
#include "module/game/test/model_human_access.h"
#include "module/game/world/items/coin_runner.h"
#include "module/game/world/items/item_runner.h"
#include "module/game/world/runners/runner_kind.h"

namespace {

using scene2d::CCSprite;

// Each test runs on a 1024 by 768 window, so an item at level Y reaches the screen at 768 minus Y,
// and the item pictures are loaded before any item builds its sprite.
class ItemsTest : public LevelOnGL {
 protected:
  void SetUp() override {
    LevelOnGL::SetUp();
    director->setWinSize(scene2d::CCSize(1024, 768));
    putItemPictures();
  }

  // Compares the frame the sprite shows with the one the shared cache holds under that name, so
  // the name must belong to a sheet already put by SetUp.
  static bool shows(const CCSprite* sprite, const char* frameName) {
    return sprite->isFrameDisplayed(scene2d::CCSpriteFrameCache::shared()->frameByName(frameName));
  }

  // The bodies go first: a player's statistics read the coins it took.
  void TearDown() override {
    humans_.clear();
    items_.clear();
    LevelOnGL::TearDown();
  }

  // Built and placed as the element loader and the layer do; held by the
  // fixture.
  template <class Item>
  Item& placed(const std::string& attributes, const Point3D& offset = Point3D{}) {
    // The item lives on the heap, so the reference taken before its pointer moves into items_
    // stays valid; the sprite is built before placeAt moves the item, and the start state is saved
    // at the same offset.
    auto item = std::make_unique<Item>(element("<Item " + attributes + "/>"));
    item->buildSprite();
    item->placeAt(offset);
    item->saveStartState(offset);
    Item& held = *item;
    items_.push_back(std::move(item));
    return held;
  }

  // Runs the director's frames from `fromMs` to `toMs` with the sprites in
  // the running scene.
  void runFrames(const std::vector<CCSprite*>& sprites, int fromMs, int toMs) {
    // The scene is made only once per test; the frame at fromMs runs before the sprites join and
    // again as the loop's first step.
    if (!director->getRunningScene()) {
      director->runWithScene(scene2d::CCScene::create());
      frameAt(fromMs);
    }
    // Only sprites without a parent are added, so a second call with the same sprites leaves them
    // where they are.
    for (CCSprite* sprite : sprites)
      if (!sprite->getParent()) director->getRunningScene()->addChild(sprite);
    // Frames run every 16 ms from fromMs up to toMs at most: 0 to 520 runs 0, 16, ... 512, the
    // last step not past 520.
    for (int ms = fromMs; ms <= toMs; ms += 16) frameAt(ms);
  }

  // Owns every item made by placed; cleared in TearDown only after the bodies.
  std::vector<std::unique_ptr<ItemRunner>> items_;
};

TEST_F(ItemsTest, ABonusLoopsItsSheetAtOneHundredSquareWithTheHiddenDigitsOfItsScore) {
  ItemRunner item(element("<Item X='100' Y='200' Score='50.9'/>"));
  EXPECT_EQ(item.getKind(), kRunnerItem);
  EXPECT_EQ(item.type(), 0);
  // The score keeps its fraction, while the digits show only its whole part, "+50".
  EXPECT_FLOAT_EQ(item.score(), 50.9f);
  EXPECT_EQ(item.sheetName(), "bonus_v4");
  EXPECT_EQ(item.position().x, 100.0);
  EXPECT_EQ(item.sprite(), nullptr);
  item.buildSprite();
  ASSERT_NE(item.sprite(), nullptr);
  EXPECT_TRUE(shows(item.sprite(), "bonus_v4_1.png"));
  // Scale 12.5 brings an 8 unit frame to the 100 square of the test's name.
  EXPECT_FLOAT_EQ(item.sprite()->getScaleX(), 12.5f);
  EXPECT_FLOAT_EQ(item.sprite()->getScaleY(), 12.5f);
  EXPECT_TRUE(item.sprite()->isVisible());
  // "+50": the plus 10 wide, the digits 20, side by side at 0.6.
  ASSERT_EQ(item.digitSprites().size(), 3u);
  // Each offset is the one before plus the width of the sprite before times 0.6: 0, then 10 × 0.6
  // = 6, then 6 + 20 × 0.6 = 18.
  EXPECT_EQ(ItemRunnerTestAccess::digitOffsets(item), (std::vector<float>{0.0f, 6.0f, 18.0f}));
  const char* names[] = {"num_+.png", "num_5.png", "num_0.png"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(shows(item.digitSprites()[i], names[i])) << i;
    EXPECT_FLOAT_EQ(item.digitSprites()[i]->getScaleX(), 0.6f);
    EXPECT_FALSE(item.digitSprites()[i]->isVisible());
  }
  EXPECT_FALSE(ItemRunnerTestAccess::touchCentre(item).has_value()) << "made by the first move";
}

TEST_F(ItemsTest, EveryDigitOfALargeScoreIsShown) {
  ItemRunner item(element("<Item Score='12345'/>"));
  item.buildSprite();
  EXPECT_EQ(item.digitSprites().size(), 6u);
  // "+12345" gives six sprites; the last sits after the plus (6) and four numerals of 12 each: 6 +
  // 48 = 54.
  EXPECT_FLOAT_EQ(ItemRunnerTestAccess::digitOffsets(item).back(), 6.0f + 4 * 12.0f);
}

TEST_F(ItemsTest, ACoinIsWorthItsScoreTruncatedAndStaysHiddenUntilChosen) {
  CoinRunner coin(element("<Item Type='3' Score='5.9' GroupId='2'/>"));
  EXPECT_EQ(coin.getKind(), kRunnerItem);
  EXPECT_EQ(coin.type(), 3);
  // 5.9 becomes 5: truncated, not rounded to 6.
  EXPECT_EQ(coin.value(), 5);
  EXPECT_EQ(coin.groupId(), 2);
  EXPECT_EQ(coin.sheetName(), "credits");
  coin.buildSprite();
  ASSERT_NE(coin.sprite(), nullptr);
  EXPECT_TRUE(shows(coin.sprite(), "credits_1.png"));
  // A coin's sprite starts hidden and the coin inactive; putOnShow makes it active and visible and
  // leaves it untaken.
  EXPECT_FALSE(coin.sprite()->isVisible());
  EXPECT_FALSE(coin.isActive());
  coin.putOnShow();
  EXPECT_TRUE(coin.isActive());
  EXPECT_FALSE(ItemRunnerTestAccess::isTaken(coin));
  EXPECT_TRUE(coin.sprite()->isVisible());
}

TEST_F(ItemsTest, AMovedItemPutsItsSpriteAtWindowHeightMinusYWithItsTouchCentreAndDigits) {
  ItemRunner& item = placed<ItemRunner>("X='100' Y='200' Score='50'", Point3D{30, 8, 0});
  // x is 100 + 30 = 130; y is 768 minus (200 + 8) = 560, while the touch centre stays in level
  // units at (130, 208).
  EXPECT_FLOAT_EQ(item.sprite()->getPositionX(), 130.0f);
  EXPECT_FLOAT_EQ(item.sprite()->getPositionY(), 560.0f);
  ASSERT_TRUE(ItemRunnerTestAccess::touchCentre(item).has_value());
  EXPECT_FLOAT_EQ(ItemRunnerTestAccess::touchCentre(item)->x, 130.0f);
  EXPECT_FLOAT_EQ(ItemRunnerTestAccess::touchCentre(item)->y, 208.0f);
  // Moving by (-10, 2) shifts the touch centre to (120, 210) and the digits with it, on screen at
  // 768 - 210 = 558.
  item.moveBy(Point3D{-10, 2, 0});
  EXPECT_FLOAT_EQ(ItemRunnerTestAccess::touchCentre(item)->x, 120.0f);
  EXPECT_FLOAT_EQ(ItemRunnerTestAccess::touchCentre(item)->y, 210.0f);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(item.digitSprites()[i]->getPositionX(), 120.0f + ItemRunnerTestAccess::digitOffsets(item)[i]);
    EXPECT_FLOAT_EQ(item.digitSprites()[i]->getPositionY(), 558.0f);
  }
}

TEST_F(ItemsTest, OnlyAHumanBodysComStrictlyWithinEightyTakesAnItem) {
  struct Case {
    const char* what;
    bool player;
    double dx, dy;
    bool taken;
  };
  // (48, 64) is a 3-4-5 triangle times 16, so exactly 80 and not taken; (48, 63.9) is about 79.92
  // away and is taken; the bot fails even at distance 0.
  const Case cases[] = {
      {"at the centre", true, 0, 0, true},   {"79.9 to the left", true, -79.9, 0, true},
      {"exactly 80 below", true, 0, 80, false}, {"48, 64: exactly 80", true, 48, 64, false},
      {"48, 63.9", true, 48, 63.9, true},      {"a bot at the centre", false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case places a fresh item at (500, 300) and a fresh body, so no case sees another case's
    // pickup.
    ItemRunner& item = placed<ItemRunner>("X='500' Y='300' Score='50'");
    ModelHuman& body = this->body(c.player ? "Runner" : "Bot", c.player, 500 + c.dx, 300 + c.dy);
    item.touchTest(&body);
    EXPECT_EQ(ItemRunnerTestAccess::isTaken(item), c.taken);
    EXPECT_EQ(body.takenItems().size(), c.taken ? 1u : 0u);
  }
}

TEST_F(ItemsTest, ATakenItemGoesToTheBodyOnceWithOneSoundAndItsDigitsRiseTwoHundred) {
  ItemRunner& item = placed<ItemRunner>("X='500' Y='300' Score='50'");
  ModelHuman& runner = body("Runner", true, 500, 300);
  item.touchTest(&runner);
  // The second touch finds the item already taken: no second entry in takenItems and no second
  // sound.
  item.touchTest(&runner);
  EXPECT_EQ(runner.takenItems(), std::vector<ItemRunner*>{&item});
  EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"bonus_pickup.wav"});
  for (CCSprite* digit : item.digitSprites()) EXPECT_TRUE(digit->isVisible());
  const float startY = item.digitSprites()[0]->getPositionY();

  std::vector<CCSprite*> sprites = item.digitSprites();
  sprites.push_back(item.sprite());
  runFrames(sprites, 0, 520);
  EXPECT_TRUE(item.digitSprites()[0]->isVisible()) << "still rising";
  EXPECT_GT(item.digitSprites()[0]->getPositionY(), startY);
  // At 512 ms the digits were still on their way up; by the last frame here, 1096 ms, they have
  // risen the whole 200 and hidden.
  runFrames(sprites, 536, 1100);
  for (CCSprite* digit : item.digitSprites()) {
    EXPECT_NEAR(digit->getPositionY(), startY + 200.0f, 0.01f);
    EXPECT_FALSE(digit->isVisible()) << "hidden once risen";
  }
  EXPECT_FALSE(item.sprite()->isVisible()) << "hidden after its off sheet";
  // Each sprite leaves the running scene with cleanup before TearDown destroys the items that own
  // them.
  for (CCSprite* sprite : sprites) sprite->removeFromParentCleanup(true);
}

TEST_F(ItemsTest, ATakenCoinIsCreditedToTheProfileAtOnceAndOnlyWhileChosen) {
  CoinRunner& coin = placed<CoinRunner>("Type='1' X='500' Y='300' Score='10.7' GroupId='1'");
  ModelHuman& runner = body("Runner", true, 500, 300);
  // The count before the pickup is read here, so the check holds whatever coins the record already
  // had.
  const int32_t before = UserRecord::current()->getCoins();
  coin.touchTest(&runner);
  EXPECT_FALSE(ItemRunnerTestAccess::isTaken(coin)) << "not chosen for this run";
  EXPECT_TRUE(ModelHumanTestAccess::takenCoins(runner).empty());
  coin.putOnShow();
  coin.touchTest(&runner);
  EXPECT_TRUE(ItemRunnerTestAccess::isTaken(coin));
  // 10.7 credits 10, the truncated value, at the touch itself.
  EXPECT_EQ(UserRecord::current()->getCoins(), before + 10);
  EXPECT_EQ(ModelHumanTestAccess::takenCoins(runner), std::vector<CoinRunner*>{&coin});
  // A coin goes to the body's coin list and never to takenItems.
  EXPECT_TRUE(runner.takenItems().empty());
  EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"bonus_pickup.wav"});
}

TEST_F(ItemsTest, ARestartShowsABonusAgainAndPutsACoinOffUntilChosen) {
  ItemRunner& item = placed<ItemRunner>("X='500' Y='300' Score='7'");
  CoinRunner& coin = placed<CoinRunner>("Type='1' X='500' Y='300' Score='5'");
  coin.putOnShow();
  ModelHuman& runner = body("Runner", true, 500, 300);
  item.touchTest(&runner);
  coin.touchTest(&runner);
  ASSERT_TRUE(ItemRunnerTestAccess::isTaken(item) && ItemRunnerTestAccess::isTaken(coin));
  // Hidden by hand so that restart is seen to show it again.
  item.sprite()->setVisible(false);

  item.restart();
  EXPECT_FALSE(ItemRunnerTestAccess::isTaken(item));
  EXPECT_TRUE(item.sprite()->isVisible());
  for (size_t i = 0; i < item.digitSprites().size(); ++i) {
    EXPECT_FALSE(item.digitSprites()[i]->isVisible());
    // The digits return to their start: x 500 plus their offsets, y 768 - 300 = 468, and hidden.
    EXPECT_FLOAT_EQ(item.digitSprites()[i]->getPositionX(), 500.0f + ItemRunnerTestAccess::digitOffsets(item)[i]);
    EXPECT_FLOAT_EQ(item.digitSprites()[i]->getPositionY(), 468.0f);
  }
  item.touchTest(&runner);
  EXPECT_EQ(runner.takenItems().size(), 2u) << "takeable again";

  coin.restart();
  // Unlike the bonus, a restarted coin stays taken and goes off until chosen again, so the next
  // touch credits nothing and the coin list keeps one entry.
  EXPECT_TRUE(ItemRunnerTestAccess::isTaken(coin));
  EXPECT_FALSE(coin.isActive());
  EXPECT_FALSE(coin.sprite()->isVisible());
  coin.touchTest(&runner);
  EXPECT_EQ(ModelHumanTestAccess::takenCoins(runner).size(), 1u);
}

TEST_F(ItemsTest, AnItemWithoutItsSheetHasNoSpriteIsNeverPlacedAndNeverTaken) {
  // Both the sheet's plist and its picture are removed before the item is built.
  host().files.erase("bonus_v4.plist");
  host().files.erase("bonus_v4.png");
  ItemRunner& item = placed<ItemRunner>("X='500' Y='300' Score='50'", Point3D{10, 0, 0});
  EXPECT_EQ(item.sprite(), nullptr);
  EXPECT_TRUE(item.digitSprites().empty());
  // The offset (10, 0) is not applied: x stays at the element's 500.
  EXPECT_EQ(item.position().x, 500.0) << "not placed";
  EXPECT_FALSE(ItemRunnerTestAccess::touchCentre(item).has_value());
  ModelHuman& runner = body("Runner", true, 0, 0);
  item.touchTest(&runner);
  EXPECT_FALSE(ItemRunnerTestAccess::isTaken(item));
  item.restart();
  EXPECT_FALSE(ItemRunnerTestAccess::isTaken(item));
  item.touchTest(&runner);
  EXPECT_TRUE(runner.takenItems().empty());
}

}  // namespace
