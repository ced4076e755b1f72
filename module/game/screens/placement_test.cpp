// The placing helper on the kit's sheet, images and texts: each row's node
// lands in its sheet's node at its place (from the window's centre, an edge
// or corner of it, or a given origin), anchor and z order; labels at the
// graphics set's scale; a missing frame or sheet is left out, or a missing
// frame stood in for elsewhere; a spot makes nothing but still has its
// place.
#include "module/game/screens/placement.h"

#include <string>
#include <vector>

#include "module/framework/base/cc_point.h"
#include "module/framework/menu/cc_menu_item_sprite_bn.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_node.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/test/geometry_printers.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/test/placement_access.h"
#include "module/game/screens/test/screen_harness.h"

using namespace scene2d;

namespace {

// The kit's second common sheet holds "button1" and "white_star".
constexpr Placement kTable[] = {
    {"star", 1, shows::frame("white_star"), 100, -50, 2},
    {"button", 0, shows::frame("button1"), 0, 0, 1},
    {"gap", 0, shows::frame("no_such_frame"), 10, 20, 3},
};

class PlacementTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    window(1024, 768);
    // The tables pass the suffix "_2048", so frame "button1" is looked up as "button1_2048.png".
    // Without this sheet cached, every frame row here would count as missing.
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
  // The span a target takes. A test that wants a sheet missing passes its own array instead, with
  // a null in that sheet's place.
  CCNode* sheets[2] = {};

  // The lookups that bound nothing since the last call, which the
  // fixture would otherwise fail the test on.
  static std::vector<std::string> unbound() { return PlacedSpritesTestAccess::take(); }
  using Reports = std::vector<std::string>;
  // Reports read as the element, then why; a lookup of a name with no row gives this one.
  static constexpr const char* kNoSuchRow = "no such element: no row of that name";
};

TEST_F(PlacementTest, EachRowLandsInItsSheetAtItsPlaceOverTheGraphicsScale) {
  // In order, the target is the window, a graphics scale of 2, the suffix "_2048" and both sheets.
  // Nothing is given for elsewhere, so a missing frame is simply left out.
  const PlacedSprites placed = place(kTable, {CCSize(1024, 768), 2, "_2048", sheets});

  struct Case {
    const char* element;
    CCNode* parent;
    float x, y;
    int32_t z;
  };
  // Worked example: "star" is (100, -50) from the centre at scale 2, so it lands at 512 + 100/2 =
  // 562 and 384 - 50/2 = 359, in `second` at its row's z of 2.
  for (const Case& c : {Case{"star", second, 512 + 50, 384 - 25, 2}, Case{"button", first, 512, 384, 1}}) {
    SCOPED_TRACE(c.element);
    CCSprite* sprite = placed[c.element];
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), c.parent);
    EXPECT_FLOAT_EQ(sprite->getPositionX(), c.x);
    EXPECT_FLOAT_EQ(sprite->getPositionY(), c.y);
    EXPECT_EQ(sprite->getZOrder(), c.z);
  }
  // "gap" names a frame the cached sheet lacks, and no elsewhere was given, so it has no node at
  // all.
  EXPECT_EQ(placed["gap"], nullptr) << "a missing frame is left out";
  EXPECT_EQ(placed["no such element"], nullptr);
  EXPECT_EQ(unbound(), Reports{kNoSuchRow}) << "a misspelt name is reported";
  // Only "button" went into `first`: the missing frame of "gap" added nothing.
  EXPECT_EQ(first->getChildrenCount(), 1u);
  // The traced name is the row's base with the suffix and ".png" added, as it was looked up.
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
  // "button" still lands in its own sheet, not in elsewhere.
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

