// The node: draw order by z order and arrival, the enter, exit and clean-up
// calls through a tree, actions and timers across removal, the held
// objects, and the transforms and conversions against values worked out by
// hand.
#include <cfloat>
#include <cmath>

#include "module/framework/action_manager/cc_action.h"
#include "module/framework/action_manager/cc_action_manager.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/scheduler/cc_scheduler.h"
#include "module/framework/input/cc_touch.h"
#include "module/framework/nodes/cc_camera.h"
#include "module/framework/nodes/grid_base.h"
#include "module/framework/test/cc_node_access.h"
#include "module/framework/test/geometry_printers.h"
#include "module/framework/test/node_fixture.h"

namespace scene2d {
namespace {

// An action that logs its steps and never ends.
class Stepper : public CCAction {
 public:
  Stepper(Log* log, std::string name) : log_(log), name_(std::move(name)) {}
  // Never reports done, so the action manager keeps stepping it until it is stopped, removed or
  // cleaned up.
  bool isDone() const override { return false; }
  void step(float dt) override { log_->push_back(name_ + ".step " + fmt(dt)); }

 private:
  Log* log_;
  std::string name_;
};

// ---- draw order ----

TEST_F(NodeTest, ChildrenDrawByZOrderThenArrivalAroundTheParentsOwnDraw) {
  RecordingNode* parent = node("P");
  parent->addChildZ(node("a0"), 0);
  parent->addChildZ(node("b0"), 0);
  parent->addChildZ(node("c-1"), -1);
  parent->addChildZ(node("d-5"), -5);
  parent->addChildZ(node("e2"), 2);
  parent->addChildZ(node("f-1"), -1);
  // z -5 comes first, then c-1 and f-1 (both z -1) in the order they were added; the parent draws
  // after its negative children and before those with z 0 and up.
  EXPECT_EQ(render(parent), (Log{"d-5.draw", "c-1.draw", "f-1.draw", "P.draw", "a0.draw", "b0.draw", "e2.draw"}));
  // The second frame finds the sort flag cleared and the order unchanged.
  EXPECT_EQ(render(parent), (Log{"d-5.draw", "c-1.draw", "f-1.draw", "P.draw", "a0.draw", "b0.draw", "e2.draw"}));
}

TEST_F(NodeTest, AfterAFrameAReorderedChildGoesBehindItsEqualsAndANewOneAfterThem) {
  RecordingNode* parent = node("P");
  RecordingNode* a = node("a");
  parent->addChild(a);
  parent->addChild(node("b"));
  parent->addChild(node("c"));
  EXPECT_EQ(render(parent), (Log{"P.draw", "a.draw", "b.draw", "c.draw"}));

  // Even with the same z order, a fresh arrival number puts a behind b and c, and d, added after
  // that, gets a larger number still.
  parent->reorderChild(a, 0);  // the same z order
  parent->addChild(node("d"));
  EXPECT_EQ(render(parent), (Log{"P.draw", "b.draw", "c.draw", "a.draw", "d.draw"}));
  // Nothing changed since: the order holds.
  EXPECT_EQ(render(parent), (Log{"P.draw", "b.draw", "c.draw", "a.draw", "d.draw"}));
}

TEST_F(NodeTest, SetZOrderReordersUnderAParentAndOnlyStoresWithout) {
  RecordingNode* parent = node("P");
  RecordingNode* a = node("a");
  RecordingNode* lone = node("lone");
  parent->addChild(a);
  parent->addChild(node("b"));
  render(parent);
  a->setZOrder(1);
  // setZOrder under a parent goes through reorderChild, so z 1 moves a after b.
  EXPECT_EQ(render(parent), (Log{"P.draw", "b.draw", "a.draw"}));
  a->setZOrder(-1);
  // A negative z order draws before the parent's own draw.
  EXPECT_EQ(render(parent), (Log{"a.draw", "P.draw", "b.draw"}));

  const uint32_t arrival = lone->getArrivalOrder();
  // Without a parent, setZOrder only stores the value, so the arrival number checked below does
  // not change.
  lone->setZOrder(7);
  EXPECT_EQ(lone->getZOrder(), 7);
  EXPECT_EQ(lone->getArrivalOrder(), arrival);
}

TEST_F(NodeTest, AnInvisibleNodeHidesItsWholeSubtreeAndIsNotCountedAsDrawn) {
  RecordingNode* root = node("R");
  RecordingNode* hidden = node("H");
  RecordingNode* grandchild = node("G");
  root->addChild(hidden);
  hidden->addChild(grandchild);
  hidden->setVisible(false);
  EXPECT_EQ(render(root), Log{"R.draw"});
  // A hidden node's subtree is never visited, so neither node has its arrival number set to 0, the
  // drawn mark.
  EXPECT_NE(hidden->getArrivalOrder(), 0u);
  EXPECT_NE(grandchild->getArrivalOrder(), 0u);
  hidden->setVisible(true);
  EXPECT_EQ(render(root), (Log{"R.draw", "H.draw", "G.draw"}));
  EXPECT_EQ(hidden->getArrivalOrder(), 0u);
}

// ---- the tree ----

TEST_F(NodeTest, AddingKeepsOrSetsTheZOrderAndTagAsAsked) {
  RecordingNode* parent = node("P");
  RecordingNode* a = node("a");
  a->setTag(5);
  // The z order and tag are set before the add, and addChild keeps both.
  a->storeZOrder(3);
  parent->addChild(a);
  EXPECT_EQ(a->getZOrder(), 3);
  EXPECT_EQ(a->getTag(), 5);
  EXPECT_EQ(a->getParent(), parent);

  RecordingNode* b = node("b");
  b->setTag(6);
  parent->addChildZ(b, -2);
  EXPECT_EQ(b->getZOrder(), -2);
  EXPECT_EQ(b->getTag(), 6);

  RecordingNode* c = node("c");
  // c shares tag 6 with b, so the lookup below must return the earlier one in the array.
  parent->addChildZTag(c, 1, 6);
  EXPECT_EQ(parent->getChildrenCount(), 3u);
  EXPECT_EQ(parent->getChildByTag(6), b);  // the first in array order
  EXPECT_EQ(parent->getChildByTag(9), nullptr);
  // Arrival numbers come from a counter that rises with each add.
  EXPECT_GT(c->getArrivalOrder(), b->getArrivalOrder());
}

TEST_F(NodeTest, TheChildrenArrayComesWithTheFirstChildAndStaysWhenEmptied) {
  RecordingNode* parent = node("P");
  EXPECT_EQ(parent->getChildren(), nullptr);
  EXPECT_EQ(parent->getChildrenCount(), 0u);
  parent->addChild(node("a"));
  ASSERT_NE(parent->getChildren(), nullptr);
  // The capacity of 4 comes from addChildZTag.
  EXPECT_EQ(parent->getChildren()->capacity(), 4u);
  parent->removeAllChildren();
  EXPECT_NE(parent->getChildren(), nullptr);
  EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeTest, RemovalsThatFindNothingDoNothing) {
  RecordingNode* parent = node("P");
  RecordingNode* stranger = node("S");
  parent->removeChild(stranger);
  parent->removeChildByTag(4);
  parent->removeAllChildren();
  stranger->removeFromParent();
  parent->addChild(node("a"));
  parent->removeChild(stranger);
  parent->removeChild(nullptr);
  const uint32_t arrival = stranger->getArrivalOrder();
  // The stranger's parent is not P, so reorderChild leaves its z order and arrival number as they
  // were.
  parent->reorderChild(stranger, 5);
  EXPECT_EQ(stranger->getZOrder(), 0);
  EXPECT_EQ(stranger->getArrivalOrder(), arrival);
  EXPECT_EQ(parent->getChildrenCount(), 1u);
  // An empty log shows that none of these calls reached an exit or clean-up on any node.
  EXPECT_EQ(log, Log{});
}

TEST_F(NodeTest, EnterExitAndCleanUpWalkThreeLevelsInTheirOrders) {
  RecordingNode* root = node("R");
  RecordingNode* a = node("A");
  RecordingNode* b = node("B");
  root->addChild(a);
  a->addChild(b);

  // Drops the entries logged while the tree was built.
  log.clear();
  root->onEnterScene();
  root->onEnterSceneDone();
  // Children enter while their parents are not yet running.
  EXPECT_EQ(log, (Log{"R.enter", "A.enter", "B.enter", "R.enterDone", "A.enterDone", "B.enterDone"}));
  // The log carries no "(parent running)" note, which shows each parent was not yet running when
  // its child entered.
  EXPECT_TRUE(b->isRunning());

  log.clear();
  root->onExitSceneStart();
  root->onExitScene();
  root->cleanup();
  // A node stops before its children exit.
  EXPECT_EQ(log, (Log{"R.exitStart", "A.exitStart", "B.exitStart", "R.exit", "A.exit", "B.exit", "R.cleanup",
                      "A.cleanup", "B.cleanup"}));
  EXPECT_FALSE(b->isRunning());
}

TEST_F(NodeTest, AChildAddedToARunningNodeEntersAtOnceAndARemovedOneExits) {
  RecordingNode* root = node("R");
  root->onEnterScene();
  RecordingNode* child = node("C");
  child->addChild(node("G"));
  log.clear();
  root->addChild(child);
  // Only C's parent R is running when C enters; G enters while C is not yet running, so G's entry
  // has no note.
  EXPECT_EQ(log, (Log{"C.enter (parent running)", "G.enter", "C.enterDone", "G.enterDone"}));
  EXPECT_TRUE(child->isRunning());

  log.clear();
  child->retain();
  root->removeChild(child);
  // R is still running while C exits. Clean-up follows because removeChild passes true.
  EXPECT_EQ(log, (Log{"C.exitStart", "G.exitStart", "C.exit (parent running)", "G.exit", "C.cleanup", "G.cleanup"}));
  EXPECT_EQ(child->getParent(), nullptr);
  // The count is back to two after the removal, because the children array's reference is gone.
  EXPECT_EQ(child->getReferenceCount(), 2u);  // the pool's and ours: the parent let go
  child->release();
}

TEST_F(NodeTest, RemovingWithoutCleanUpKeepsActionsAndTimersPausedUntilTheNodeEntersAgain) {
  RecordingNode* root = node("R");
  root->onEnterScene();
  RecordingNode* child = node("C");
  root->addChild(child);
  auto* stepper = new Stepper(&log, "S");
  child->runAction(stepper);
  stepper->release();
  child->schedule(&RecordingNode::tick);
  const auto frame = [&] {
    log.clear();
    director->getScheduler()->update(0.5f);
    return log;
  };
  // The result of this first frame is discarded; the next frame is the first one checked.
  frame();  // the timer's first frame only arms it
  EXPECT_EQ(frame(), (Log{"S.step 0.5", "C.tick 0.5"}));

  child->retain();
  // Without clean-up, the exit only pauses the action and the timer, and the action manager still
  // holds the action, as the check below shows.
  root->removeChildCleanup(child, false);
  EXPECT_EQ(frame(), Log{});
  // The stepper was never given a tag, so it is found under the invalid tag.
  EXPECT_EQ(child->getActionByTag(kCCActionTagInvalid), stepper);

  // Adding the child to a running parent enters it, which resumes the paused action and timer.
  root->addChild(child);
  EXPECT_EQ(frame(), (Log{"S.step 0.5", "C.tick 0.5"}));

  // This time clean-up removes the action and the timer, so adding the child again below has
  // nothing to resume.
  root->removeChild(child);
  EXPECT_EQ(frame(), Log{});
  EXPECT_EQ(child->getActionByTag(kCCActionTagInvalid), nullptr);
  root->addChild(child);
  EXPECT_EQ(frame(), Log{});
  child->release();
}

TEST_F(NodeTest, ActionsAndTimersOfANodeThatIsNotRunningWaitForItToEnter) {
  RecordingNode* lone = node("L");
  auto* stepper = new Stepper(&log, "S");
  EXPECT_EQ(lone->runAction(stepper), stepper);
  stepper->release();
  // Both were added paused because the node is not running, so the two updates below log nothing.
  lone->scheduleInterval(&RecordingNode::tick, 0.0f);
  director->getScheduler()->update(0.25f);
  director->getScheduler()->update(0.25f);
  EXPECT_EQ(log, Log{});
  lone->onEnterScene();
  log.clear();
  director->getScheduler()->update(0.25f);
  // The action steps on the first frame after entering, but the timer, which was never armed while
  // paused, only arms on this frame and ticks on the next.
  EXPECT_EQ(log, Log{"S.step 0.25"});  // a paused timer was not even armed
  log.clear();
  director->getScheduler()->update(0.25f);
  EXPECT_EQ(log, (Log{"S.step 0.25", "L.tick 0.25"}));
  lone->unschedule(&RecordingNode::tick);
  lone->stopAction(stepper);
  log.clear();
  director->getScheduler()->update(0.25f);
  EXPECT_EQ(log, Log{});
  lone->cleanup();
}

TEST_F(NodeTest, RunActionCanStopTheOthersFirstAndActionsGoByTag) {
  RecordingNode* lone = node("L");
  lone->onEnterScene();
  auto* first = new Stepper(&log, "first");
  auto* second = new Stepper(&log, "second");
  first->setTag(1);
  second->setTag(2);
  lone->runAction(first);
  // stopOthers removes first before second is added, so only tag 2 remains.
  lone->runAction(second, true);
  EXPECT_EQ(lone->getActionByTag(1), nullptr);
  EXPECT_EQ(lone->getActionByTag(2), second);
  lone->stopActionByTag(2);
  EXPECT_EQ(lone->getActionByTag(2), nullptr);
  // first can run again because the test still holds its own reference from new; both references
  // are released at the end.
  lone->runAction(first);
  lone->stopAllActions();
  EXPECT_EQ(lone->getActionByTag(1), nullptr);
  first->release();
  second->release();
  lone->onExitScene();
}

TEST_F(NodeTest, ADestroyedParentLeavesItsChildrenUnparentedAndUnexited) {
  // Made with new rather than node() so the test controls the final release, which logs "P gone".
  auto* parent = new RecordingNode(&log, "P");
  RecordingNode* child = node("C");
  parent->addChild(child);
  parent->onEnterScene();
  child->retain();
  log.clear();
  parent->release();
  EXPECT_EQ(log, Log{"P gone"});
  EXPECT_EQ(child->getParent(), nullptr);
  EXPECT_EQ(child->getReferenceCount(), 2u);  // the pool's and ours: the parent let go
  // The destructor clears the parent link but does not exit the child, so the test exits it by
  // hand before releasing.
  EXPECT_TRUE(child->isRunning());  // never told
  child->onExitScene();
  child->release();
}

TEST_F(NodeTest, ANewActionManagerOrSchedulerTakesTheNodeWithoutItsOldWork) {
  RecordingNode* lone = node("L");
  lone->onEnterScene();
  auto* stepper = new Stepper(&log, "S");
  lone->runAction(stepper);
  stepper->release();
  lone->schedule(&RecordingNode::tick);

  auto* manager = new CCActionManager;
  auto* scheduler = new CCScheduler;
  lone->setActionManager(manager);
  lone->setScheduler(scheduler);
  manager->release();
  scheduler->release();
  log.clear();
  // Switching managers removed the node's action from the director's manager instead of moving it.
  EXPECT_EQ(director->getActionManager()->getActionByTag(kCCActionTagInvalid, lone), nullptr);
  director->getScheduler()->update(0.5f);
  director->getScheduler()->update(0.5f);
  // The new manager and scheduler are never updated here, and the director's ones no longer hold
  // the node's work, so nothing logs.
  EXPECT_EQ(log, Log{});
  EXPECT_EQ(lone->getActionManager(), manager);
  EXPECT_EQ(lone->getScheduler(), scheduler);
  lone->setActionManager(manager);  // the same one: its actions stay
  // runAction returns the action, so the creator's reference can be released in one chain while
  // the manager keeps its own.
  lone->runAction(new Stepper(&log, "T"))->release();
  // Setting the same manager again returns early, so T is still found below.
  lone->setActionManager(manager);
  EXPECT_NE(manager->getActionByTag(kCCActionTagInvalid, lone), nullptr);
  lone->cleanup();
  lone->onExitScene();
}

TEST_F(NodeTest, RetainingSettersTakeTheNewObjectBeforeLettingGoOfTheOld) {
  RecordingNode* holder = node("H");
  auto* object = new Probe(&log, "object");
  holder->setUserObject(object);
  object->release();  // the node holds the only reference
  // Setting the only reference again stays alive because hold retains before it releases.
  holder->setUserObject(object);
  EXPECT_EQ(holder->getUserObject(), object);
  EXPECT_EQ(object->getReferenceCount(), 1u);
  // Clearing the slot drops the last reference, and the probe logs that it is gone.
  holder->setUserObject(nullptr);
  EXPECT_EQ(log, Log{"object gone"});

  int data = 0;
  holder->setUserData(&data);
  EXPECT_EQ(holder->getUserData(), &data);
}

// setPositionX and setPositionY reach an override of setPosition.
class PositionLogger : public CCNode {
 public:
  explicit PositionLogger(Log* log) : log_(log) {}
  void setPosition(const CCPoint& p) override {
    log_->push_back("setPosition " + fmt(p.x) + " " + fmt(p.y));
    CCNode::setPosition(p);
  }

