// The placing helper on the kit's sheet: each row's sprite lands in its
// sheet's node at its place (from the window's centre or a given origin)
// and z order, and a missing frame or sheet is left out, or a missing frame
// stood in for elsewhere.
#include "module/game/screens/placement.h"

#include "module/framework/base/cc_point.h"
#include "module/framework/nodes/cc_node.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/game/screens/test/screen_harness.h"

using namespace scene2d;

namespace {

// The kit's second common sheet holds "button1" and "white_star".
constexpr Placement kTable[] = {
    {"star", 1, "white_star", 100, -50, 2},
    {"button", 0, "button1", 0, 0, 1},
    {"gap", 0, "no_such_frame", 10, 20, 3},
};

class PlacementTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    window(1024, 768);
    CCSpriteFrameCache::shared()->addFramesWithFile("common_content2_2048.plist");
    first = CCNode::create();
    second = CCNode::create();
    elsewhere = CCNode::create();
    sheets[0] = first;
    sheets[1] = second;
    CCScene* scene = CCScene::create();
    for (CCNode* node : {first, second, elsewhere}) scene->addChild(node);
    run(scene);
  }

  CCNode* first = nullptr;
  CCNode* second = nullptr;
  CCNode* elsewhere = nullptr;
  CCNode* sheets[2] = {};
};

TEST_F(PlacementTest, EachRowLandsInItsSheetAtItsPlaceOverTheGraphicsScale) {
  const PlacedSprites placed = place(kTable, {CCSize(1024, 768), 2, "_2048", sheets});

  struct Case {
    const char* element;
    CCNode* parent;
    float x, y;
    int32_t z;
  };
  for (const Case& c : {Case{"star", second, 512 + 50, 384 - 25, 2}, Case{"button", first, 512, 384, 1}}) {
    SCOPED_TRACE(c.element);
    CCSprite* sprite = placed[c.element];
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), c.parent);
    EXPECT_FLOAT_EQ(sprite->getPositionX(), c.x);
    EXPECT_FLOAT_EQ(sprite->getPositionY(), c.y);
    EXPECT_EQ(sprite->getZOrder(), c.z);
  }
  EXPECT_EQ(placed["gap"], nullptr) << "a missing frame is left out";
  EXPECT_EQ(placed["no such element"], nullptr);
  EXPECT_EQ(first->getChildrenCount(), 1u);
  EXPECT_EQ(traced("missing picture: no_such_frame_2048.png"), 1);
}

TEST_F(PlacementTest, AMissingFrameGetsAStandInElsewhereWhenTheScreenWantsEveryNode) {
  const PlacedSprites placed = place(kTable, {CCSize(1024, 768), 2, "_2048", sheets, elsewhere});

  CCSprite* gap = placed["gap"];
  ASSERT_NE(gap, nullptr);
  EXPECT_EQ(gap->getParent(), elsewhere);
  EXPECT_EQ(gap->getZOrder(), 3);
  EXPECT_FLOAT_EQ(gap->getPositionX(), 512 + 5);
  EXPECT_FLOAT_EQ(gap->getPositionY(), 384 + 10);
  EXPECT_FLOAT_EQ(gap->getContentSize().width, 0);
  EXPECT_EQ(placed["button"]->getParent(), first) << "a frame that is there still goes into its sheet";
}

TEST_F(PlacementTest, ARowOfASheetWithoutNodeIsLeftOutUntraced) {
  CCNode* const onlySecond[] = {nullptr, second};
  const PlacedSprites placed = place(kTable, {CCSize(1024, 768), 2, "_2048", onlySecond, elsewhere});

  EXPECT_EQ(placed["button"], nullptr);
  EXPECT_EQ(placed["gap"], nullptr) << "not even a stand-in: its sheet is not there";
  EXPECT_EQ(elsewhere->getChildrenCount(), 0u);
  EXPECT_EQ(traced("missing picture: no_such_frame_2048.png"), 0);
  ASSERT_NE(placed["star"], nullptr) << "the rows of a sheet that is there still land";
  EXPECT_EQ(placed["star"]->getParent(), second);
}

TEST_F(PlacementTest, GivenAnOriginTheRowsCountFromItInsteadOfTheWindowsCentre) {
  const PlacedSprites placed = place(kTable, {CCSize(1024, 768), 2, "_2048", sheets, nullptr, CCPoint(900, 700)});

  ASSERT_NE(placed["star"], nullptr);
  EXPECT_FLOAT_EQ(placed["star"]->getPositionX(), 900 + 50);
  EXPECT_FLOAT_EQ(placed["star"]->getPositionY(), 700 - 25);
  ASSERT_NE(placed["button"], nullptr);
  EXPECT_FLOAT_EQ(placed["button"]->getPositionX(), 900);
  EXPECT_FLOAT_EQ(placed["button"]->getPositionY(), 700);
}

TEST_F(PlacementTest, ARowWhoseSheetIsMissingIsLeftOut) {
  CCNode* const onlySecond[] = {nullptr, second};
  const PlacedSprites placed = place(kTable, {CCSize(1024, 768), 2, "_2048", onlySecond});

  EXPECT_EQ(placed["button"], nullptr) << "its sheet could not be made";
  ASSERT_NE(placed["star"], nullptr);
  EXPECT_EQ(placed["star"]->getParent(), second);
  EXPECT_EQ(second->getChildrenCount(), 1u);
}

}  // namespace