// The given origin (900, 700) replaces the window's centre, so "star" lands at 900 + 100/2 and 700
// - 50/2.
TEST_F(PlacementTest, GivenAnOriginTheRowsCountFromItInsteadOfTheWindowsCentre) {
  const PlacedSprites placed = place(kTable, {CCSize(1024, 768), 2, "_2048", sheets, nullptr, CCPoint(900, 700)});

  ASSERT_NE(placed["star"], nullptr);
  EXPECT_FLOAT_EQ(placed["star"]->getPositionX(), 900 + 50);
  EXPECT_FLOAT_EQ(placed["star"]->getPositionY(), 700 - 25);
  ASSERT_NE(placed["button"], nullptr);
  EXPECT_FLOAT_EQ(placed["button"]->getPositionX(), 900);
  EXPECT_FLOAT_EQ(placed["button"]->getPositionY(), 700);
}

// A null sheet leaves its rows out without a report; compare an index past the span, which is
// reported.
TEST_F(PlacementTest, ARowWhoseSheetIsMissingIsLeftOut) {
  CCNode* const onlySecond[] = {nullptr, second};
  const PlacedSprites placed = place(kTable, {CCSize(1024, 768), 2, "_2048", onlySecond});

  EXPECT_EQ(placed["button"], nullptr) << "its sheet could not be made";
  ASSERT_NE(placed["star"], nullptr);
  EXPECT_EQ(placed["star"]->getParent(), second);
  EXPECT_EQ(second->getChildrenCount(), 1u);
  EXPECT_EQ(unbound(), Reports{}) << "a sheet that could not be made is no fault of the table";
}

// The span has one node, so the sheet index 1 of "star" is past it. That row is left out and
// reported, while "button" still lands.
TEST_F(PlacementTest, ARowPastTheSheetsGivenIsLeftOutAndReported) {
  CCNode* const onlyFirst[] = {first};
  const PlacedSprites placed = place(kTable, {CCSize(1024, 768), 2, "_2048", onlyFirst});

  EXPECT_EQ(placed["star"], nullptr);
  EXPECT_EQ(unbound(), Reports{"star: its sheet index is past the sheets given"});
  ASSERT_NE(placed["button"], nullptr);
  EXPECT_EQ(placed["button"]->getParent(), first);
}

// Worked example for "left": its x is 350/2 = 175 past the layer's left edge at -512, and its y is
// -614/2 = -307 from the middle, 384. The offsets are divided only by the graphics scale, not by
// the layer's scale.
TEST_F(PlacementTest, RowsCountFromTheWindowsEdgesAndCornersAsTheScaledLayerSeesThem) {
  // At half scale the layer sees the window twice as big about its centre:
  // x from -512 to 1536, y from -384 to 1152.
  constexpr Placement kEdges[] = {
      {"centre", 0, shows::frame("button1"), 10, -20, 0},
      {"left", 0, shows::frame("button1"), 350, -614, 0, box::kLeft, box::kLeft},
      {"right", 0, shows::frame("button1"), -350, -614, 0, box::kRight, box::kRight},
      {"top left", 0, shows::frame("button1"), 20, -40, 0, box::kTopLeft, box::kTopLeft},
      {"bottom left", 0, shows::frame("button1"), 0, 180, 0, box::kBottomLeft, box::kBottomLeft},
  };
  const PlacedSprites placed =
      place(kEdges, {.window = CCSize(1024, 768), .graphicsScale = 2, .suffix = "_2048", .sheets = sheets,
                     .layerScale = 0.5f});

  struct Case {
    const char* element;
    CCPoint at, anchor;
  };
  for (const Case& c : {Case{"centre", {512 + 5, 384 - 10}, {0.5f, 0.5f}},
                        Case{"left", {-512 + 175, 384 - 307}, {0, 0.5f}},
                        Case{"right", {1536 - 175, 384 - 307}, {1, 0.5f}},
                        Case{"top left", {-512 + 10, 1152 - 20}, {0, 1}},
                        Case{"bottom left", {-512, -384 + 90}, {0, 0}}}) {
    SCOPED_TRACE(c.element);
    CCSprite* sprite = placed[c.element];
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getPosition(), c.at);
    EXPECT_EQ(sprite->getAnchorPoint(), c.anchor);
    // at() answers the same point the sprite got, so a screen can read a row's place back.
    EXPECT_EQ(placed.at(c.element), c.at);
  }
}

