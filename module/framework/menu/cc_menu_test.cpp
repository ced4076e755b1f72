// Menus driven by the host's pointer records through the view, on Mesa
// with the fake clock. The window is 160 x 120 pixels, one design unit
// each; a menu's origin is the window's centre.
#include "module/framework/menu/cc_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "module/framework/actions/cc_rotate_by.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/input/cc_touch.h"
#include "module/framework/menu/cc_menu_item.h"
#include "module/framework/menu/cc_menu_item_font.h"
#include "module/framework/menu/cc_menu_item_label.h"
#include "module/framework/menu/cc_menu_item_sprite.h"
#include "module/framework/menu/cc_menu_item_sprite_bn.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/framework/test/cc_menu_access.h"
#include "module/framework/test/geometry_printers.h"
#include "module/framework/test/label_fixture.h"
#include "module/framework/test/menu_item_sprite_animated_access.h"
#include "module/framework/text/cc_label_ttf.h"

namespace scene2d {
namespace {

// The target of every item: logs which item (by its tag) it was called for.
class Target : public CCObject {
 public:
  // Keeps only a pointer to the fixture's log, which must outlive the target.
  explicit Target(Log* log) : log_(log) {}
  // Turns the item's tag back into a one-character name, so an item tagged 'A' logs "A fired"; the
  // item passed in must be a node.
  void fire(CCObject* item) { log_->push_back(std::string(1, char(static_cast<CCNode*>(item)->getTag())) + " fired"); }

 private:
  Log* log_;
};

// A 20 x 10 item that logs its selection.
class RecordingItem : public CCMenuItem {
 public:
  // The tag is the name character, so Target::fire can name the item; every item fires the shared
  // target.
  RecordingItem(Log* log, char name, CCObject* target) : log_(log), name_(1, name) {
    initWithTarget(target, ccMenuSel(&Target::fire));
    setContentSize(CCSize(20, 10));
    setTag(name);
  }
  void selected() override {
    // Logs first, then lets the base class keep its selected flag.
    log_->push_back(name_ + " selected");
    CCMenuItem::selected();
  }
  void unselected() override {
    log_->push_back(name_ + " unselected");
    CCMenuItem::unselected();
  }

 private:
  Log* log_;
  std::string name_;
};

// A layer below the menus that claims every touch offered to it.
class LayerBelow : public CCLayer {
 public:
  explicit LayerBelow(Log* log) : log_(log) {}
  // Returning true claims the touch, so "below began" in a log means every menu refused the press
  // and it fell through to this layer.
  bool touchBegan(CCTouch*, CCEvent*) override {
    log_->push_back("below began");
    return true;
  }

 private:
  Log* log_;
};

class MenuTest : public LabelOnGL {
 protected:
  // The target comes from new with one reference, which TearDown gives back.
  void SetUp() override {
    LabelOnGL::SetUp();
    target = new Target(&log);
  }
  void TearDown() override {
    target->release();
    LabelOnGL::TearDown();
  }

  // The position is in the menu's space, whose origin is the window centre, and the anchor is the
  // centre: ('A', -30, 0) covers window GL x 40..60, y 55..65.
  RecordingItem* item(char name, float x, float y) {
    auto* made = new RecordingItem(&log, name, target);
    made->autorelease();
    made->setPosition(CCPoint(x, y));
    return made;
  }

  // A new running scene of the nodes, with a touch layer below them.
  void run(std::initializer_list<CCNode*> nodes) {
    // The layer goes in first so it sits below the menus; the scene holds it after addChild, so
    // our reference is dropped.
    CCScene* scene = CCScene::create();
    auto* below = new LayerBelow(&log);
    below->init();
    below->setTouchMode(kCCTouchesOneByOne);
    below->setTouchEnabled(true);
    scene->addChild(below);
    below->release();
    for (CCNode* node : nodes) scene->addChild(node);
    if (director->getRunningScene())
      director->replaceScene(scene);
    else
      director->runWithScene(scene);
    // One frame so the new scene is running and takes touches; clearing the log drops anything
    // logged while the scene was set up.
    frame();
    log.clear();
  }
  void frame() {
    // Each frame advances the fake clock 20 ms, so eight frames make 0.16 s.
    host().utcMs += 20;
    director->mainLoop();
  }

