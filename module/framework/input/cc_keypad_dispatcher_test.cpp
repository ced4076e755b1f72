// The keypad dispatcher, the notification centre and the script-handler
// hooks.
#include <functional>
#include <string>
#include <vector>

#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_script_engine.h"
#include "module/framework/input/cc_keypad_delegate.h"
#include "module/framework/input/cc_keypad_dispatcher.h"
#include "module/framework/input/cc_notification_center.h"
#include "module/framework/input/cc_touch_script_handler_entry.h"
#include "module/framework/test/cc_keypad_dispatcher_access.h"
#include "module/framework/test/cc_notification_center_access.h"
#include "module/framework/test/cc_script_handler_entry_access.h"
#include "module/framework/test/framework_fixture.h"
#include "module/framework/test/probe.h"

namespace scene2d {
namespace {

// A keypad delegate that logs each key with its name and can run a one-time hook from inside the
// dispatch.
class Keys : public CCObject, public CCKeypadDelegate {
 public:
  Keys(Log* log, std::string name) : log_(log), name_(std::move(name)) {}
  void keyBackClicked() override { note("back"); }
  void keyMenuClicked() override { note("menu"); }
  void keyDown(int32_t code) override { note("key " + std::to_string(code)); }

  std::function<void()> hook;

 private:
  void note(const std::string& what) {
    log_->push_back(name_ + " " + what);
    if (!hook) return;
    // The hook is moved out and cleared before it runs, so it fires once and may set a new hook
    // for a later key.
    auto once = std::move(hook);
    hook = nullptr;
    once();
  }
  Log* log_;
  std::string name_;
};

class KeypadTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    keypad = new CCKeypadDispatcher;
  }
  // Order matters: first the dispatcher goes, then the pool drops the handlers it autoreleased,
  // and only then do the delegates lose the test's own reference.
  void TearDown() override {
    keypad->release();
    CCAutoreleaseStack::shared()->pop();
    for (Keys* k : keys) k->release();
    FrameworkTest::TearDown();
  }
  // Each delegate is kept in keys so that TearDown releases it.
  Keys* delegate(const std::string& name) {
    keys.push_back(new Keys(&log, name));
    return keys.back();
  }
  // Clears the log, dispatches one code and returns only what the delegates logged for that code.
  Log key(int32_t code) {
    log.clear();
    EXPECT_TRUE(keypad->dispatchKey(code));
    return log;
  }

  CCKeypadDispatcher* keypad = nullptr;
  std::vector<Keys*> keys;
  Log log;
};

TEST_F(KeypadTest, OneIsBackTwoIsMenuAndEveryOtherCodeIsAKey) {
  keypad->addDelegate(delegate("a"));
  keypad->addDelegate(delegate("b"));
  const struct {
    int32_t code;
    Log expected;
  } cases[] = {{1, {"a back", "b back"}},    {2, {"a menu", "b menu"}},    {27, {"a key 27", "b key 27"}},
               {0, {"a key 0", "b key 0"}},  {127, {"a key 127", "b key 127"}}};
  // Both delegates see each code in registration order, and 0 and 127 are ordinary keys.
  for (const auto& c : cases) EXPECT_EQ(key(c.code), c.expected) << c.code;
}

TEST_F(KeypadTest, ADelegateAddedTwiceGetsEveryKeyTwiceAndLeavesOnceAtATime) {
  Keys* a = delegate("a");
  keypad->addDelegate(a);
  keypad->addDelegate(a);
  // Null adds nothing, so the log below holds two entries, one from each of a's two handlers.
  keypad->addDelegate(nullptr);
  EXPECT_EQ(key(27), (Log{"a key 27", "a key 27"}));
  // One removal takes only one of the two handlers.
  keypad->removeDelegate(a);
  EXPECT_EQ(key(27), (Log{"a key 27"}));
  keypad->removeDelegate(nullptr);
  // Removing null, or a delegate that was never added, leaves the single handler in place.
  keypad->removeDelegate(delegate("stranger"));
  EXPECT_EQ(CCKeypadDispatcherTestAccess::getHandlers(*keypad)->count(), 1u);
}

