// The info plate: the coin counter's steps, the relayout for long
// figures, the shared last shown value and the current plate.
#include "module/game/screens/widgets/info_plate.h"

#include <string>
#include <vector>

#include "module/framework/text/cc_label_bmfont.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/screens/test/info_plate_access.h"
#include "module/game/screens/test/screen_harness.h"
#include "module/game/services/player/user_record.h"

using namespace scene2d;

namespace {

// Each test runs in a 1024 x 768 window with a running scene; plates are added to it so their
// count actions advance as frames pass.
class InfoPlateTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    window(1024, 768);
    scene = CCScene::create();
    run(scene);
  }
  // Adds the difference, so the balance ends exactly at coins whatever it was before.
  static void setCoins(int32_t coins) { UserRecord::current()->addCoins(coins - UserRecord::current()->getCoins()); }
  // Constructing makes the plate current; init builds it, and the scene holds it.
  InfoPlate* plate() {
    auto* made = new InfoPlate(nullptr);
    made->init();
    scene->addChild(made);
    return made;
  }
  static std::string coinsText(InfoPlate* p) { return InfoPlateTestAccess::coinsLabel(*p)->getString(); }
  // Coin texts shown frame by frame until the count stops (at most n frames).
  std::vector<std::string> countFor(InfoPlate* p, int n) {
    // Texts are recorded only on change, so the size counts distinct figures, the one showing now
    // included.
    std::vector<std::string> shown{coinsText(p)};
    for (int i = 0; i < n; ++i) {
      frame();
      if (coinsText(p) != shown.back()) shown.push_back(coinsText(p));
    }
    return shown;
  }
  CCScene* scene = nullptr;
};

// Each row follows from startCoinCount. 200 coins step by 10 every 10 / 200 = 0.05 s through 20
// texts, and 2000 coins step by 2000 / 32 = 62. Losing 10 steps by -10 with an interval of 10 / 10
// = 1 s, and that first step already ends it.
TEST_F(InfoPlateTest, TheCounterStepsFromTheLastShownCoinsToTheBalance) {
  const struct {
    int32_t from, to, step;
    float interval;
    const char* firstShown;
    size_t texts;
  } cases[] = {
      {1000, 1200, 10, 0.05f, "1010 ", 20},
      {1000, 3000, 62, 0.031f, "1062 ", 33},  // 32 steps of 62, then the clamp to 3000
      {2000, 1990, -10, 1.0f, "1990 ", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    setCoins(c.from);
    InfoPlateTestAccess::resetLastShownCoins();
    InfoPlate* p = plate();
    EXPECT_EQ(coinsText(p), std::to_string(c.from) + " ");
    setCoins(c.to);
    p->refreshCoins();
    EXPECT_EQ(InfoPlateTestAccess::step(*p), c.step);
    EXPECT_NEAR(InfoPlateTestAccess::interval(*p), c.interval, 0.0005f);
    EXPECT_EQ(coinsText(p), c.firstShown) << "the first step is at once";
    std::vector<std::string> shown = countFor(p, 150);
    EXPECT_EQ(shown.size(), c.texts);
    EXPECT_EQ(shown.back(), std::to_string(c.to) + " ");
    // startCoinCount stored the new balance when the count began, so this holds once the count has
    // run.
    EXPECT_EQ(InfoPlateTestAccess::lastShownCoins(), c.to);
    p->removeFromParentCleanup(true);
  }
}

// 200 coins is 20 steps of 0.05 s with the first at once, so the last falls near 0.95 s, between
// the checks at 0.72 s and 1.44 s.
TEST_F(InfoPlateTest, ACountOf200TakesAboutOneSecond) {
  setCoins(1000);
  InfoPlate* p = plate();
  setCoins(1200);
  p->refreshCoins();
  frames(45);  // 0.72 s: not there yet
  EXPECT_NE(coinsText(p), "1200 ");
  frames(45);  // frames of 16 ms hold each 50 ms step a little longer
  EXPECT_EQ(coinsText(p), "1200 ");
}

// "12345 " is six characters and moves nothing, so the star and rating keep the table's 410 and
// 256; longer figures use relayout's bases of 395 and 246.
TEST_F(InfoPlateTest, SevenCharactersMoveTheLabelsAndIconsFortyUnitsLeft) {
  const struct {
    int32_t coins;
    float shift;
  } cases[] = {{12345, 0}, {123456, 40}, {1234567, 80}};
  for (const auto& c : cases) {
    setCoins(c.coins);
    InfoPlateTestAccess::resetLastShownCoins();
    InfoPlate* p = plate();
    const CCPoint o = InfoPlateTestAccess::origin(*p);
    EXPECT_FLOAT_EQ(InfoPlateTestAccess::coinsLabel(*p)->getPositionX(), o.x - 54 - c.shift) << c.coins;
    EXPECT_FLOAT_EQ(InfoPlateTestAccess::starIcon(*p)->getPositionX(), c.shift ? o.x - 395 - c.shift : o.x - 410)
        << c.coins;
    EXPECT_FLOAT_EQ(InfoPlateTestAccess::moneyIcon(*p)->getPositionX(), o.x - 112 - c.shift) << c.coins;
    EXPECT_FLOAT_EQ(InfoPlateTestAccess::ratingLabel(*p)->getPositionX(), c.shift ? o.x - 246 - c.shift : o.x - 256)
        << c.coins;
    p->removeFromParentCleanup(true);
  }
}

// The first plate counts 500 down to 450. With no plate alive, refreshCurrent does nothing, so the
// second plate counts 250 from 450 in steps of 10.
TEST_F(InfoPlateTest, ASecondPlateCountsFromWhatTheFirstShowedLast) {
  setCoins(500);
  InfoPlate* first = plate();
  setCoins(450);
  first->refreshCoins();
  countFor(first, 200);
  first->removeFromParentCleanup(true);
  EXPECT_EQ(InfoPlate::current(), nullptr);
  setCoins(700);  // a reward while no plate is alive
  InfoPlate::refreshCurrent();
  InfoPlate* second = plate();
  EXPECT_EQ(InfoPlate::current(), second);
  EXPECT_EQ(coinsText(second), "460 ") << "from 450 by one step of 10";
  EXPECT_EQ(countFor(second, 200).back(), "700 ");
}

TEST_F(InfoPlateTest, TheLayoutFollowsTheWindowAndShowsTheRating) {
  setCoins(42);
  UserRecord::current()->addRating(7 - UserRecord::current()->getRating());
  InfoPlate* p = plate();
  EXPECT_EQ(std::string(InfoPlateTestAccess::ratingLabel(*p)->getString()), "7 ");
  EXPECT_EQ(InfoPlateTestAccess::origin(*p).x, 512 + 690);
  EXPECT_EQ(InfoPlateTestAccess::origin(*p).y, 384 + 740);
  // The window is not 1136 x 640, so there is no 0.88 factor: the scale is 0.83 times the window
  // over the design size.
  EXPECT_FLOAT_EQ(InfoPlateTestAccess::contentLayer(*p)->getScaleX(), 0.83f * 1024 / 2048);
  EXPECT_FLOAT_EQ(InfoPlateTestAccess::contentLayer(*p)->getScaleY(), 0.83f * 768 / 1536);
}

}  // namespace