// These rows share the same target as the first test: scale 2, both sheets and no elsewhere.
TEST_F(PlacementTest, ImagesAndLabelsLandInTheirSheetLabelsAtTheGraphicsSetsScale) {
  constexpr Placement kMixed[] = {
      {"backdrop", 0, shows::image("Graphics/GUI/MainMenu_Back.png"), 0, 100, 4},
      {"lost image", 0, shows::image("Graphics/GUI/none.png"), 0, 0, 0},
      {"kept image", 0, shows::image("Graphics/GUI/none.png").orEmpty(), 10, 0, 0},
      {"title", 1, shows::label("home_play", 60), 350, 0, 2, box::kLeft, box::kLeft},
      {"count", 1, shows::text("3 ", 80), 0, -40, 1},
      {"button", 0, shows::spot(), -230, 0, 3, box::kRight, box::kLeft},
  };
  const PlacedSprites placed = place(kMixed, {CCSize(1024, 768), 2, "_2048", sheets});

  CCSprite* backdrop = placed["backdrop"];
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(backdrop->getParent(), first);
  EXPECT_EQ(backdrop->getZOrder(), 4);
  EXPECT_EQ(backdrop->getContentSize(), CCSize(64, 48)) << "the file's own picture";
  EXPECT_EQ(backdrop->getPosition(), CCPoint(512, 384 + 50));
  // Without orEmpty() a missing image is left out. Its trace names the path as given, with no
  // suffix, unlike a frame's.
  EXPECT_EQ(placed["lost image"], nullptr);
  EXPECT_EQ(traced("missing picture: Graphics/GUI/none.png"), 1);
  CCSprite* kept = placed["kept image"];
  ASSERT_NE(kept, nullptr) << "an image the screen cannot do without";
  EXPECT_EQ(kept->getParent(), first);
  // orEmpty() keeps an empty sprite in its own sheet at its row's place (10/2 right of the
  // centre); it is not put in elsewhere.
  EXPECT_EQ(kept->getContentSize(), CCSize(0, 0));
  EXPECT_EQ(kept->getPosition(), CCPoint(512 + 5, 384));

  CCLabelTTF* title = placed.label("title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(std::string(title->getString()), Localization::instance()->getString("home_play"));
  EXPECT_EQ(title->getParent(), second);
  EXPECT_EQ(title->getZOrder(), 2);
  EXPECT_FLOAT_EQ(title->getFontSize(), 60);
  // A label is scaled by 1 over the graphics scale (1/2 here), so its font size of 60 stays as the
  // design gives it.
  EXPECT_FLOAT_EQ(title->getScale(), 0.5f) << "sized in design units";
  EXPECT_EQ(title->getAnchorPoint(), CCPoint(0, 0.5f));
  // From the window's left edge: x = 0 + 350/2 = 175, y = the middle, 384.
  EXPECT_EQ(title->getPosition(), CCPoint(175, 384));

  CCLabelTTF* count = placed.label("count");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(std::string(count->getString()), "3 ") << "a text row shows its name as it stands";
  EXPECT_FLOAT_EQ(count->getFontSize(), 80);
  EXPECT_EQ(placed.label("backdrop"), nullptr) << "a picture is no label";
  // Asking label() for a picture row answers null and is reported.
  EXPECT_EQ(unbound(), Reports{"backdrop: the row is not a label"});

  EXPECT_EQ(placed["button"], nullptr) << "a spot makes nothing";
  // From the right edge, -230/2 puts the spot at 1024 - 115; at() answers this although the spot
  // made no node.
  EXPECT_EQ(placed.at("button"), CCPoint(1024 - 115, 384));
  // `first` holds "backdrop" and "kept image"; `second` holds "title" and "count". The lost image
  // and the spot add nothing.
  EXPECT_EQ(first->getChildrenCount(), 2u);
  EXPECT_EQ(second->getChildrenCount(), 2u);
  EXPECT_EQ(placed.at("no such element"), CCPoint(0, 0));
  EXPECT_EQ(unbound(), Reports{kNoSuchRow});

  CCNode* button = CCNode::create();
  // put() gives the screen's node the spot's row as it stands: its sheet, z of 3, anchor kLeft and
  // place.
  placed.put("button", button);
  EXPECT_EQ(button->getParent(), first) << "the screen's own node, put in the spot's sheet";
  EXPECT_EQ(button->getZOrder(), 3);
  EXPECT_EQ(button->getAnchorPoint(), CCPoint(0, 0.5f));
  EXPECT_EQ(button->getPosition(), CCPoint(1024 - 115, 384));
  placed.put("no such element", CCNode::create());
  EXPECT_EQ(unbound(), Reports{kNoSuchRow});
  // A null node adds nothing, and no report is taken after it. Any report left untaken would fail
  // the test.
  placed.put("button", nullptr);
  EXPECT_EQ(first->getChildrenCount(), 3u);
}

TEST_F(PlacementTest, AnImageOfTheGraphicsSetIsItsNameWithTheSetsSuffix) {
  constexpr Placement kBands[] = {
      {"band", 0, shows::setImage("common_content2"), 0, -20, 1, box::kTop, box::kTop},
      {"lost band", 0, shows::setImage("no_such_band"), 0, 0, 2, box::kBottom, box::kBottom},
  };
  const PlacedSprites placed = place(kBands, {CCSize(1024, 768), 2, "_2048", sheets, elsewhere});

  CCSprite* band = placed["band"];
  ASSERT_NE(band, nullptr);
  // The file's name is its base plus "_2048" plus ".png", which is also the texture's key in the
  // cache.
  EXPECT_EQ(band->getTexture(), CCTextureCache::shared()->textureForKey("common_content2_2048.png"));
  EXPECT_EQ(band->getParent(), first);
  EXPECT_EQ(band->getZOrder(), 1);
  // From the top edge: y = 768 - 20/2.
  EXPECT_EQ(band->getPosition(), CCPoint(512, 768 - 10));
  EXPECT_EQ(band->getAnchorPoint(), CCPoint(0.5f, 1));
  EXPECT_EQ(placed["lost band"], nullptr) << "no stand-in: only frames get one";
  // The lost band's place is still known: the bottom edge's middle, (512, 0).
  EXPECT_EQ(placed.at("lost band"), CCPoint(512, 0));
  EXPECT_EQ(elsewhere->getChildrenCount(), 0u);
  EXPECT_EQ(traced("missing picture: no_such_band_2048.png"), 1);
}

// No graphics scale is given, so it is 1. With a unit of 48, x = 3.8 counts as 3.8 * 48 from the
// origin (0, 24).
TEST_F(PlacementTest, ALayoutInSharesOfAPicturesWidthCountsInThatWidth) {
  constexpr Placement kBeside[] = {
      {"hint", 0, shows::frame("white_star"), 3.8f, 0, 0},
      {"key", 0, shows::text("Z", 65), 2.6f, 0, 1},
  };
  CCNode* const holder[] = {second};
  const PlacedSprites placed =
      place(kBeside, {.window = CCSize(1024, 768), .suffix = "_2048", .sheets = holder, .origin = CCPoint(0, 24),
                      .unit = 48});

  EXPECT_EQ(placed["hint"]->getPosition(), CCPoint(3.8f * 48, 24));
  ASSERT_NE(placed.label("key"), nullptr);
  EXPECT_EQ(placed.label("key")->getPosition(), CCPoint(2.6f * 48, 24));
  // A label's scale is 1 over the graphics scale, so here it is 1.
  EXPECT_FLOAT_EQ(placed.label("key")->getScale(), 1) << "a graphics scale of 1 leaves a label as it is";
}

// Only "ok" has all three frames, so `first` holds exactly those. The missing frames of "half"
// have no sheet node and no elsewhere to go to.
TEST_F(PlacementTest, AButtonRowLaysOutItsImagesAndTheScreenBindsItsActionByName) {
  constexpr Placement kButtons[] = {
      {"ok", 0, shows::frameButton("button1").margin(160), 100, -50, 2},
      {"half", 0, shows::frameButton("no_such_button"), 0, 0, 1},
      {"files", 1,
       shows::imageButton("Graphics/GUI/MainMenu_Back.png", "Graphics/GUI/none.png", "Graphics/GUI/MainMenu_Upper.png"),
       -100, 0, 3},
  };
  const PlacedSprites placed = place(kButtons, {CCSize(1024, 768), 2, "_2048", sheets});
  EXPECT_EQ(placed["ok"], nullptr) << "a button is no sprite";
  EXPECT_EQ(first->getChildrenCount(), 3u) << "the three frames of the button that has them";

  CCNode* clicked = nullptr;
  struct Receiver : CCObject {
    CCNode** clicked;
    void onClick(CCObject* sender) { *clicked = static_cast<CCNode*>(sender); }
  };
  Receiver receiver;
  receiver.clicked = &clicked;
  MenuItemSpriteAnimated* ok = placed.button("ok", &receiver, ccMenuSel(&Receiver::onClick));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->getPosition(), CCPoint(512 + 50, 384 - 25));
  // The margin of 160 design units is divided by the graphics scale of 2, giving 80.
  EXPECT_FLOAT_EQ(ok->getTouchMargin(), 80) << "the margin in design units";
  // Its images sit in `first`, where place() laid them; none of them hang under the button.
  EXPECT_EQ(ok->getChildrenCount(), 0u) << "its images are the sheet's";
  // activate() calls `onClick` on the receiver with the button as sender.
  ok->activate();
  EXPECT_EQ(clicked, ok);

  MenuItemSpriteAnimated* half = placed.button("half", &receiver, ccMenuSel(&Receiver::onClick));
  ASSERT_NE(half, nullptr) << "missing frames leave a working button";
  EXPECT_EQ(half->getChildrenCount(), 1u) << "the bare stand-ins live hidden in the button";
  // Only the pressed frame's trace is checked here, by its name with the base, "_pressed" and the
  // suffix.
  EXPECT_EQ(traced("missing picture: no_such_button_pressed_2048.png"), 1);

  MenuItemSpriteAnimated* files = placed.button("files", &receiver, ccMenuSel(&Receiver::onClick));
  ASSERT_NE(files, nullptr);
  // The "files" images go into sheet 1: two found files and an empty sprite for the missing
  // "none.png".
  EXPECT_EQ(second->getChildrenCount(), 3u) << "a missing file is an empty sprite in the sheet";
  EXPECT_FLOAT_EQ(files->getTouchMargin(), 0);
  EXPECT_EQ(placed.button("no such element", &receiver, ccMenuSel(&Receiver::onClick)), nullptr);
  EXPECT_EQ(unbound(), Reports{kNoSuchRow});
}

