// Layers with the real director and dispatchers: touches, keys and the
// accelerometer reach a layer only while it runs and is switched on; a
// change of mode or priority re-registers a running layer; the walk that
// switches animated menu items.
#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_set.h"
#include "module/framework/input/cc_keypad_dispatcher.h"
#include "module/framework/input/cc_targeted_touch_handler.h"
#include "module/framework/input/cc_touch.h"
#include "module/framework/input/cc_touch_dispatcher.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/framework/nodes/cc_scene.h"
#include "module/framework/input/cc_accelerometer.h"
#include "module/framework/test/cc_keypad_dispatcher_access.h"
#include "module/framework/test/cc_touch_dispatcher_access.h"
#include "module/framework/test/geometry_printers.h"
#include "module/framework/test/node_fixture.h"

namespace scene2d {
namespace {

// A layer that logs the input it receives; a targeted one claims touches
// by the layer's default answer.
class InputLayer : public RecordingNodeOf<CCLayer> {
 public:
  using RecordingNodeOf<CCLayer>::RecordingNodeOf;
  bool touchBegan(CCTouch* touch, CCEvent* event) override {
    note("touchBegan");
    return CCLayer::touchBegan(touch, event);
  }
  void touchEnded(CCTouch*, CCEvent*) override { note("touchEnded"); }
  // The count shows how many touches the standard handler received in a single call.
  void touchesBegan(CCSet* touches, CCEvent*) override { note("touchesBegan x" + std::to_string(touches->count())); }
  void keyBackClicked() override { note("back"); }
  void keyDown(int32_t code) override { note("key " + std::to_string(code)); }
  void didAccelerate(const CCAcceleration& a) override { note("accelerate " + fmt(float(a.x))); }

  Log* notes = nullptr;

 private:
  // Writes to the shared input log, so notes must be set first, as layer() does.
  void note(const std::string& what) { notes->push_back(name() + " " + what); }
};

class LayerTest : public NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    // The scene runs before any layer is added, so a layer added later enters at once.
    scene = make<RecordingScene>(&log, "scene");
    director->runWithScene(scene);
    director->mainLoop();
    dispatcher = director->getTouchDispatcher();
  }

  InputLayer* layer(const char* name) {
    InputLayer* made = make<InputLayer>(&log, name);
    made->notes = &input;
    return made;
  }

  // A touch begins and ends at the point; what the layers received.
  Log touch() {
    input.clear();
    // Touch id 0 at (10,10), fed straight to the dispatcher as one began phase and one ended
    // phase.
    auto* one = new CCTouch(0, 0, CCPoint(10, 10));
    CCSet set;
    set.addObject(one);
    one->release();
    dispatcher->touchesBegan(&set, nullptr);
    dispatcher->touchesEnded(&set, nullptr);
    return input;
  }

  int32_t priorityOf(CCLayer* l) const {
    CCTouchHandler* handler = dispatcher->findHandler(l);
    // -999 marks a missing handler and differs from every priority the tests set.
    return handler ? handler->getPriority() : -999;
  }
  // True only for a one-by-one registration; a standard handler, or no handler, gives false.
  bool targeted(CCLayer* l) const { return dynamic_cast<CCTargetedTouchHandler*>(dispatcher->findHandler(l)); }

  RecordingScene* scene = nullptr;
  CCTouchDispatcher* dispatcher = nullptr;
  Log input;
};

TEST_F(LayerTest, ALayerIsAsLargeAsTheWindowWithEveryInputOff) {
  director->setWinSize(CCSize(480, 320));
  CCLayer* l = CCLayer::create();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->getContentSize(), CCSize(480, 320));
  EXPECT_TRUE(l->isIgnoreAnchorForPosition());
  EXPECT_EQ(l->getAnchorPoint(), CCPoint(0.5f, 0.5f));
  EXPECT_FALSE(l->isTouchEnabled());
  EXPECT_FALSE(l->isAccelerometerEnabled());
  EXPECT_FALSE(l->isKeypadEnabled());
  EXPECT_EQ(l->getTouchMode(), kCCTouchesAllAtOnce);
}

