/*
 * Drives the action manager with actions and targets that log their start, steps, stop and
 * destruction, and each test compares one frame's log. Targets are autoreleased and actions
 * released right after adding, so the manager holds the only lasting references. Once the pool is
 * popped, a target lives only through its entry. Hooks run inside a step or a destructor to add
 * and remove actions and entries while the manager is walking or dying.
 */
#include <functional>
#include <string>
#include <vector>

#include "module/framework/action_manager/cc_action.h"
#include "module/framework/action_manager/cc_action_manager.h"
#include "module/framework/test/framework_fixture.h"
#include "module/framework/test/probe.h"

using namespace scene2d;

namespace {

// An action that logs its start, steps, stop and destruction, is done after
// a given number of steps and may run a hook inside a step.
class RecordingAction : public CCAction {
 public:
  RecordingAction(Log* log, std::string name, int steps) : log_(log), name_(std::move(name)), steps_(steps) {}
  ~RecordingAction() override { log_->push_back(name_ + " gone"); }

  void startWithTarget(CCObject* target) override {
    log_->push_back(name_ + " start");
    CCAction::startWithTarget(target);
  }
  void stop() override {
    log_->push_back(name_ + " stop");
    CCAction::stop();
  }
  void step(float dt) override {
    ++stepped_;
    log_->push_back(name_ + " step " + fmt(dt));
    // The hook runs after the step is logged, so whatever it removes shows up after this step.
    if (onStep) onStep();
  }
  // Done once stepped as many times as asked; with 1 it is done after its first step.
  bool isDone() const override { return stepped_ >= steps_; }

  int stepped() const { return stepped_; }
  std::function<void()> onStep;

 private:
  Log* log_;
  std::string name_;
  int steps_;
  int stepped_ = 0;
};

class ActionManagerTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    manager = new CCActionManager;
  }
  void TearDown() override {
    // Null when a test has already released the manager itself.
    if (manager) manager->release();
    FrameworkTest::TearDown();
  }

  // A target the test does not hold: the manager alone keeps it alive.
  Probe* target(const std::string& name) {
    auto* probe = new Probe(&log, name);
    probe->autorelease();
    return probe;
  }
  // An action handed to the manager, which holds the only reference.
  RecordingAction* run(const std::string& name, int steps, CCObject* on, bool paused = false) {
    auto* action = new RecordingAction(&log, name, steps);
    manager->addAction(action, on, paused);
    // The manager's array keeps it alive from here, so its removal destroys it.
    action->release();
    return action;
  }
  Log frame(float dt) {
    log.clear();
    manager->update(dt);
    return log;
  }

  CCActionManager* manager = nullptr;
  Log log;
};

TEST_F(ActionManagerTest, TheActionBaseKeepsItsFirstTargetAndTag) {
  auto* action = new CCAction;
  auto* node = new CCObject;
  EXPECT_EQ(action->getTag(), kCCActionTagInvalid);
  EXPECT_TRUE(action->isDone());
  action->startWithTarget(node);
  EXPECT_EQ(action->getTarget(), node);
  EXPECT_EQ(action->getFirstTarget(), node);
  action->step(1.0f);
  action->update(0.5f);
  action->stop();
  EXPECT_EQ(action->getTarget(), nullptr);
  EXPECT_EQ(action->getFirstTarget(), node);
  EXPECT_EQ(node->getReferenceCount(), 1u);  // targets are not retained

  action->setTag(12);
  auto* copy = static_cast<CCAction*>(action->duplicate());
  EXPECT_EQ(copy->getTag(), 12);
  // The copy carries the tag but has never been started.
  EXPECT_EQ(copy->getFirstTarget(), nullptr);
  EXPECT_EQ(copy->getReferenceCount(), 1u);
  copy->release();
  action->release();
  node->release();
}

TEST_F(ActionManagerTest, AnAddedActionStartsAtOnceAndAFinishedOneIsStoppedThenDropped) {
  Probe* node = target("node");
  run("a", 2, node);
  EXPECT_EQ(log, Log{"a start"});
  EXPECT_EQ(frame(0.25f), Log{"a step 0.25"});
  // Done after its second step: stopped, then destroyed by its removal within the same frame.
  EXPECT_EQ(frame(0.5f), (Log{"a step 0.5", "a stop", "a gone"}));
  EXPECT_EQ(frame(0.5f), Log{});
}