 private:
  Log* log_;
};

TEST_F(NodeTest, OneCoordinateSettersGoThroughSetPosition) {
  auto* n = make<PositionLogger>(&log);
  n->setPosition(CCPoint(1, 2));
  // Both one-coordinate setters dispatch to the override, each keeping the other coordinate.
  n->setPositionX(5);
  n->setPositionY(-3);
  EXPECT_EQ(log, (Log{"setPosition 1 2", "setPosition 5 2", "setPosition 5 -3"}));
  EXPECT_EQ(n->getPositionX(), 5.0f);
  EXPECT_EQ(n->getPositionY(), -3.0f);
}

// ---- transforms ----

struct PointCase {
  CCPoint local;
  CCPoint parent;
};

struct TransformCase {
  const char* what;
  std::function<void(CCNode*)> set;
  std::vector<PointCase> points;
};

TEST_F(NodeTest, TheLocalTransformPlacesPointsAsWorkedOutByHand) {
  // Each point pair is worked by hand. With anchor (20,10) at (100,50), the origin lands at
  // (80,40). A clockwise 90° turn maps (x,y) to (y,-x): (1,0) plus (5,7) gives (5,6), and about
  // the anchor, (-20,-10) becomes (-10,20), which plus (100,100) gives (90,120). Skew x 45 adds y
  // to x: (0,2) plus (3,4) gives (5,6).
  const TransformCase cases[] = {
      {"position only", [](CCNode* n) { n->setPosition(CCPoint(10, 20)); }, {{{1, 0}, {11, 20}}, {{0, 0}, {10, 20}}}},
      {"anchor (0.5,0.5): the position names the centre",
       [](CCNode* n) {
         n->setContentSize(CCSize(40, 20));
         n->setAnchorPoint(CCPoint(0.5f, 0.5f));
         n->setPosition(CCPoint(100, 50));
       },
       {{{20, 10}, {100, 50}}, {{0, 0}, {80, 40}}}},
      {"ignore anchor: the position names the lower-left corner",
       [](CCNode* n) {
         n->setContentSize(CCSize(40, 20));
         n->setAnchorPoint(CCPoint(0.5f, 0.5f));
         n->setIgnoreAnchorForPosition(true);
         n->setPosition(CCPoint(100, 50));
       },
       {{{0, 0}, {100, 50}}, {{40, 20}, {140, 70}}}},
      {"rotation 90 turns clockwise in a y-up space",
       [](CCNode* n) {
         n->setRotation(90);
         n->setPosition(CCPoint(5, 7));
       },
       {{{1, 0}, {5, 6}}, {{0, 1}, {6, 7}}}},
      {"rotation 90 about the anchor",
       [](CCNode* n) {
         n->setContentSize(CCSize(40, 20));
         n->setAnchorPoint(CCPoint(0.5f, 0.5f));
         n->setRotation(90);
         n->setPosition(CCPoint(100, 100));
       },
       {{{20, 10}, {100, 100}}, {{0, 0}, {90, 120}}}},
      {"scale about the anchor",
       [](CCNode* n) {
         n->setContentSize(CCSize(40, 20));
         n->setAnchorPoint(CCPoint(0.5f, 0.5f));
         n->setScaleX(2);
         n->setScaleY(3);
       },
       {{{20, 10}, {0, 0}}, {{0, 0}, {-40, -30}}}},
      {"skew x 45",
       [](CCNode* n) {
         n->setSkewX(45);
         n->setPosition(CCPoint(3, 4));
       },
       {{{0, 2}, {5, 6}}, {{1, 0}, {4, 4}}}},
      {"skew x 45 about the anchor",
       [](CCNode* n) {
         n->setContentSize(CCSize(10, 10));
         n->setAnchorPoint(CCPoint(0.5f, 0.5f));
         n->setSkewX(45);
       },
       {{{5, 5}, {0, 0}}, {{0, 0}, {-10, -5}}}},
      {"extra transform after the anchor offset",
       [](CCNode* n) {
         n->setContentSize(CCSize(10, 10));
         n->setAnchorPoint(CCPoint(0.5f, 0.5f));
         n->setPosition(CCPoint(100, 0));
         // The origin lands at position minus anchor plus the extra translation, (100-5+1, 0-5+1)
         // = (96,-4), and the extra scale of 2 puts local (5,5) ten units further on.
         n->setExtraTransform(2, 0, 0, 2, 1, 1);
       },
       {{{0, 0}, {96, -4}}, {{5, 5}, {106, 6}}}},
      {"extra transform with skew: neither skew nor anchor offset",
       [](CCNode* n) {
         n->setContentSize(CCSize(10, 10));
         n->setAnchorPoint(CCPoint(0.5f, 0.5f));
         n->setPosition(CCPoint(100, 0));
         n->setSkewX(45);
         // Here skew and the anchor offset are left out: the origin lands at position plus the
         // extra translation, (101,1).
         n->setExtraTransform(2, 0, 0, 2, 1, 1);
       },
       {{{0, 0}, {101, 1}}, {{5, 5}, {111, 11}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CCNode* n = make<CCNode>();
    c.set(n);
    const CCAffineTransform t = n->localToParentTransform();
    // Mapping each expected parent point back through the inverse checks that the inverse matches
    // the forward transform.
    const CCAffineTransform inverse = n->parentToLocalTransform();
    for (const auto& p : c.points) {
      const CCPoint got = ccPointApplyAffine(p.local, t);
      EXPECT_NEAR(got.x, p.parent.x, 1e-4f) << "local " << p.local.x << "," << p.local.y;
      EXPECT_NEAR(got.y, p.parent.y, 1e-4f) << "local " << p.local.x << "," << p.local.y;
      const CCPoint back = ccPointApplyAffine(p.parent, inverse);
      EXPECT_NEAR(back.x, p.local.x, 1e-4f);
      EXPECT_NEAR(back.y, p.local.y, 1e-4f);
    }
  }
}

TEST_F(NodeTest, TheAnchorFollowsTheContentSizeAndTheInverseFollowsEveryChange) {
  CCNode* n = make<CCNode>();
  n->setAnchorPoint(CCPoint(0.5f, 0.5f));
  n->setContentSize(CCSize(30, 10));
  // Half of 30x10 gives (15,5); the next size gives (4,2).
  EXPECT_EQ(n->getAnchorInPoints(), CCPoint(15, 5));
  n->setContentSize(CCSize(8, 4));
  EXPECT_EQ(n->getAnchorInPoints(), CCPoint(4, 2));

  const struct {
    const char* what;
    std::function<void(CCNode*)> change;
    CCPoint parentOfOrigin;  // where local (0,0) lands afterwards
  } changes[] = {
      {"position", [](CCNode* m) { m->setPosition(CCPoint(10, 0)); }, {6, -2}},
      {"x position", [](CCNode* m) { m->setPositionX(20); }, {16, -2}},
      {"scale", [](CCNode* m) { m->setScale(2); }, {12, -4}},
      {"ignore anchor", [](CCNode* m) { m->setIgnoreAnchorForPosition(true); }, {16, -2}},
      {"size", [](CCNode* m) { m->setContentSize(CCSize(100, 100)); }, {-30, -50}},
      {"y scale", [](CCNode* m) { m->setScaleY(1); }, {-30, 0}},
      {"anchor", [](CCNode* m) { m->setAnchorPoint(CCPoint(0, 0)); }, {20, 0}},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    // The inverse is cached first, so each change below must mark it stale, or the old inverse
    // would map the point wrongly.
    n->parentToLocalTransform();  // cached
    c.change(n);
    const CCPoint local = ccPointApplyAffine(c.parentOfOrigin, n->parentToLocalTransform());
    EXPECT_NEAR(local.x, 0, 1e-5f);
    EXPECT_NEAR(local.y, 0, 1e-5f);
  }
}

TEST_F(NodeTest, TheExtraTransformIsLoggedWithItsSixNumbers) {
  CCNode* n = make<CCNode>();
  const size_t before = host().output.size();
  // Each of the six numbers appears in the log in fixed six-decimal form, separated by bars.
  n->setExtraTransform(1, 0.5f, -2, 1, 3, 4);
  ASSERT_GT(host().output.size(), before);
  EXPECT_NE(host().output.back().find("1.000000 | 0.500000 | -2.000000 | 1.000000 | 3.000000 | 4.000000"),
            std::string::npos)
      << host().output.back();
  EXPECT_TRUE(CCNodeTestAccess::hasExtraTransform(*n));
}

class Conversions : public NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    // Parent: at (100,50), twice as large. Child: at (10,5), turned 90.
    parent = make<CCNode>();
    parent->setPosition(CCPoint(100, 50));
    parent->setScale(2);
    child = make<CCNode>();
    child->setPosition(CCPoint(10, 5));
    child->setRotation(90);
    parent->addChild(child);
  }
  CCNode* parent = nullptr;
  CCNode* child = nullptr;
};

TEST_F(Conversions, PointsGoBetweenTheChildAndTheWorldThroughEveryAncestor) {
  // The child's origin is (10,5) scaled by 2, plus (100,50): (120,60). Local (-3,2) turns to
  // (2,3), doubles to (4,6), and lands at (124,66).
  const PointCase cases[] = {{{0, 0}, {120, 60}}, {{1, 0}, {120, 58}}, {{0, 1}, {122, 60}}, {{-3, 2}, {124, 66}}};
  for (const auto& c : cases) {
    const CCPoint world = child->convertToWorldSpace(c.local);
    EXPECT_NEAR(world.x, c.parent.x, 1e-4f);
    EXPECT_NEAR(world.y, c.parent.y, 1e-4f);
    const CCPoint local = child->convertToLocalSpace(c.parent);
    EXPECT_NEAR(local.x, c.local.x, 1e-4f);
    EXPECT_NEAR(local.y, c.local.y, 1e-4f);
  }
}

TEST_F(Conversions, ATouchIsTakenInGLCoordinates) {
  director->setWinSize(CCSize(480, 320));
  director->setProjection(kCCDirectorProjection2D);
  // The touch carries the world point (124,66) in y-down window terms, 320-66, and converting it
  // must give back the local (-3,2) from the previous case.
  auto* touch = new CCTouch(0, 0, CCPoint(124, 320 - 66));  // y down
  const CCPoint local = child->convertTouchToLocalSpace(touch);
  touch->release();
  EXPECT_NEAR(local.x, -3, 1e-3f);
  EXPECT_NEAR(local.y, 2, 1e-3f);
}

// ---- the model-view matrix while drawing ----

ccMat4 modelView() {
  ccMat4 m;
  ccGLGetMatrix(qkgl::GL_MODELVIEW, &m);
  return m;
}

TEST_F(NodeTest, DrawingHappensInsideTheNodesMatrixWithItsDepthAndCamera) {
  RecordingNode* root = node("R");
  RecordingNode* n = node("N");
  root->setPosition(CCPoint(100, 0));
  n->setPosition(CCPoint(10, 20));
  n->setDepthZ(5);
  n->setContentSize(CCSize(8, 6));
  n->setAnchorPoint(CCPoint(0.5f, 0.5f));
  root->addChild(n);
  ccMat4 seen{};
  n->onDraw = [&] { seen = modelView(); };
  ccGLMatrixMode(qkgl::GL_MODELVIEW);
  ccGLLoadIdentity();

  const struct {
    const char* what;
    std::function<void()> set;
    float z;
  } cases[] = {
      {"no camera", [] {}, 5},
      {"a camera nothing moved: the identity", [&] { n->getCamera(); }, 5},
      {"a camera one unit out: one unit further away", [&] { n->getCamera()->setEye(0, 0, 1); }, 4},
      {"the camera restored", [&] { n->getCamera()->restore(); }, 5},
  };
  // The cases run in order on one node, so the camera made in the second case is the one moved in
  // the third and restored in the fourth.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    render(root);
    EXPECT_FLOAT_EQ(seen.mat[12], 106);  // 100 + 10 - 4
    EXPECT_FLOAT_EQ(seen.mat[13], 17);   // 20 - 3
    EXPECT_NEAR(seen.mat[14], c.z, 1e-5f);
    const ccMat4 after = modelView();
    EXPECT_EQ(after.mat[12], 0.0f) << "the visit pops what it pushed";
  }
}

TEST_F(NodeTest, AncestorTransformsApplyRootFirstWithoutTheNodesOwn) {
  CCNode* root = make<CCNode>();
  CCNode* middle = make<CCNode>();
  CCNode* leaf = make<CCNode>();
  root->setScale(2);
  middle->setPosition(CCPoint(10, 0));
  leaf->setPosition(CCPoint(1000, 1000));
  root->addChild(middle);
  middle->addChild(leaf);
  ccGLMatrixMode(qkgl::GL_MODELVIEW);
  ccGLLoadIdentity();
  // The leaf's own position of (1000,1000) must not appear in the matrix, only the ancestors'.
  leaf->applyAncestorTransforms();
  const ccMat4 m = modelView();
  EXPECT_FLOAT_EQ(m.mat[0], 2);
  EXPECT_FLOAT_EQ(m.mat[12], 20);  // the root's scale applies to the middle's position
  EXPECT_FLOAT_EQ(m.mat[13], 0);
}

// ---- grid hooks ----

class TestGrid : public GridBase {
 public:
  explicit TestGrid(Log* log) : log_(log) {}
  void beforeDraw() override { log_->push_back("grid.before"); }
  void afterDraw(CCNode* target) override { log_->push_back("grid.after " + static_cast<RecordingNode*>(target)->name()); }
  void blit() override {}

