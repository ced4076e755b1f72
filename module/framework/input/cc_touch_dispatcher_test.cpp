// The touch dispatcher: priorities, claims and swallowing, the copy the
// standard handlers get, registrations changed from inside a dispatch, and
// the Windows-API extension's call after every end.
#include <functional>
#include <string>
#include <vector>

#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_set.h"
#include "module/framework/input/cc_targeted_touch_handler.h"
#include "module/framework/input/cc_touch.h"
#include "module/framework/input/cc_touch_delegate.h"
#include "module/framework/input/cc_touch_dispatcher.h"
#include "module/framework/test/cc_touch_dispatcher_access.h"
#include "module/framework/test/framework_fixture.h"
#include "module/framework/test/probe.h"

namespace scene2d {
namespace {

// A delegate that logs what it is offered as "name phase touch-id" (sets
// as "name phases {ids}"), claims when told to and may run a hook.
class Receiver : public CCObject, public CCTouchDelegate {
 public:
  // With claims false, touchBegan always answers false. As a targeted handler, such a receiver
  // logs began but is never offered later phases.
  Receiver(Log* log, std::string name, bool claims = true) : log_(log), name_(std::move(name)), claims_(claims) {}

  bool touchBegan(CCTouch* touch, CCEvent*) override {
    note("began", touch);
    // A claimOnly of -1 claims every touch; any other value claims only the touch with that id.
    return claims_ && (claimOnly < 0 || touch->getID() == claimOnly);
  }
  void touchMoved(CCTouch* touch, CCEvent*) override { note("moved", touch); }
  void touchEnded(CCTouch* touch, CCEvent*) override { note("ended", touch); }
  void touchCancelled(CCTouch* touch, CCEvent*) override { note("cancelled", touch); }
  void touchesBegan(CCSet* touches, CCEvent*) override { noteSet("began", touches); }
  void touchesMoved(CCSet* touches, CCEvent*) override { noteSet("moved", touches); }
  void touchesEnded(CCSet* touches, CCEvent*) override { noteSet("ended", touches); }
  void touchesCancelled(CCSet* touches, CCEvent*) override { noteSet("cancelled", touches); }

  std::function<void()> hook;
  int32_t claimOnly = -1;  // the one touch id it claims, when set

 private:
  void note(const char* phase, CCTouch* touch) {
    log_->push_back(name_ + " " + phase + " " + std::to_string(touch->getID()));
    run();
  }
  void noteSet(const char* phase, CCSet* touches) {
    std::string ids;
    for (CCObject* member : *touches) ids += (ids.empty() ? "" : ",") + std::to_string(static_cast<CCTouch*>(member)->getID());
    // An "s" is added to the phase, so a set call logs as "layer begans {0}" and is told apart
    // from single-touch lines.
    log_->push_back(name_ + " " + phase + "s {" + ids + "}");
    run();
  }
  void run() {
    if (!hook) return;
    // The hook is moved out and cleared before it runs. It therefore fires once, and registrations
    // it makes cannot trigger it again later in the same dispatch.
    auto once = std::move(hook);
    hook = nullptr;
    once();
  }

  Log* log_;
  std::string name_;
  bool claims_;
};

int g_winApiCalls = 0;
// Counts calls that reach the registered qvoWinAPI table, so tests can see how often touchesEnded
// got there.
int32_t winApiFirst() {
  ++g_winApiCalls;
  return 0;
}

class TouchDispatcherTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    dispatcher = new CCTouchDispatcher;
    dispatcher->enable();
    g_winApiCalls = 0;
    // Every slot of the table points at winApiFirst, so whichever entry touchesEnded uses gets
    // counted.
    host().registerExtension("qvoWinAPI", std::vector<void*>(13, reinterpret_cast<void*>(winApiFirst)));
  }
  void TearDown() override {
    // The fixture holds one reference to each receiver and each touch, and releases them after the
    // dispatcher.
    dispatcher->release();
    for (Receiver* receiver : receivers) receiver->release();
    for (CCTouch* touch : touches) touch->release();
    FrameworkTest::TearDown();
  }