TEST_F(KeypadTest, ChangesDuringADispatchWaitForItsEnd) {
  Keys* a = delegate("a");
  Keys* b = delegate("b");
  Keys* late = delegate("late");
  keypad->addDelegate(a);
  keypad->addDelegate(b);
  a->hook = [&] {
    keypad->addDelegate(late);
    keypad->removeDelegate(b);
  };
  // During this dispatch b still gets the key and late does not, because both changes wait for the
  // dispatch to end.
  EXPECT_EQ(key(kCCKeypadBack), (Log{"a back", "b back"}));
  // On the next key b is gone, and late, added last, comes after a.
  EXPECT_EQ(key(kCCKeypadMenu), (Log{"a menu", "late menu"}));
}

// A layer that turns its keys on and then off again while handling a key
// (or leaves its scene right after turning them on) must end unregistered:
// a registration left behind keeps a replaced screen alive, retained, and
// still answering keys.
TEST_F(KeypadTest, ChangesDuringADispatchEndAsTheyWouldHaveEndedAtOnce) {
  // Each case starts with the target registered or not and applies its changes in order. The same
  // sequence run at once gives the expected count.
  const struct {
    bool registeredBefore;
    const char* changes;  // '+' adds the delegate, '-' removes it
  } cases[] = {{false, "+-"}, {false, "+-+"}, {false, "-+"}, {false, "++-"}, {false, "+--"},
               {true, "-+"},  {true, "+-"},   {true, "-+-"}, {true, "--+"}, {true, "+"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.registeredBefore ? "registered, " : "unregistered, ") << c.changes);
    auto apply = [&](CCKeypadDispatcher* dispatcher, Keys* target) {
      for (const char* change = c.changes; *change; ++change) {
        if (*change == '+') dispatcher->addDelegate(target);
        else dispatcher->removeDelegate(target);
      }
    };
    // At once, outside any dispatch: the expected outcome.
    CCKeypadDispatcher* direct = new CCKeypadDispatcher;
    Keys* expected = delegate("expected");
    if (c.registeredBefore) direct->addDelegate(expected);
    apply(direct, expected);
    const uint32_t expectedCount = CCKeypadDispatcherTestAccess::getHandlers(*direct)->count();
    direct->release();

    CCKeypadDispatcher* dispatching = new CCKeypadDispatcher;
    Keys* trigger = delegate("trigger");
    Keys* target = delegate("target");
    dispatching->addDelegate(trigger);
    if (c.registeredBefore) dispatching->addDelegate(target);
    // The changes run from inside the trigger's key, while the dispatcher is locked.
    trigger->hook = [&] { apply(dispatching, target); };
    dispatching->dispatchKey(27);
    // This is the trigger's own handler plus whatever the target ended with. For an unregistered
    // target and "+-", that is 1 + 0.
    EXPECT_EQ(CCKeypadDispatcherTestAccess::getHandlers(*dispatching)->count(), 1 + expectedCount);
    // Handlers taken out of the array live on in the pool until it is popped, still holding the
    // target. After the pop, only registered handlers hold it.
    CCAutoreleaseStack::shared()->pop();
    // Each registration holds one reference, and no more.
    EXPECT_EQ(target->getReferenceCount(), 1 + expectedCount);
    dispatching->release();
    // Releasing the dispatcher lets its handlers go, which leaves only the reference from new.
    EXPECT_EQ(target->getReferenceCount(), 1u);
  }
}

// ---- notifications ----

class NotificationTest : public FrameworkTest {
 protected:
  // The shared centre is purged so that no observer carries into the next test.
  void TearDown() override {
    CCNotificationCenter::purgeShared();
    FrameworkTest::TearDown();
  }
  Log log;
  Probe target{&log, "target"};
  Probe other{&log, "other"};
};