 private:
  Log* log_;
};

TEST_F(NodeTest, AGridsStepsWrapTheDrawingOnlyWhileItIsActive) {
  RecordingNode* n = node("N");
  n->addChild(node("C"));
  auto* grid = new TestGrid(&log);
  n->setGrid(grid);
  grid->release();
  // A grid that is set but not active adds no steps to the drawing.
  EXPECT_EQ(render(n), (Log{"N.draw", "C.draw"}));
  grid->setActive(true);
  EXPECT_EQ(render(n), (Log{"grid.before", "N.draw", "C.draw", "grid.after N"}));
  EXPECT_EQ(n->getGrid(), grid);
}

// ---- the children's sort ----

TEST_F(NodeTest, SortingIsStableByZOrderThenArrival) {
  CCNode* parent = make<CCNode>();
  const struct {
    int32_t z;
    uint32_t arrival;
  } children[] = {{2, 0}, {-1, 7}, {0, 0}, {2, 3}, {-1, 0}, {0, 5}, {0, 0}, {-1, 7}, {INT32_MIN, 9}, {INT32_MAX, 0}};
  std::vector<CCNode*> made;
  for (const auto& c : children) {
    CCNode* child = make<CCNode>();
    parent->addChildZ(child, c.z);
    child->setArrivalOrder(c.arrival);
    made.push_back(child);
  }
  parent->sortChildren();
  // Sorted by hand: INT32_MIN first, then z -1 as 4, 1, 7; z 0 as 2, 6, 5; z 2 as 0, 3; then
  // INT32_MAX. Pairs with equal z and arrival (1 and 7, 2 and 6) keep their array order, which
  // shows the sort is stable.
  const int order[] = {8, 4, 1, 7, 2, 6, 5, 0, 3, 9};
  for (uint32_t i = 0; i < 10; ++i)
    EXPECT_EQ(parent->getChildren()->objectAtIndex(i), made[size_t(order[i])]) << "position " << i;
}

}  // namespace
}  // namespace scene2d