TEST_F(ActionManagerTest, ATargetHeldByTheManagerAloneGoesWithItsLastAction) {
  Probe* node = target("node");
  run("a", 1, node);
  // The pool releases the test's autorelease, leaving the manager's retain as the only one.
  CCAutoreleaseStack::shared()->pop();  // the frame's pool lets go of the node
  EXPECT_EQ(node->getReferenceCount(), 1u);
  EXPECT_EQ(frame(1.0f), (Log{"a step 1", "a stop", "a gone", "node gone"}));
}

TEST_F(ActionManagerTest, TargetsAreSteppedInTheOrderTheyCameAndActionsInTheOrderAdded) {
  Probe* first = target("first");
  Probe* second = target("second");
  run("s1", 9, second);
  run("f1", 9, first);
  run("s2", 9, second);
  log.clear();
  // second's entry came first, with s1, so it is walked before first's.
  EXPECT_EQ(frame(1.0f), (Log{"s1 step 1", "s2 step 1", "f1 step 1"}));
}

TEST_F(ActionManagerTest, AnActionRemovingAllActionsOfItsTargetIsReleasedOnceAndNeitherStoppedNorSteppedAgain) {
  Probe* node = target("node");
  Probe* other = target("other");
  RecordingAction* a = run("a", 9, node);
  run("b", 9, node);
  run("c", 9, other);
  a->onStep = [&] { manager->removeAllActionsFromTarget(node); };
  CCAutoreleaseStack::shared()->pop();
  // a's step clears node's actions, and b is destroyed at once. a is salvaged and released after
  // its step. The emptied entry is then deleted, releasing node, before other's c runs.
  EXPECT_EQ(frame(1.0f), (Log{"a step 1", "b gone", "a gone", "node gone", "c step 1"}));
  EXPECT_EQ(frame(1.0f), Log{"c step 1"});
}

TEST_F(ActionManagerTest, AnActionRemovingAnEarlierOneOfItsTargetDoesNotSkipTheNext) {
  Probe* node = target("node");
  RecordingAction* a = run("a", 9, node);
  RecordingAction* b = run("b", 9, node);
  run("c", 9, node);
  b->onStep = [&] { manager->removeAction(a); };
  // a, at 0, goes while b, at 1, steps. The index drops to 0, so c, now at 1, is still stepped.
  EXPECT_EQ(frame(1.0f), (Log{"a step 1", "b step 1", "a gone", "c step 1"}));
  b->onStep = nullptr;
  EXPECT_EQ(frame(1.0f), (Log{"b step 1", "c step 1"}));
}

TEST_F(ActionManagerTest, AnActionRemovingItselfAndTheNextOneLeavesTheRestStepping) {
  Probe* node = target("node");
  RecordingAction* a = run("a", 9, node);
  RecordingAction* b = run("b", 9, node);
  run("c", 9, node);
  a->onStep = [&] {
    manager->removeAction(b);
    manager->removeAction(a);
  };
  // b at 1 goes first. Then a, at 0, is salvaged and the index drops to -1, so c, now at 0, is
  // stepped next.
  EXPECT_EQ(frame(1.0f), (Log{"a step 1", "b gone", "a gone", "c step 1"}));
}

TEST_F(ActionManagerTest, AnActionAddedDuringTheWalkIsSteppedInThatFrame) {
  Probe* node = target("node");
  Probe* later = target("later");
  RecordingAction* a = run("a", 9, node);
  bool added = false;
  a->onStep = [&] {
    if (added) return;
    added = true;
    run("added", 9, node);
    run("elsewhere", 9, later);
  };
  // The count is read again each round, so added is stepped this frame. later's new entry joins
  // the table after node's, so the walk reaches it too.
  EXPECT_EQ(frame(1.0f),
            (Log{"a step 1", "added start", "elsewhere start", "added step 1", "elsewhere step 1"}));
}

TEST_F(ActionManagerTest, AFinishedActionIsStoppedBeforeItGoesAndARemovedOneIsNeverStopped) {
  Probe* node = target("node");
  RecordingAction* a = run("a", 1, node);
  RecordingAction* b = run("b", 9, node);
  a->onStep = [&] { manager->removeAction(b); };
  // b was removed by a's hook and is never stopped. a finishes after its one step, so it is
  // stopped before it goes.
  EXPECT_EQ(frame(1.0f), (Log{"a step 1", "b gone", "a stop", "a gone"}));
}