TEST_F(PlacementTest, AButtonOfThreeNamedFramesTakesThoseFrames) {
  constexpr Placement kButton[] = {{"turned", 0, shows::frameButton("button1", "button1", "white_star"), 0, 0, 0}};
  const PlacedSprites placed = place(kButton, {CCSize(1024, 768), 1, "_2048", sheets});
  EXPECT_EQ(first->getChildrenCount(), 3u);
  // A button is made even with no target and no action.
  MenuItemSpriteAnimated* turned = placed.button("turned", nullptr, nullptr);
  ASSERT_NE(turned, nullptr);
  auto* normal = static_cast<CCSprite*>(turned->getNormalImage());
  // The third, hover, image is the one the button hands back as its disabled image.
  auto* hover = static_cast<CCSprite*>(turned->getDisabledImage());
  CCSpriteFrameCache* frames = CCSpriteFrameCache::shared();
  EXPECT_TRUE(normal->isFrameDisplayed(frames->frameByName("button1_2048.png")));
  EXPECT_TRUE(hover->isFrameDisplayed(frames->frameByName("white_star_2048.png")));
  // The named hover frame replaces the `base`_activ frame that a one-name button would use.
  EXPECT_FALSE(hover->isFrameDisplayed(frames->frameByName("button1_activ_2048.png")));
}

