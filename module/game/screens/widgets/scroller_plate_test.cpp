// The two looks of a scroller plate on the kit: the track picture and its
// fallbacks, the points and stars, and the shop marks before and after a
// purchase.
#include "module/game/screens/widgets/scroller_plate.h"

#include <string>

#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/screens/test/node_search.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/screens/test/selection_kit.h"
#include "module/game/services/player/user_record.h"

using namespace scene2d;

namespace {

// Fixture for the scroller plate tests. Each test starts from the written selection kit, a 1024 by
// 768 window and the three frame sheets of the "_2048" size, so frame names in the cases carry
// that suffix.
class ScrollerPlateTest : public ScreenTest {
 protected:
  // The sheets are added after the kit is written and the window is set, so every plate built in a
  // test can find its frames by name.
  void SetUp() override {
    ScreenTest::SetUp();
    screenkit::writeSelectionKit();
    window(1024, 768);
    for (const char* sheet : {"common_content1", "track_content", "shop_content"})
      CCSpriteFrameCache::shared()->addFramesWithFile((sheet + std::string("_2048.plist")).c_str());
  }

  // Builds a track plate (kind 0) on a 650 by 478 page with the caption "Name". Autoreleased, so
  // the test never deletes it.
  Scroller_plate* track(const std::string& name, int32_t location, int32_t stars = 0, int32_t points = 0,
                        bool locked = false) {
    auto* plate = new Scroller_plate(0, name, location, stars, points, "Name", 650, 478, locked);
    plate->autorelease();
    return plate;
  }
  // Builds an unlocked shop plate priced at 40, named "Name" and described as "About", so the
  // accessor test can check those exact values.
  Scroller_plate* item(const std::string& name, int32_t kind, bool bought, bool equipped = false) {
    auto* plate = new Scroller_plate(name, kind, "Name", "About", 40, bought, false, equipped);
    plate->autorelease();
    return plate;
  }
  // Whether a sprite of the plate shows the loose image.
  static bool showsImage(Scroller_plate* plate, const char* image) {
    CCTexture2D* texture = CCTextureCache::shared()->addImage(image);
    for (CCSprite* sprite : screenkit::all<CCSprite>(plate))
      if (sprite->getTexture() == texture) return true;
    return false;
  }
  // A null sprite counts as not showing the frame, so looks that leave a node out fail the check
  // instead of crashing.
  static bool shows(CCSprite* sprite, const char* frame) {
    return sprite && sprite->isFrameDisplayed(CCSpriteFrameCache::shared()->frameByName(frame));
  }
};

// DT_1 is expected to show its own picture. DT_2 is expected to show the fallback of its location:
// 34.png at location 0, and 16.png at locations 1 and 2.
TEST_F(ScrollerPlateTest, ATrackWithoutItsPictureShowsTheFallbackOfItsLocation) {
  const struct {
    const char* track;
    int32_t location;
    const char* image;
  } cases[] = {{"DT_1", 0, "DT_1.png"}, {"DT_2", 0, "34.png"}, {"DT_2", 1, "16.png"}, {"DT_2", 2, "16.png"}};
  for (const auto& c : cases) {
    Scroller_plate* plate = track(c.track, c.location);
    EXPECT_TRUE(showsImage(plate, c.image)) << c.track << " " << c.location;
  }
}

// Only DT_1 has stars stored. Its 1234 points read "1234 " with a trailing space, and zero points
// read a single space. DT_2 also reads a single space despite its points, because no stars are
// stored for it.
TEST_F(ScrollerPlateTest, PointsShowOnlyForATrackThePlayerHasStarsOn) {
  UserRecord::current()->storeStars("DT_1", 2);
  const struct {
    const char* track;
    int32_t points;
    const char* text;
  } cases[] = {{"DT_1", 1234, "1234 "}, {"DT_1", 0, " "}, {"DT_2", 1234, " "}};
  for (const auto& c : cases) {
    Scroller_plate* plate = track(c.track, 0, 2, c.points);
    EXPECT_EQ(std::string(plate->pointsLabel->getString()), c.text) << c.track << " " << c.points;
  }
}

// With a star count of 2, the first two stars are lit and the third is dark. A plate built
// unlocked has no lock node at all, rather than a hidden one.
TEST_F(ScrollerPlateTest, StarsAreLitUpToTheCountAndALockedTrackShowsTheLock) {
  Scroller_plate* plate = track("DT_1", 0, 2, 0, true);
  EXPECT_TRUE(shows(plate->stars[0], "light_star_2048.png"));
  EXPECT_TRUE(shows(plate->stars[1], "light_star_2048.png"));
  EXPECT_TRUE(shows(plate->stars[2], "dark_star_2048.png"));
  EXPECT_TRUE(shows(plate->lockSprite, "track_lock_2048.png"));
  EXPECT_TRUE(plate->locked);
  EXPECT_EQ(track("DT_1", 0)->lockSprite, nullptr);
}

// The price, coin, tick and corner columns give the expected visibility. A bought gadget keeps its
// price and coin and gains the green corner. A bought trick trades price and coin for the tick.
// Bought clothing shows the tick only when equipped. The coin and corner may be null, so those
// checks guard the pointer, while the price label and tick are read directly.
TEST_F(ScrollerPlateTest, ABoughtItemShowsItsMarksByKind) {
  const struct {
    int32_t kind;
    bool bought, equipped;
    bool price, coin, tick, corner;
  } cases[] = {
      {kGroupTricks, false, false, true, true, false, false},
      {kGroupTricks, true, false, false, false, true, false},
      {kGroupClothing, true, false, false, false, false, false},
      {kGroupClothing, true, true, false, false, true, false},
      {kGroupGadgets, true, false, true, true, false, true},
      {kGroupGadgets, false, false, true, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.bought ? " bought" : "") + (c.equipped ? " equipped" : ""));
    Scroller_plate* plate = item("X", c.kind, c.bought, c.equipped);
    EXPECT_EQ(plate->priceLabel->isVisible(), c.price);
    EXPECT_EQ(plate->coinIcon != nullptr && plate->coinIcon->isVisible(), c.coin);
    EXPECT_EQ(plate->tickMarker->isVisible(), c.tick);
    EXPECT_EQ(plate->greenCorner != nullptr && plate->greenCorner->isVisible(), c.corner);
  }
}