  Receiver* receiver(const std::string& name, bool claims = true) {
    receivers.push_back(new Receiver(&log, name, claims));
    return receivers.back();
  }
  CCTouch* touch(int32_t id) {
    touches.push_back(new CCTouch(id, 0, CCPoint()));
    return touches.back();
  }
  // One phase of these touches through the view's entry point; what it logged.
  Log send(int32_t phase, std::vector<CCTouch*> members) {
    // Cleared first, so the returned log holds only the lines from this phase.
    log.clear();
    CCSet* set = new CCSet;
    for (CCTouch* t : members) set->addObject(t);
    switch (phase) {
      case kCCTouchBegan: dispatcher->touchesBegan(set, nullptr); break;
      case kCCTouchMoved: dispatcher->touchesMoved(set, nullptr); break;
      case kCCTouchEnded: dispatcher->touchesEnded(set, nullptr); break;
      case kCCTouchCancelled: dispatcher->touchesCancelled(set, nullptr); break;
    }
    set->release();
    return log;
  }

  CCTouchDispatcher* dispatcher = nullptr;
  std::vector<Receiver*> receivers;
  std::vector<CCTouch*> touches;
  Log log;
};

TEST_F(TouchDispatcherTest, ASwallowedTouchReachesNobodyAfterItsClaimant) {
  // menu, at -128, comes before zero at 0. Because menu claims and swallows, neither zero nor the
  // standard layer sees touch 0 while the claim lasts.
  dispatcher->addTargetedDelegate(receiver("zero"), 0, true);
  dispatcher->addTargetedDelegate(receiver("menu"), -128, true);
  dispatcher->addStandardDelegate(receiver("layer"), 0);
  CCTouch* t = touch(0);
  EXPECT_EQ(send(kCCTouchBegan, {t}), (Log{"menu began 0"}));
  EXPECT_EQ(send(kCCTouchMoved, {t}), (Log{"menu moved 0"}));
  EXPECT_EQ(send(kCCTouchEnded, {t}), (Log{"menu ended 0"}));
  // Ended: no longer claimed.
  EXPECT_EQ(send(kCCTouchMoved, {t}), (Log{"layer moveds {0}"}));
}

TEST_F(TouchDispatcherTest, OnlyTheTouchesAHandlerClaimedBringItTheirLaterPhases) {
  // picky declines at began, so the touch falls through to layer, and picky is never offered the
  // later phases.
  dispatcher->addTargetedDelegate(receiver("picky", false), 0, true);
  dispatcher->addStandardDelegate(receiver("layer"), 0);
  CCTouch* t = touch(0);
  EXPECT_EQ(send(kCCTouchBegan, {t}), (Log{"picky began 0", "layer begans {0}"}));
  for (int32_t phase : {int32_t(kCCTouchMoved), int32_t(kCCTouchEnded)})
    EXPECT_EQ(send(phase, {t}).front().rfind("layer", 0), 0u) << phase;
}

TEST_F(TouchDispatcherTest, AClaimWithoutSwallowingLetsTheNextHandlerClaimToo) {
  dispatcher->addTargetedDelegate(receiver("first"), 1, false);
  dispatcher->addTargetedDelegate(receiver("second"), 2, false);
  dispatcher->addStandardDelegate(receiver("layer"), 0);
  CCTouch* t = touch(3);
  // Neither handler swallows, so both claim touch 3 and layer still gets it. The cancel ends both
  // claims, so the later move reaches only layer.
  EXPECT_EQ(send(kCCTouchBegan, {t}), (Log{"first began 3", "second began 3", "layer begans {3}"}));
  EXPECT_EQ(send(kCCTouchCancelled, {t}), (Log{"first cancelled 3", "second cancelled 3", "layer cancelleds {3}"}));
  EXPECT_EQ(send(kCCTouchMoved, {t}), (Log{"layer moveds {3}"}));
}

TEST_F(TouchDispatcherTest, SwallowingTakesATouchOutOfTheSetTheStandardHandlersGet) {
  Receiver* menu = receiver("menu");
  menu->claimOnly = 0;
  dispatcher->addTargetedDelegate(menu, -128, true);
  dispatcher->addStandardDelegate(receiver("layer"), 0);
  // menu claims and swallows touch 0 and declines touch 1, so the copy given to layer has lost
  // touch 0. Only the size and the last line are checked, because the order of the two menu lines
  // follows the set's own order.
  const Log got = send(kCCTouchBegan, {touch(0), touch(1)});
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got.back(), "layer begans {1}");
}