TEST_F(PlacementTest, AnItemRowMakesAPlainMenuItemOfOneOrTwoFrames) {
  constexpr Placement kItems[] = {
      {"toggle", 0, shows::frameItem("white_star"), 100, 0, 1},
      {"arrow", 0, shows::frameItem("button1", "button1_pressed"), -100, 0, 1},
      {"lost", 0, shows::frameItem("no_such_arrow"), 0, 0, 1},
  };
  const PlacedSprites placed = place(kItems, {CCSize(1024, 768), 1, "_2048", sheets});
  // `first` holds one frame of "toggle" and two of "arrow"; "lost" adds nothing there.
  EXPECT_EQ(first->getChildrenCount(), 3u) << "the frames there are, in the sheet";

  CCMenuItemSpriteBN* toggle = placed.item("toggle", nullptr, nullptr);
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->getPosition(), CCPoint(512 + 100, 384));
  EXPECT_EQ(toggle->getNormalImage()->getParent(), first);
  // The item's image lies in the sheet at the item's own place.
  EXPECT_EQ(toggle->getNormalImage()->getPosition(), CCPoint(512 + 100, 384)) << "its image moves with it";
  // With one frame given, the item has no selected image.
  EXPECT_EQ(toggle->getSelectedImage(), nullptr);
  CCMenuItemSpriteBN* arrow = placed.item("arrow", nullptr, nullptr);
  ASSERT_NE(arrow, nullptr);
  ASSERT_NE(arrow->getSelectedImage(), nullptr);
  EXPECT_EQ(arrow->getSelectedImage()->getParent(), first);
  CCMenuItemSpriteBN* lost = placed.item("lost", nullptr, nullptr);
  ASSERT_NE(lost, nullptr) << "a missing frame leaves a working item";
  EXPECT_EQ(lost->getChildrenCount(), 1u) << "its bare stand-in kept hidden in it";
  EXPECT_EQ(placed.button("toggle", nullptr, nullptr), nullptr) << "an item is no animated button";
  EXPECT_EQ(placed.item("no such element", nullptr, nullptr), nullptr);
  // Reports come in the order of the calls: the item row asked for as a button, then the unknown
  // name.
  EXPECT_EQ(unbound(), (Reports{"toggle: the row is not a button", kNoSuchRow}));
}