  // Pointer records in window pixels (y down); GL y = 120 - y.
  void press(float x, float glY, int32_t button = 0) { app().button(button, 1, int32_t(x), int32_t(kHeight - glY)); }
  // Turns GL y back into window pixels: glY 90 gives y 30.
  void move(float x, float glY) { app().motion(int32_t(x), int32_t(kHeight - glY)); }
  void release(float x, float glY, int32_t button = 0) {
    app().button(button, 0, int32_t(x), int32_t(kHeight - glY));
  }

  Target* target = nullptr;
};

TEST_F(MenuTest, APressSelectsAndTheReleaseActivatesTheItemUnderThePointer) {
  // In window GL coordinates: A around (50, 60), B around (110, 60), the
  // disabled D around (80, 90), the invisible I around (80, 30); O and P
  // overlap around (27, 100), O first.
  struct Step {
    char kind;  // p press, m move, r release
    float x, y;
    int32_t button = 0;
  };
  // Each case gets a fresh menu and scene, so no press state carries over from the case before.
  const struct {
    const char* what;
    std::vector<Step> steps;
    Log expected;
  } cases[] = {
      {"the right button does nothing", {{'p', 50, 60, 1}, {'r', 50, 60, 1}}, {"below began"}},
      {"a click", {{'p', 50, 60}, {'r', 50, 60}}, {"A selected", "A unselected", "A fired"}},
      {"moved off before the release", {{'p', 50, 60}, {'m', 80, 60}, {'r', 80, 60}},
       {"A selected", "A unselected"}},
      {"moved from A onto B", {{'p', 50, 60}, {'m', 110, 60}, {'r', 110, 60}},
       {"A selected", "A unselected", "B selected", "B unselected", "B fired"}},
      {"moved off and back", {{'p', 50, 60}, {'m', 80, 60}, {'m', 45, 62}, {'r', 45, 62}},
       {"A selected", "A unselected", "A selected", "A unselected", "A fired"}},
      {"a disabled item", {{'p', 80, 90}, {'r', 80, 90}}, {"below began"}},
      {"an invisible item", {{'p', 80, 30}, {'r', 80, 30}}, {"below began"}},
      {"overlapping items: the first child", {{'p', 27, 100}, {'r', 27, 100}},
       {"O selected", "O unselected", "O fired"}},
      {"nothing under the pointer", {{'p', 5, 5}, {'r', 5, 5}}, {"below began"}},
  };
  for (const auto& c : cases) {
    RecordingItem* d = item('D', 0, 30);
    d->setEnabled(false);
    RecordingItem* i = item('I', 0, -30);
    i->setVisible(false);
    // O at (-55, 40) covers x 15..35 and P at (-50, 40) covers x 20..40, so x 27 hits both; O is
    // added first.
    run({CCMenu::create({item('A', -30, 0), item('B', 30, 0), d, i, item('O', -55, 40), item('P', -50, 40)})});
    for (const Step& step : c.steps) {
      if (step.kind == 'p') press(step.x, step.y, step.button);
      if (step.kind == 'm') move(step.x, step.y);
      if (step.kind == 'r') release(step.x, step.y, step.button);
    }
    // A click logs the unselect before the fire.
    EXPECT_EQ(log, c.expected) << c.what;
  }
}

TEST_F(MenuTest, AnInvisibleAncestorTurnsTheWholeMenuAway) {
  CCNode* box = CCNode::create();
  CCNode* inner = CCNode::create();
  box->addChild(inner);
  // The menu sits two levels below the node whose visibility changes.
  inner->addChild(CCMenu::create({item('A', -30, 0)}));
  run({box});
  // Hiding only the ancestor is enough for the menu to refuse the press.
  box->setVisible(false);
  press(50, 60);
  release(50, 60);
  EXPECT_EQ(log, (Log{"below began"}));
  log.clear();
  box->setVisible(true);
  press(50, 60);
  release(50, 60);
  EXPECT_EQ(log, (Log{"A selected", "A unselected", "A fired"}));
}

TEST_F(MenuTest, ADisabledMenuAndASecondTouchAreRefused) {
  CCMenu* menu = CCMenu::create({item('A', -30, 0)});
  run({menu});
  menu->setEnabled(false);
  press(50, 60);
  release(50, 60);
  EXPECT_EQ(log, (Log{"below began"}));
  log.clear();
  menu->setEnabled(true);
  press(50, 60);
  // The press is being tracked, and the second touch below is refused while it lasts.
  EXPECT_EQ(CCMenuTestAccess::getState(*menu), kCCMenuStateTrackingTouch);
  // Another touch is offered straight to the menu, bypassing the dispatcher.
  auto* second = new CCTouch(1, 0, CCPoint(50, 60));
  EXPECT_FALSE(menu->touchBegan(second, nullptr));
  second->release();
  release(50, 60);
  // The release of the first touch returns the menu to waiting.
  EXPECT_EQ(CCMenuTestAccess::getState(*menu), kCCMenuStateWaiting);
}

TEST_F(MenuTest, AnItemRemovedWhilePressedIsForgotten) {
  RecordingItem* a = item('A', -30, 0);
  CCMenu* menu = CCMenu::create({a});
  run({menu});
  press(50, 60);
  EXPECT_EQ(CCMenuTestAccess::getSelectedItem(*menu), a);
  // Removing the pressed item also clears the menu's selected item.
  menu->removeChild(a);
  EXPECT_EQ(CCMenuTestAccess::getSelectedItem(*menu), nullptr);
  release(50, 60);
  // The release activates nothing, and the removed item gets no unselect.
  EXPECT_EQ(log, (Log{"A selected"}));
}

TEST_F(MenuTest, LeavingTheSceneEndsAPressWithoutActivating) {
  CCMenu* menu = CCMenu::create({item('A', -30, 0)});
  // Retained so the menu outlives the old scene and can still be inspected.
  menu->retain();
  run({menu});
  press(50, 60);
  // Replacing the scene mid-press must leave the menu waiting with no selected item.
  run({});
  EXPECT_EQ(log, (Log{}));  // run() cleared the log after the switch...
  EXPECT_EQ(CCMenuTestAccess::getState(*menu), kCCMenuStateWaiting);
  EXPECT_EQ(CCMenuTestAccess::getSelectedItem(*menu), nullptr);
  menu->release();
}

TEST_F(MenuTest, AMenuIsAWindowCentredOnTheWindowWithItsItemsInOrder) {
  RecordingItem* a = item('A', 0, 0);
  RecordingItem* b = item('B', 0, 0);
  auto* array = new CCArray(2);
  array->addObject(a);
  array->addObject(b);
  CCMenu* menu = CCMenu::createWithArray(array);
  array->release();
  // A menu takes the whole window as its size and the window centre as its position.
  EXPECT_EQ(menu->getContentSize(), CCSize(kWidth, kHeight));
  EXPECT_EQ(menu->getPosition(), CCPoint(80, 60));
  EXPECT_TRUE(menu->isIgnoreAnchorForPosition());
  EXPECT_EQ(menu->getTouchPriority(), kCCMenuHandlerPriority);
  EXPECT_EQ(menu->getTouchMode(), kCCTouchesOneByOne);
  // Items get their index as z-order.
  EXPECT_EQ(a->getZOrder(), 0);
  EXPECT_EQ(b->getZOrder(), 1);
  EXPECT_EQ(b->getTag(), 'B');
  // A list that begins with null gives a menu with no children.
  EXPECT_EQ(CCMenu::create({nullptr, a})->getChildrenCount(), 0u);
  EXPECT_EQ(CCMenu::createEmpty()->getChildrenCount(), 0u);
  // The colour reaches every child that has one.
  CCMenuItemFont* font = CCMenuItemFont::create("x", nullptr, nullptr);
  CCMenu* coloured = CCMenu::create({a, font});
  // Colour and opacity go to the font item; the recording item has no colour.
  coloured->setColor(ccColor3B{1, 2, 3});
  coloured->setOpacity(9);
  EXPECT_EQ(font->getColor(), (ccColor3B{1, 2, 3}));
  EXPECT_EQ(font->getOpacity(), 9);
}

TEST_F(MenuTest, AnItemsRectangleIsInItsParent) {
  RecordingItem* a = item('A', 50, 40);
  // Position (50, 40) with size 20 x 10 and a centred anchor gives origin (40, 35).
  EXPECT_EQ(a->rect(), CCRect(40, 35, 20, 10));
  a->setTouchMargin(80);
  EXPECT_FLOAT_EQ(a->getTouchMargin(), 80);
  run({CCMenu::create({a})});
  // The margin does not widen the hit rectangle.
  press(80 + 50 + 12, 60 + 40);
  // The item's centre is window GL (130, 100) with x 120..140; x 142 falls inside the 80 margin
  // yet outside the rectangle, and the press falls through.
  release(80 + 50 + 12, 60 + 40);
  EXPECT_EQ(log, (Log{"below began"}));
}

// ---- the label items ----

TEST_F(MenuTest, AFontItemZoomsWhilePressedAndSnapsBackWhenActivated) {
  CCMenuItemFont* font = CCMenuItemFont::create("go", target, ccMenuSel(&Target::fire));
  ASSERT_NE(font, nullptr);
  EXPECT_STREQ(font->getFontName(), "Marker Felt");
  EXPECT_EQ(font->getFontSize(), 32u);
  auto* label = dynamic_cast<CCLabelTTF*>(font->getLabel());
  ASSERT_NE(label, nullptr);
  EXPECT_FLOAT_EQ(label->getFontSize(), 32.0f);
  EXPECT_EQ(font->getContentSize(), label->getContentSize());
  font->setTag('F');
  run({CCMenu::create({font})});
  // A tagged action that the press must stop.
  CCAction* spin = CCRotateBy::create(10, 360);
  spin->setTag(7);
  font->runAction(spin);

  press(80, 60);
  // Pressing stops every running action and then starts the zoom.
  EXPECT_EQ(font->getActionByTag(7), nullptr);  // every other action went
  EXPECT_NE(font->getActionByTag(kCCZoomActionTag), nullptr);
  // By 0.16 s the zoom has reached 1.2 and is gone.
  for (int i = 0; i < 8; ++i) frame();  // 0.16 s
  EXPECT_FLOAT_EQ(font->getScale(), 1.2f);
  EXPECT_EQ(font->getActionByTag(kCCZoomActionTag), nullptr);

  // Moved off: the zoom goes back.
  move(5, 5);
  // Moving off starts a zoom back to 1.
  for (int i = 0; i < 8; ++i) frame();
  EXPECT_FLOAT_EQ(font->getScale(), 1.0f);
  // Pressed again and released half way: the scale snaps back at once.
  move(80, 60);
  // Two frames, 40 ms, leave the zoom part way up.
  frame();
  frame();
  EXPECT_GT(font->getScale(), 1.0f);
  // The release sets the scale to 1 at once, stops the zoom and fires.
  release(80, 60);
  EXPECT_FLOAT_EQ(font->getScale(), 1.0f);
  EXPECT_EQ(font->getActionByTag(kCCZoomActionTag), nullptr);
  EXPECT_EQ(log, (Log{"F fired"}));
}

TEST_F(MenuTest, ADisabledLabelItemIsGreyAndGetsItsColourBack) {
  CCMenuItemFont* font = CCMenuItemFont::create("go", nullptr, nullptr);
  font->setColor(ccColor3B{200, 10, 10});
  font->setEnabled(false);
  // Disabled shows a fixed grey while the set colour is kept.
  EXPECT_EQ(font->getColor(), (ccColor3B{126, 126, 126}));
  font->setEnabled(false);  // no change: the colour kept stays red
  font->setEnabled(true);
  // Enabling again restores the colour set before disabling.
  EXPECT_EQ(font->getColor(), (ccColor3B{200, 10, 10}));
  // A disabled item neither zooms nor fires.
  font->setEnabled(false);
  // Selecting a disabled item neither sets the selected flag nor starts a zoom.
  font->selected();
  EXPECT_FALSE(font->isSelected());
  EXPECT_EQ(font->getActionByTag(kCCZoomActionTag), nullptr);
}

TEST_F(MenuTest, TheClassWideFontAppliesToNewItems) {
  // The class-wide defaults apply when an item is made; they are put back below so later tests see
  // the usual font.
  CCMenuItemFont::setDefaultFontSize(20);
  CCMenuItemFont::setDefaultFontName("DejaVuSansMono.ttf");
  CCMenuItemFont* font = CCMenuItemFont::create("x", nullptr, nullptr);
  CCMenuItemFont::setDefaultFontSize(32);
  CCMenuItemFont::setDefaultFontName("Marker Felt");
  // The item keeps the font it was made with after the defaults change.
  EXPECT_EQ(font->getFontSize(), 20u);
  EXPECT_STREQ(font->getFontName(), "DejaVuSansMono.ttf");
  EXPECT_STREQ(CCMenuItemFont::defaultFontName(), "Marker Felt");
}

TEST_F(MenuTest, ALabelItemsNewLabelReplacesTheOld) {
  CCLabelTTF* first = CCLabelTTF::create("one", kMono, 20);
  CCLabelTTF* second = CCLabelTTF::create("three", kMono, 20);
  CCMenuItemLabel* labelled = CCMenuItemLabel::create(first, nullptr, nullptr);
  // Attaching a label sets its anchor to the lower left.
  EXPECT_EQ(first->getAnchorPoint(), CCPoint(0, 0));
  labelled->setLabel(second);
  EXPECT_EQ(first->getParent(), nullptr);
  EXPECT_EQ(second->getParent(), labelled);
  EXPECT_EQ(labelled->getContentSize(), second->getContentSize());
  // Setting the current label again does not add a second child.
  labelled->setLabel(second);
  EXPECT_EQ(labelled->getChildrenCount(), 1u);
}

// ---- the image items ----

TEST_F(MenuTest, ASpriteItemShowsTheImageOfItsState) {
  CCNode* normal = CCNode::create();
  CCNode* pressed = CCNode::create();
  CCNode* disabled = CCNode::create();
  normal->setContentSize(CCSize(30, 20));
  CCMenuItemSprite* full = CCMenuItemSprite::create(normal, pressed, disabled, nullptr, nullptr);
  EXPECT_EQ(full->getContentSize(), CCSize(30, 20));
  // The three images become children tagged 1, 2 and 3.
  EXPECT_EQ(full->getChildByTag(1), normal);
  EXPECT_EQ(full->getChildByTag(2), pressed);
  EXPECT_EQ(full->getChildByTag(3), disabled);
  auto shown = [](CCNode* a, CCNode* b, CCNode* c) {
    return std::string(a && a->isVisible() ? "n" : "") + (b && b->isVisible() ? "s" : "") +
           (c && c->isVisible() ? "d" : "");
  };
  EXPECT_EQ(shown(normal, pressed, disabled), "n");
  full->selected();
  EXPECT_EQ(shown(normal, pressed, disabled), "s");
  full->unselected();
  full->setEnabled(false);
  EXPECT_EQ(shown(normal, pressed, disabled), "d");
  full->setEnabled(true);
  EXPECT_EQ(shown(normal, pressed, disabled), "n");
  // The same image again changes nothing.
  full->setSelectedImage(pressed);
  // Passing the normal image as the selected one is ignored too: the selected image stays and
  // there are still three children.
  full->setSelectedImage(normal);
  EXPECT_EQ(full->getChildrenCount(), 3u);
  EXPECT_EQ(full->getSelectedImage(), pressed);

  // Without a disabled image the normal one shows while disabled, and
  // without a selected one while pressed.
  CCNode* only = CCNode::create();
  // Only a normal image, with no target and no selector.
  CCMenuItemSprite* plain = CCMenuItemSprite::create(only, nullptr, nullptr, nullptr);
  plain->setEnabled(false);
  EXPECT_TRUE(only->isVisible());
  plain->setEnabled(true);
  plain->selected();
  EXPECT_TRUE(only->isVisible());
}

TEST_F(MenuTest, ABatchSpriteItemMovesItsImagesWithIt) {
  CCNode* normal = CCNode::create();
  CCNode* pressed = CCNode::create();
  normal->setContentSize(CCSize(30, 20));
  CCMenuItemSpriteBN* item = CCMenuItemSpriteBN::create(normal, pressed, nullptr, nullptr);
  // The images are not made children.
  EXPECT_EQ(item->getChildrenCount(), 0u);
  EXPECT_EQ(normal->getReferenceCount(), 1u);  // not retained
  // Position and scale are passed on to each image present.
  item->setPosition(CCPoint(7, 8));
  item->setScale(2);
  EXPECT_EQ(pressed->getPosition(), CCPoint(7, 8));
  EXPECT_FLOAT_EQ(normal->getScale(), 2);
  item->selected();
  EXPECT_FALSE(normal->isVisible());
  EXPECT_TRUE(pressed->isVisible());
  item->unselected();
  item->setEnabled(false);  // no disabled image: the normal one
  EXPECT_TRUE(normal->isVisible());
  EXPECT_FALSE(pressed->isVisible());
  // Hiding the item hides its normal image too.
  item->setVisible(false);
  EXPECT_FALSE(normal->isVisible());
}

// ---- the animated item ----

class AnimatedItemTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // The images are autoreleased; the tests that run a scene add them to it, since the item does
    // not hold them.
    for (CCNode** image : {&normal, &pressed, &hover, &animated}) *image = CCNode::create();
    normal->setContentSize(CCSize(20, 10));
    // The hover image is passed as the disabled one and is what shows while the pointer is over
    // the item.
    item = MenuItemSpriteAnimated::createAnimated(normal, pressed, hover, ccMenuSel(&Target::fire), animated, target);
    item->setTag('M');
  }
  // The images shown: n normal, s selected, h hover (the "disabled" one).
  std::string shown() const {
    return std::string(normal->isVisible() ? "n" : "") + (pressed->isVisible() ? "s" : "") +
           (hover->isVisible() ? "h" : "");
  }
  // The pointer, in window pixels.
  void pointerAt(int32_t x, int32_t y) {
    // Only moves the pointer position the item reads when drawn; no pointer record is sent, so the
    // menu sees no touch.
    app().pointerX = x;
    app().pointerY = y;
  }