// Each purchase of a gadget raises the copy count: the label goes from " " to "1 " to "2 ". For a
// trick or clothing, one purchase hides price and coin, and only the trick then shows its tick.
TEST_F(ScrollerPlateTest, BuyingAGadgetCountsItsCopiesAndATrickOrClothingLosesItsPrice) {
  Scroller_plate* gadget = item("G_ONE", kGroupGadgets, false);
  EXPECT_EQ(std::string(gadget->countLabel->getString()), " ");
  EXPECT_FALSE(gadget->greenCorner->isVisible());
  gadget->markBought();
  EXPECT_EQ(std::string(gadget->countLabel->getString()), "1 ");
  EXPECT_TRUE(gadget->greenCorner->isVisible());
  gadget->markBought();
  EXPECT_EQ(std::string(gadget->countLabel->getString()), "2 ");

  for (int32_t kind : {kGroupTricks, kGroupClothing}) {
    Scroller_plate* plate = item("X", kind, false);
    plate->markBought();
    EXPECT_FALSE(plate->priceLabel->isVisible()) << kind;
    EXPECT_FALSE(plate->coinIcon->isVisible()) << kind;
    EXPECT_EQ(plate->tickMarker->isVisible(), kind == kGroupTricks);
  }
}

// G_TWO keeps the default single-space image name. FLIP is expected to take "trick_flip.png" even
// though the test's name says that picture is missing. The second half checks the accessors and
// the price of 40 set by the helper.
TEST_F(ScrollerPlateTest, OnlyTricksTakeAPictureThatIsMissing) {
  const struct {
    const char* name;
    int32_t kind;
    const char* image;
  } cases[] = {
      {"G_ONE", kGroupGadgets, "g_one.png"},
      {"G_TWO", kGroupGadgets, " "},
      {"C_ONE", kGroupClothing, "c_one.png"},
      {"FLIP", kGroupTricks, "trick_flip.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(item(c.name, c.kind, false)->getImageName(), c.image) << c.name;
  Scroller_plate* plate = item("G_ONE", kGroupGadgets, false);
  EXPECT_EQ(plate->getName(), "G_ONE");
  EXPECT_EQ(plate->getDisplayName(), "Name");
  EXPECT_EQ(plate->getDescription(), "About");
  EXPECT_FLOAT_EQ(plate->price, 40);
}

}  // namespace