TEST_F(PlacementTest, AButtonsMissingFramesGetStandInsElsewhereWhenTheScreenWantsEveryNode) {
  constexpr Placement kButton[] = {{"gone", 0, shows::frameButton("no_such_button"), 0, 0, 4}};
  const PlacedSprites placed = place(kButton, {CCSize(1024, 768), 1, "_2048", sheets, elsewhere});
  EXPECT_EQ(elsewhere->getChildrenCount(), 3u);
  MenuItemSpriteAnimated* gone = placed.button("gone", nullptr, nullptr);
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(gone->getChildrenCount(), 0u);
}

// Sheet 1 is null, yet the button is made. Its three images go neither to `first` nor to
// elsewhere, but into one hidden child of the button.
TEST_F(PlacementTest, AButtonWithoutItsSheetStillWorksItsImagesKeptUndrawn) {
  constexpr Placement kButton[] = {{"ok", 1, shows::frameButton("button1"), 0, 0, 0}};
  CCNode* const onlyFirst[] = {first, nullptr};
  const PlacedSprites placed = place(kButton, {CCSize(1024, 768), 1, "_2048", onlyFirst, elsewhere});
  MenuItemSpriteAnimated* ok = placed.button("ok", nullptr, nullptr);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->getChildrenCount(), 1u) << "one hidden keeper of the three images";
  EXPECT_EQ(elsewhere->getChildrenCount(), 0u);
  EXPECT_EQ(first->getChildrenCount(), 0u);
}