  CCNode *normal = nullptr, *pressed = nullptr, *hover = nullptr, *animated = nullptr;
  MenuItemSpriteAnimated* item = nullptr;
};

TEST_F(AnimatedItemTest, TheHoverImageFollowsThePointerAndThePressedOneWins) {
  EXPECT_EQ(shown(), "");  // the normal image waits for the first draw
  EXPECT_EQ(item->getExtraImage(), normal);
  EXPECT_FALSE(animated->isVisible());
  // The item around (50, 60) in GL, (50, 60) in window pixels too.
  run({CCMenu::create({item}), normal, pressed, hover, animated});
  // The position reaches the animated node as well as the images.
  item->setPosition(CCPoint(-30, 0));
  EXPECT_EQ(animated->getPosition(), CCPoint(-30, 0));

  const struct {
    int32_t x, y;
    const char* shown;
    bool over;
  } pointer[] = {{50, 60, "h", true}, {5, 5, "n", false}, {58, 64, "h", true}, {40, 60, "n", false}};
  for (const auto& p : pointer) {
    pointerAt(p.x, p.y);
    frame();
    EXPECT_EQ(shown(), p.shown) << p.x << "," << p.y;
    EXPECT_EQ(MenuItemSpriteAnimatedTestAccess::isPointerOver(*item), p.over) << p.x << "," << p.y;
  }
  // Pressed: the selected image whatever the pointer.
  pointerAt(50, 60);
  press(50, 60);
  // While pressed, the selected image shows wherever the pointer goes.
  for (auto [x, y] : {std::pair{50, 60}, {5, 5}}) {
    pointerAt(x, y);
    frame();
    EXPECT_EQ(shown(), "s") << x << "," << y;
  }
  pointerAt(50, 60);
  // Released over the item, it fires and goes back to the hover image.
  release(50, 60);
  frame();
  EXPECT_EQ(shown(), "h");
  EXPECT_EQ(log, (Log{"M fired"}));

  // Disabled: the extra image, the normal one unless set otherwise.
  item->setEnabled(false);
  // Disabled shows the extra image, which is still the normal one.
  frame();
  EXPECT_EQ(shown(), "n");
  auto* extra = new CCNode;  // the item does not hold its images
  // Setting the extra image hides it; the next draw hides all three images and shows the new one.
  item->setExtraImage(extra);
  frame();
  EXPECT_EQ(shown(), "");
  EXPECT_TRUE(extra->isVisible());
  // Cleared before the node is released, since the item keeps only a plain pointer.
  item->setExtraImage(nullptr);
  extra->release();
}