TEST_F(TouchDispatcherTest, HandlersGoByPriorityNewerFirstAmongEquals) {
  dispatcher->addStandardDelegate(receiver("b5"), 5);
  dispatcher->addStandardDelegate(receiver("a0"), 0);
  dispatcher->addStandardDelegate(receiver("c0"), 0);
  dispatcher->addStandardDelegate(receiver("d-3"), -3);
  // receivers[0] is b5; its existing handler keeps priority 5.
  dispatcher->addStandardDelegate(receivers[0], -100);  // a delegate twice: dropped
  // Sorted by priority, -3 comes first; c0 goes ahead of a0 because it was added later with an
  // equal priority.
  EXPECT_EQ(send(kCCTouchBegan, {touch(0)}), (Log{"d-3 begans {0}", "c0 begans {0}", "a0 begans {0}", "b5 begans {0}"}));
  EXPECT_EQ(CCTouchDispatcherTestAccess::getStandardHandlers(*dispatcher)->count(), 4u);
}

TEST_F(TouchDispatcherTest, WithoutStandardHandlersNoCopyOfTheSetIsMade) {
  size_t during = 0;
  Receiver* menu = receiver("menu");
  dispatcher->addTargetedDelegate(menu, 0, true);
  // The live block count read during the hook shows whether dispatchTouches copied the set. With
  // only a targeted handler there is no copy; once a standard handler exists, two extra blocks are
  // live.
  const struct {
    bool standard;
    size_t extraBlocks;
  } cases[] = {{false, 0}, {true, 2}};  // a set and its member table
  for (const auto& c : cases) {
    if (c.standard) dispatcher->addStandardDelegate(receiver("layer"), 0);
    CCSet* set = new CCSet;
    set->addObject(touch(int32_t(touches.size())));
    const size_t before = host().liveCount();
    // The hook fires inside menu's touchBegan, while any copy of the set is still alive.
    menu->hook = [&] { during = host().liveCount(); };
    dispatcher->touchesBegan(set, nullptr);
    EXPECT_EQ(during - before, c.extraBlocks) << c.standard;
    set->release();
  }
}

TEST_F(TouchDispatcherTest, AHandlerAddedDuringADispatchGetsEverythingFromTheNextOne) {
  Receiver* first = receiver("first", false);
  dispatcher->addTargetedDelegate(first, 0, false);
  Receiver* late = receiver("late");
  // late is added while the dispatch is locked, so it waits. In the next dispatch it comes first,
  // because -1 sorts before 0.
  first->hook = [&] { dispatcher->addTargetedDelegate(late, -1, false); };
  CCTouch* t = touch(0);
  EXPECT_EQ(send(kCCTouchBegan, {t}), (Log{"first began 0"}));
  EXPECT_EQ(send(kCCTouchBegan, {touch(1)}), (Log{"late began 1", "first began 1"}));
}

TEST_F(TouchDispatcherTest, AHandlerRemovedDuringADispatchGetsTheRestOfIt) {
  Receiver* a = receiver("a", false);
  Receiver* b = receiver("b", false);
  dispatcher->addTargetedDelegate(a, 0, false);
  dispatcher->addTargetedDelegate(b, 1, false);
  // The removal of b waits, so b still gets touch 0 in this dispatch and is gone for touch 1.
  a->hook = [&] { dispatcher->removeDelegate(b); };
  EXPECT_EQ(send(kCCTouchBegan, {touch(0)}), (Log{"a began 0", "b began 0"}));
  EXPECT_EQ(send(kCCTouchBegan, {touch(1)}), (Log{"a began 1"}));
  EXPECT_EQ(dispatcher->findHandler(b), nullptr);
}

TEST_F(TouchDispatcherTest, ARemovalDuringADispatchCancelsAnAddStillWaiting) {
  Receiver* a = receiver("a", false);
  Receiver* late = receiver("late");
  dispatcher->addTargetedDelegate(a, 0, false);
  // The add is queued and then cancelled by the removal, so late is never registered.
  a->hook = [&] {
    dispatcher->addStandardDelegate(late, 0);
    dispatcher->removeDelegate(late);
  };
  send(kCCTouchBegan, {touch(0)});
  EXPECT_EQ(dispatcher->findHandler(late), nullptr);
  EXPECT_EQ(send(kCCTouchBegan, {touch(1)}), (Log{"a began 1"}));
}

TEST_F(TouchDispatcherTest, AnAddDuringADispatchCancelsARemovalStillWaiting) {
  Receiver* a = receiver("a", false);
  dispatcher->addTargetedDelegate(a, 0, false);
  // The removal is queued and then cancelled by the re-add, which itself is not queued. The
  // handler at priority 0 stays, and no second handler appears.
  a->hook = [&] {
    dispatcher->removeDelegate(a);
    dispatcher->addTargetedDelegate(a, 5, true);
  };
  send(kCCTouchBegan, {touch(0)});
  CCTouchHandler* handler = dispatcher->findHandler(a);
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(handler->getPriority(), 0);  // the handler it had
  EXPECT_EQ(CCTouchDispatcherTestAccess::getTargetedHandlers(*dispatcher)->count(), 1u);
}