TEST_F(NotificationTest, ATargetObservesANameOnce) {
  CCNotificationCenter* centre = CCNotificationCenter::shared();
  char name[] = "event_come_to_foreground";
  centre->addObserver(&target, nullptr, name, nullptr);
  // A second observer for the same target and name is ignored, even with a different object.
  centre->addObserver(&target, nullptr, "event_come_to_foreground", &other);
  EXPECT_EQ(CCNotificationCenterTestAccess::observerCount(*centre), 1u);
  name[0] = 'X';  // the centre keeps its own copy
  EXPECT_TRUE(centre->isObserved(&target, "event_come_to_foreground"));
  EXPECT_FALSE(centre->isObserved(&target, "Event_come_to_foreground"));
  EXPECT_FALSE(centre->isObserved(&other, "event_come_to_foreground"));
  centre->addObserver(&other, nullptr, "event_come_to_foreground", nullptr);
  centre->addObserver(&target, nullptr, "another", nullptr);
  // Three observers: target on each of two names, and other on the first.
  EXPECT_EQ(CCNotificationCenterTestAccess::observerCount(*centre), 3u);
}

TEST_F(NotificationTest, RemovingTakesTheObserverOfThatTargetAndName) {
  CCNotificationCenter* centre = CCNotificationCenter::shared();
  centre->addObserver(&target, nullptr, "a", nullptr);
  centre->addObserver(&other, nullptr, "a", nullptr);
  centre->removeObserver(&target, "a");
  // Removing a name the target does not observe changes nothing.
  centre->removeObserver(&target, "b");
  EXPECT_FALSE(centre->isObserved(&target, "a"));
  EXPECT_TRUE(centre->isObserved(&other, "a"));
  // Purging empties the centre, and shared then gives one with no observers.
  CCNotificationCenter::purgeShared();
  EXPECT_EQ(CCNotificationCenterTestAccess::observerCount(*CCNotificationCenter::shared()), 0u);
  EXPECT_EQ(target.getReferenceCount(), 1u);  // never retained
}

// ---- script hooks ----

class ScriptEngine : public CCScriptEngine {
 public:
  int32_t getScriptKind() const override { return 0; }
  void objectDestroyed(CCObject*) override {}
  // Records each handler that the entries ask the engine to let go of.
  void removeHandler(int32_t handler) override { removed.push_back(handler); }
  int32_t runScheduledHandler(int32_t, float) override { return 0; }
  std::vector<int32_t> removed;
};

using ScriptHandlerEntryTest = FrameworkTest;

TEST_F(ScriptHandlerEntryTest, EntriesAreNumberedAndAskAnAttachedEngineToLetGoOfTheirHandler) {
  // The arguments are handler, multi-touch, priority and swallowing, as the checks below read them
  // back.
  CCTouchScriptHandlerEntry* first = CCTouchScriptHandlerEntry::create(7, true, -5, false);
  CCTouchScriptHandlerEntry* second = CCTouchScriptHandlerEntry::create(8, false, 0, true);
  // Entry ids go up by one for each entry and start at 1 or higher.
  EXPECT_EQ(CCScriptHandlerEntryTestAccess::getEntryId(*second), CCScriptHandlerEntryTestAccess::getEntryId(*first) + 1);
  EXPECT_GE(CCScriptHandlerEntryTestAccess::getEntryId(*first), 1);
  EXPECT_EQ(CCScriptHandlerEntryTestAccess::getHandler(*first), 7);
  EXPECT_TRUE(first->isMultiTouches());
  EXPECT_EQ(first->getPriority(), -5);
  EXPECT_TRUE(second->isSwallowsTouches());
  ScriptEngine engine;
  ccScriptEngineSlot()->engine = &engine;
  // Popping the pool destroys both entries while the engine is attached, and each one asks the
  // engine to remove its handler.
  CCAutoreleaseStack::shared()->pop();
  ccScriptEngineSlot()->engine = nullptr;
  // The pool lets go of the newest first.
  EXPECT_EQ(engine.removed, (std::vector<int32_t>{8, 7}));
}

}  // namespace
}  // namespace scene2d