TEST_F(ActionManagerTest, PausedTargetsKeepTheirActionsWhereTheyStopped) {
  Probe* node = target("node");
  // With no entry yet, the pause is lost.
  manager->pauseTarget(node);  // no entry: nothing
  RecordingAction* a = run("a", 3, node, false);
  frame(1.0f);
  manager->pauseTarget(node);
  EXPECT_EQ(frame(1.0f), Log{});
  EXPECT_EQ(frame(1.0f), Log{});
  // One step only: the paused frames stepped nothing.
  EXPECT_EQ(a->stepped(), 1);
  manager->resumeTarget(node);
  EXPECT_EQ(frame(1.0f), Log{"a step 1"});
  EXPECT_EQ(frame(1.0f), (Log{"a step 1", "a stop", "a gone"}));
}

TEST_F(ActionManagerTest, ThePausedArgumentOnlyCountsForANewEntry) {
  Probe* running = target("running");
  Probe* paused = target("paused");
  run("r1", 9, running, false);
  run("r2", 9, running, true);
  run("p1", 9, paused, true);
  run("p2", 9, paused, false);
  // p1 made paused's entry paused, and p2's false changed nothing. running's entry was made
  // unpaused, so r2's true is ignored.
  EXPECT_EQ(frame(1.0f), (Log{"r1 step 1", "r2 step 1"}));
  manager->resumeTarget(paused);
  EXPECT_EQ(frame(1.0f), (Log{"r1 step 1", "r2 step 1", "p1 step 1", "p2 step 1"}));
}

TEST_F(ActionManagerTest, TagsFindAndRemoveTheFirstMatch) {
  Probe* node = target("node");
  Probe* other = target("other");
  RecordingAction* a = run("a", 9, node);
  RecordingAction* b = run("b", 9, node);
  RecordingAction* c = run("c", 9, other);
  a->setTag(7);
  b->setTag(7);
  c->setTag(7);
  EXPECT_EQ(manager->getActionByTag(7, node), a);
  EXPECT_EQ(manager->getActionByTag(8, node), nullptr);
  EXPECT_EQ(manager->getActionByTag(7, nullptr), nullptr);
  manager->removeActionByTag(7, node);
  EXPECT_EQ(log.back(), "a gone");
  EXPECT_EQ(manager->getActionByTag(7, node), b);
  // A target with no entry: nothing is removed.
  manager->removeActionByTag(7, target("no entry"));
  EXPECT_EQ(manager->getActionByTag(7, other), c);
}

TEST_F(ActionManagerTest, RemovingTheLastActionOutsideTheFrameDeletesTheEntryAtOnce) {
  Probe* node = target("node");
  RecordingAction* a = run("a", 9, node);
  CCAutoreleaseStack::shared()->pop();
  log.clear();
  manager->removeAction(a);
  // Outside a frame the emptied entry is deleted at once, releasing the node.
  EXPECT_EQ(log, (Log{"a gone", "node gone"}));
  // Null arguments return before any lookup.
  manager->removeAction(nullptr);
  manager->removeAllActionsFromTarget(nullptr);
}

TEST_F(ActionManagerTest, RemovingAnotherTargetsEntryDuringTheWalkIsSafe) {
  Probe* first = target("first");
  Probe* second = target("second");
  Probe* third = target("third");
  RecordingAction* a = run("a", 9, first);
  run("b", 9, second);
  run("c", 9, third);
  a->onStep = [&] { manager->removeAllActionsFromTarget(second); };
  CCAutoreleaseStack::shared()->pop();
  // second's entry is not the one being walked, so it goes at once. The walk still reaches third
  // because next is read after a's step.
  EXPECT_EQ(frame(1.0f), (Log{"a step 1", "b gone", "second gone", "c step 1"}));
}

TEST_F(ActionManagerTest, DestroyingTheManagerReleasesEveryActionAndTarget) {
  Probe* first = target("first");
  Probe* second = target("second");
  run("a", 9, first);
  run("b", 9, second);
  CCAutoreleaseStack::shared()->pop();
  log.clear();
  manager->release();
  manager = nullptr;
  // Entries go in table order, each action before its target.
  EXPECT_EQ(log, (Log{"a gone", "first gone", "b gone", "second gone"}));
}

TEST_F(ActionManagerTest, ATargetThatRemovesAnothersActionsAsItDiesDoesNotBreakTheDestruction) {
  Probe* first = target("first");
  Probe* second = target("second");
  first->onDestroy = [&] { manager->removeAllActionsFromTarget(second); };
  run("a", 9, first);
  run("b", 9, second);
  CCAutoreleaseStack::shared()->pop();
  log.clear();
  manager->release();
  manager = nullptr;
  // first's destruction removes second's entry, so second goes before first's own log line. The
  // destructor's loop then finds the table empty.
  EXPECT_EQ(log, (Log{"a gone", "b gone", "second gone", "first gone"}));
}

}  // namespace