TEST_F(TouchDispatcherTest, RemovingEveryoneDuringADispatchWaitsForItsEnd) {
  Receiver* a = receiver("a", false);
  dispatcher->addTargetedDelegate(a, 0, false);
  dispatcher->addStandardDelegate(receiver("layer"), 0);
  // During the dispatch, removeAllDelegates only sets toQuit_, so layer still gets touch 0;
  // afterwards both arrays are empty.
  a->hook = [&] { dispatcher->removeAllDelegates(); };
  EXPECT_EQ(send(kCCTouchBegan, {touch(0)}), (Log{"a began 0", "layer begans {0}"}));
  EXPECT_EQ(send(kCCTouchBegan, {touch(1)}), Log{});
  EXPECT_EQ(CCTouchDispatcherTestAccess::getTargetedHandlers(*dispatcher)->count() + CCTouchDispatcherTestAccess::getStandardHandlers(*dispatcher)->count(), 0u);
}

TEST_F(TouchDispatcherTest, TheStandardHandlerOfADelegateGoesBeforeItsTargetedOne) {
  Receiver* both = receiver("both");
  dispatcher->addTargetedDelegate(both, 0, true);
  dispatcher->addStandardDelegate(both, 0);
  // findHandler searches the targeted array first, so it returns the targeted handler even though
  // the delegate also has a standard one.
  EXPECT_EQ(dispatcher->findHandler(both), CCTouchDispatcherTestAccess::getTargetedHandlers(*dispatcher)->objectAtIndex(0));
  dispatcher->forceRemoveDelegate(both);
  EXPECT_EQ(CCTouchDispatcherTestAccess::getStandardHandlers(*dispatcher)->count(), 0u);
  EXPECT_EQ(CCTouchDispatcherTestAccess::getTargetedHandlers(*dispatcher)->count(), 0u);
  // A null delegate and a delegate that was never registered both leave the dispatcher unchanged.
  dispatcher->removeDelegate(nullptr);
  dispatcher->removeDelegate(receiver("stranger"));
}

TEST_F(TouchDispatcherTest, EveryEndCallsTheWindowsApiExtensionDispatchedOrNot) {
  dispatcher->addStandardDelegate(receiver("layer"), 0);
  // An empty set still calls the extension once. layer logs nothing, because the standard handlers
  // are skipped when no touch remains.
  EXPECT_EQ(send(kCCTouchEnded, {}), Log{});
  EXPECT_EQ(g_winApiCalls, 1);
  // With dispatching off nothing is logged, but the end still calls the extension; the cancel does
  // not.
  dispatcher->setDispatchEvents(false);
  CCTouch* t = touch(0);
  EXPECT_EQ(send(kCCTouchBegan, {t}), Log{});
  EXPECT_EQ(send(kCCTouchEnded, {t}), Log{});
  EXPECT_EQ(g_winApiCalls, 2);
  send(kCCTouchCancelled, {t});
  EXPECT_EQ(g_winApiCalls, 2);
}

TEST_F(TouchDispatcherTest, WithoutTheWindowsApiExtensionAnEndStillDispatches) {
  // With the extensions cleared, winApiFirst is never reached, yet the end is dispatched as usual.
  host().extensions.clear();
  dispatcher->addStandardDelegate(receiver("layer"), 0);
  EXPECT_EQ(send(kCCTouchEnded, {touch(0)}), (Log{"layer endeds {0}"}));
  EXPECT_EQ(g_winApiCalls, 0);
}

TEST_F(TouchDispatcherTest, AHandlerHoldsItsDelegate) {
  Receiver* a = receiver("a");
  dispatcher->addTargetedDelegate(a, 0, true);
  // After the add, the count is 2, one more than the fixture's own reference. Once the delegate is
  // removed and the autorelease stack popped, the count is back to 1, so the extra reference goes
  // with the handler.
  EXPECT_EQ(a->getReferenceCount(), 2u);
  dispatcher->removeDelegate(a);
  CCAutoreleaseStack::shared()->pop();
  EXPECT_EQ(a->getReferenceCount(), 1u);
}

}  // namespace
}  // namespace scene2d