TEST_F(LayerTest, ATouchEnabledLayerAddedToARunningSceneGetsTouchesAtOnce) {
  InputLayer* l = layer("L");
  l->setTouchEnabled(true);
  EXPECT_EQ(dispatcher->findHandler(l), nullptr) << "not running: only stored";
  scene->addChild(l);
  // InputLayer logs no touchesEnded, so a standard handler leaves only the began line.
  EXPECT_EQ(touch(), (Log{"L touchesBegan x1"}));
  EXPECT_FALSE(targeted(l));
  EXPECT_EQ(priorityOf(l), 0);

  InputLayer* late = layer("late");
  scene->addChild(late);
  // Switched on while already running, so the layer registers at once.
  late->setTouchEnabled(true);
  // Both layers have priority 0, and late is served before L because it registered later.
  EXPECT_EQ(touch(), (Log{"late touchesBegan x1", "L touchesBegan x1"}));

  late->setTouchEnabled(false);
  // With late switched off and L off the scene, no handler is left to receive the touch.
  scene->removeChild(l);
  EXPECT_EQ(touch(), Log{});
}

TEST_F(LayerTest, APriorityOrModeChangeReRegistersOnlyARunningEnabledLayer) {
  InputLayer* l = layer("L");
  // Only stored: touch is still off, so nothing registers when the layer enters.
  l->setTouchMode(kCCTouchesOneByOne);
  l->setTouchPriority(-5);
  scene->addChild(l);
  EXPECT_EQ(dispatcher->findHandler(l), nullptr) << "touch is off";
  l->setTouchEnabled(true);
  EXPECT_TRUE(targeted(l));
  EXPECT_EQ(priorityOf(l), -5);
  // Each change switches the handler off and on, so the dispatcher holds a replacement carrying
  // the new value.
  l->setTouchPriority(7);
  EXPECT_EQ(priorityOf(l), 7);
  l->setTouchMode(kCCTouchesAllAtOnce);
  EXPECT_FALSE(targeted(l));
  EXPECT_EQ(priorityOf(l), 0) << "all at once: the standard handler's priority";

  scene->removeChild(l);
  // Off the scene the change is only stored, and the dispatcher holds no handler of either kind.
  l->setTouchPriority(3);
  EXPECT_EQ(dispatcher->findHandler(l), nullptr);
  EXPECT_EQ(CCTouchDispatcherTestAccess::getStandardHandlers(*dispatcher)->count() + CCTouchDispatcherTestAccess::getTargetedHandlers(*dispatcher)->count(), 0u);
}

TEST_F(LayerTest, AOneByOneLayerClaimsAndSwallowsEveryTouchItIsOffered) {
  InputLayer* first = layer("first");
  InputLayer* second = layer("second");
  InputLayer* all = layer("all");
  for (InputLayer* l : {first, second}) l->setTouchMode(kCCTouchesOneByOne);
  first->setTouchPriority(-1);
  second->setTouchPriority(1);
  for (InputLayer* l : {first, second, all}) {
    l->setTouchEnabled(true);
    scene->addChild(l);
  }
  // first, at -1, is served before second, at 1, and swallows the touch. Targeted handlers are
  // also served before the standard one, even though all's priority 0 is below second's 1.
  EXPECT_EQ(touch(), (Log{"first touchBegan", "first touchEnded"}));
  scene->removeChild(first);
  EXPECT_EQ(touch(), (Log{"second touchBegan", "second touchEnded"}));
  scene->removeChild(second);
  // Only the standard layer is left, so it receives the whole touch set.
  EXPECT_EQ(touch(), (Log{"all touchesBegan x1"}));
}