// Whether the next draw will show or hide an image, asked before each
// frame through the item's states, against what the draw then does.
TEST_F(AnimatedItemTest, TheItemTellsWhetherItsNextDrawChangesItsImages) {
  run({CCMenu::create({item}), normal, pressed, hover, animated});
  item->setPosition(CCPoint(-30, 0));  // around (50, 60) in window pixels
  pointerAt(5, 5);
  const struct {
    const char* what;
    std::function<void()> before;
  } steps[] = {
      {"as it stands", [] {}},
      {"drawn again", [] {}},
      {"the pointer over it", [&] { pointerAt(50, 60); }},
      {"still over it", [] {}},
      {"pressed", [&] { press(50, 60); }},
      {"pressed, the pointer away", [&] { pointerAt(5, 5); }},
      {"released away", [&] { release(5, 5); }},
      {"disabled", [&] { item->setEnabled(false); }},
      {"disabled, drawn again", [] {}},
      {"enabled under the pointer", [&] {
         item->setEnabled(true);
         pointerAt(50, 60);
       }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.before();
    // Asked before the frame, so it must predict the draw from the current states.
    const bool changes = item->drawChangesImages();
    const std::string before = shown();
    frame();
    // The prediction must equal whether the set of shown images actually changed.
    EXPECT_EQ(changes, before != shown()) << before << " -> " << shown();
  }
}

TEST_F(AnimatedItemTest, HoverIsMeasuredInDesignUnitsOnAScaledWindow) {
  // A design of 80 x 60 on the 160 x 120 window: two pixels a unit.
  director->getOpenGLView()->setDesignResolutionSize(80, 60, kResolutionShowAll);
  run({CCMenu::create({item}), normal, pressed, hover, animated});
  // The item covers design x 30..50 and y 25..35 from the top, which is window x 60..100 and y
  // 50..70; (98, 68) is inside and (102, 60) outside.
  item->setPosition(CCPoint(0, 0));  // around design (40, 30): window pixels (80, 60)
  const struct {
    int32_t x, y;
    const char* shown;
  } pointer[] = {{80, 60, "h"}, {40, 30, "n"}, {98, 68, "h"}, {102, 60, "n"}};
  for (const auto& p : pointer) {
    pointerAt(p.x, p.y);
    frame();
    EXPECT_EQ(shown(), p.shown) << p.x << "," << p.y;
  }
}

TEST_F(AnimatedItemTest, VisibilityGoesToTheNormalImageAndTheAnimatedNode) {
  // No scene is run; only the visibility and scale forwarding is checked.
  item->setAnimatedNode(animated);
  item->setVisible(true);
  EXPECT_EQ(shown(), "n");
  EXPECT_TRUE(animated->isVisible());
  item->setVisible(false);
  EXPECT_EQ(shown(), "");
  EXPECT_FALSE(animated->isVisible());
  item->setScale(3);
  EXPECT_FLOAT_EQ(hover->getScale(), 3);
  item->setEnabled(false);
  // Disabled with a disabled image present: that image alone shows.
  item->updateImagesVisibility();
  EXPECT_EQ(shown(), "h");
}

}  // namespace
}  // namespace scene2d