TEST_F(PlacementTest, LabelsTakeTheirColourAndTheTextsTheScreenHandsIn) {
  constexpr Placement kLabels[] = {
      {"caption", 0, shows::label("home_play", 60).in(ccColor3B{180, 217, 240}), 0, 0, 1},
      {"value", 0, shows::givenText(45), 0, 100, 1},
      {"unnamed", 0, shows::givenText(45), 0, 200, 1},
  };
  // Texts are matched to rows by element; "unnamed" has no text here.
  const GivenText texts[] = {{"value", "12/20 "}};
  // Neither a graphics scale nor a suffix is given, so the scale is 1.
  const PlacedSprites placed = place(kLabels, {.window = CCSize(1024, 768), .sheets = sheets, .texts = texts});
  // The missing given text is reported by place() itself, before any lookup.
  EXPECT_EQ(unbound(), Reports{"unnamed: no text given for the row"});

  ASSERT_NE(placed.label("caption"), nullptr);
  EXPECT_TRUE(placed.label("caption")->getColor().equals(ccColor3B{180, 217, 240}));
  ASSERT_NE(placed.label("value"), nullptr);
  EXPECT_EQ(std::string(placed.label("value")->getString()), "12/20 ");
  EXPECT_FLOAT_EQ(placed.label("value")->getFontSize(), 45);
  // A label with no colour of its own keeps the default white.
  EXPECT_TRUE(placed.label("value")->getColor().equals(ccColor3B{255, 255, 255}));
  ASSERT_NE(placed.label("unnamed"), nullptr);
  // A given-text row with no text still gets a label; its text is empty.
  EXPECT_EQ(std::string(placed.label("unnamed")->getString()), "");
}

TEST_F(PlacementTest, APlainFrameIsDrawnAtTheGraphicsSetsScaleAndADropDownGetsItsOffset) {
  constexpr Placement kRow[] = {
      {"fill", 0, shows::plainFrame("white_star_2048.png"), -36, -114, 5, box::kCentre, box::kLeft},
      {"list", 1, shows::dropDown(), 500, 50, 4},
  };
  const PlacedSprites placed = place(kRow, {CCSize(1024, 768), 2, "_2048", sheets});
  ASSERT_NE(placed["fill"], nullptr);
  EXPECT_FLOAT_EQ(placed["fill"]->getScale(), 0.5f);
  // A plain frame is placed as any row is: -36/2 and -114/2 off the centre. It is drawn at 1/2
  // scale, like a label.
  EXPECT_EQ(placed["fill"]->getPosition(), CCPoint(512 - 18, 384 - 57));
  EXPECT_EQ(placed["list"], nullptr);
  // offset() gives the row's x and y untouched, not divided by the graphics scale.
  EXPECT_EQ(placed.offset("list"), CCPoint(500, 50)) << "the design offset as the table has it";
  EXPECT_EQ(placed.z("list"), 4);
  EXPECT_EQ(placed.offset("no such element"), CCPoint(0, 0));
  EXPECT_EQ(unbound(), Reports{kNoSuchRow});
  // The drop-down row makes no node, so `second` stays empty.
  EXPECT_EQ(second->getChildrenCount(), 0u);
}

TEST_F(PlacementTest, ASharedRowMovesToTheScreensSheetAndZOrder) {
  constexpr Placement kShared{"line", 0, shows::frame("white_star"), 0, 624, 0};
  // in() changes only the sheet and z order; by() changes only the place.
  constexpr Placement kMoved = kShared.in(1, 5);
  static_assert(kMoved.sheet == 1 && kMoved.z == 5 && kMoved.y == 624);
  static_assert(kShared.by(3, -10).x == 3 && kShared.by(3, -10).y == 614);
  const Placement table[] = {kMoved};
  const PlacedSprites placed = place(table, {CCSize(1024, 768), 1, "_2048", sheets});
  ASSERT_NE(placed["line"], nullptr);
  EXPECT_EQ(placed["line"]->getParent(), second);
  EXPECT_EQ(placed["line"]->getZOrder(), 5);
}

}  // namespace