TEST_F(LayerTest, KeysAndTheAccelerometerReachALayerOnlyWhileItRuns) {
  InputLayer* l = layer("L");
  // Both switches are stored while the layer is off the scene: the keypad has no handlers, and the
  // accelerometer has no delegate.
  l->setKeypadEnabled(true);
  l->setAccelerometerEnabled(true);
  CCKeypadDispatcher* keys = director->getKeypadDispatcher();
  CCAccelerometer* accelerometer = director->getAccelerometer();
  EXPECT_EQ(CCKeypadDispatcherTestAccess::getHandlers(*keys)->count(), 0u);
  EXPECT_EQ(accelerometer->getDelegate(), nullptr);

  scene->addChild(l);
  EXPECT_EQ(CCKeypadDispatcherTestAccess::getHandlers(*keys)->count(), 1u);
  EXPECT_EQ(accelerometer->getDelegate(), l);
  input.clear();
  keys->dispatchKey(kCCKeypadBack);
  keys->dispatchKey(27);
  // The sample 500 reaches the layer as an x of 0.5, as the log shows.
  accelerometer->update(500, 0, 0, 0);
  EXPECT_EQ(input, (Log{"L back", "L key 27", "L accelerate 0.5"}));

  l->setKeypadEnabled(false);
  EXPECT_EQ(CCKeypadDispatcherTestAccess::getHandlers(*keys)->count(), 0u);
  // Switched back on while running, then removed, so onExitScene does both unregistrations.
  l->setKeypadEnabled(true);
  scene->removeChild(l);
  EXPECT_EQ(CCKeypadDispatcherTestAccess::getHandlers(*keys)->count(), 0u);
  EXPECT_EQ(accelerometer->getDelegate(), nullptr);
  // Clearing the delegate also switches off the accelerometer of the test application.
  EXPECT_FALSE(app().accelerometerOn);
}

TEST_F(LayerTest, TheLayerRegistersBeforeItsChildrenEnter) {
  InputLayer* l = layer("L");
  l->setTouchEnabled(true);
  InputLayer* child = layer("C");
  child->setTouchEnabled(true);
  // The child is added before its parent runs, so both register when the parent enters, the parent
  // first.
  l->addChild(child);
  scene->addChild(l);
  // A newer handler of equal priority goes first.
  EXPECT_EQ(touch(), (Log{"C touchesBegan x1", "L touchesBegan x1"}));
}

TEST_F(LayerTest, AnimatedMenuItemsAreSwitchedThroughTheWholeSubtree) {
  CCLayer* l = CCLayer::create();
  CCNode* box = CCNode::create();
  CCNode* deeper = CCNode::create();
  // Items start disabled so that the walk's effect can be seen; their images are bare nodes, and
  // they have no handler and no target.
  auto item = [] {
    MenuItemSpriteAnimated* made =
        MenuItemSpriteAnimated::create(CCNode::create(), CCNode::create(), CCNode::create(), nullptr, nullptr);
    made->setEnabled(false);
    return made;
  };
  MenuItemSpriteAnimated* top = item();
  MenuItemSpriteAnimated* inner = item();
  MenuItemSpriteAnimated* nested = item();
  // outside is never attached below l, so no walk reaches it.
  MenuItemSpriteAnimated* outside = item();
  l->addChild(top);
  l->addChild(box);
  box->addChild(deeper);
  deeper->addChild(inner);
  top->addChild(nested);  // an item with children of its own is walked too
  l->enableAnimatedItemsIn(l, true);
  for (auto* item : {top, inner, nested}) EXPECT_TRUE(item->isEnabled());
  EXPECT_FALSE(outside->isEnabled());
  // Only box's subtree is switched off; top, a sibling of box, keeps its state.
  l->enableAnimatedItemsIn(box, false);
  EXPECT_FALSE(inner->isEnabled());
  EXPECT_TRUE(top->isEnabled());
  // Called with a null node; the test passes only if this call returns.
  l->enableAnimatedItemsIn(nullptr, false);
}

}  // namespace
}  // namespace scene2d
