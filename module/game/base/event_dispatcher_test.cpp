// The event registry: subscription results, order, equality of listeners,
// and changes made by listeners while their event is posted.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "module/game/base/event_dispatcher.h"

namespace {

using Log = std::vector<std::string>;

// A listener that logs its name and runs an optional action when called.
struct Probe {
  Probe(Log* log, std::string name) : log(log), name(std::move(name)) {}
  // Non-null data is read as a std::string, so every post with data in these tests passes one;
  // null data logs the bare name.
  void onEvent(void* data) {
    log->push_back(name + (data ? "+" + *static_cast<std::string*>(data) : ""));
    // The action runs after logging, so a listener's name precedes whatever its action triggers.
    if (action) action();
  }
  // A second operation on the same target, to show that listeners differ by operation as well.
  void other(void*) { log->push_back(name + " other"); }
  EventListener listener() { return EventListener::of<&Probe::onEvent>(this); }

  Log* log;
  std::string name;
  std::function<void()> action;
};

class EventDispatcherTest : public ::testing::Test {
 protected:
  Log log_;
  Probe a_{&log_, "A"}, b_{&log_, "B"}, c_{&log_, "C"};
  EventDispatcher registry_;
};

TEST_F(EventDispatcherTest, EdgeCases) {
  struct Case {
    const char* what;
    std::function<int32_t(EventDispatcher&)> steps;  // the result of the last step
    int32_t result;
    Log calls;  // what a post of id 1 calls afterwards
  };
  Probe& a = a_;
  Probe& b = b_;
  Probe& c = c_;
  // Return codes traced: an existing id answers 0 for add and remove even when nothing changes, an
  // unknown id answers -1, and an id emptied by removals still posts with 0 because its entry
  // stays.
  const Case cases[] = {
      {"the first subscription to an id", [&](EventDispatcher& r) { return r.addListener(1, a.listener()); }, 1,
       {"A"}},
      {"a later subscription to the same id",
       [&](EventDispatcher& r) {
         r.addListener(1, a.listener());
         return r.addListener(1, b.listener());
       },
       0, {"A", "B"}},
      {"the same target and operation twice",
       [&](EventDispatcher& r) {
         r.addListener(1, a.listener());
         return r.addListener(1, a.listener());
       },
       0, {"A"}},
      {"one target with two operations",
       [&](EventDispatcher& r) {
         r.addListener(1, a.listener());
         return r.addListener(1, EventListener::of<&Probe::other>(&a));
       },
       0, {"A", "A other"}},
      {"posting an id never subscribed",
       [&](EventDispatcher& r) {
         r.addListener(1, a.listener());
         return r.dispatch(2, nullptr);
       },
       -1, {"A"}},
      {"posting an id whose listeners were all removed",
       [&](EventDispatcher& r) {
         r.addListener(1, a.listener());
         r.removeListener(1, a.listener());
         return r.dispatch(1, nullptr);
       },
       0, {}},
      {"removing from an id never subscribed", [&](EventDispatcher& r) { return r.removeListener(1, a.listener()); },
       -1, {}},
      {"removing a listener not subscribed to an existing id",
       [&](EventDispatcher& r) {
         r.addListener(1, a.listener());
         r.addListener(2, b.listener());
         return r.removeListener(1, b.listener());
       },
       0, {"A"}},
      {"A, B, C in subscription order",
       [&](EventDispatcher& r) {
         r.addListener(1, a.listener());
         r.addListener(1, b.listener());
         return r.addListener(1, c.listener());
       },
       0, {"A", "B", "C"}},
      {"A, B, C with B removed",
       [&](EventDispatcher& r) {
         r.addListener(1, a.listener());
         r.addListener(1, b.listener());
         r.addListener(1, c.listener());
         return r.removeListener(1, b.listener());
       },
       0, {"A", "C"}},
      {"a listener without a target or operation stays but is never called",
       [&](EventDispatcher& r) {
         // This listener has an operation but no target and the next has a target but no
         // operation, so neither is callable; the repeat is equal and adds nothing, and the
         // removal takes the operation-less one, leaving the targetless one subscribed but silent
         // beside B.
         r.addListener(1, EventListener::of<&Probe::onEvent>(nullptr));
         r.addListener(1, EventListener(&a, nullptr));
         r.addListener(1, EventListener(&a, nullptr));  // equal to the one before
         r.addListener(1, b.listener());
         return r.removeListener(1, EventListener(&a, nullptr));
       },
       0, {"B"}},
      {"a removed listener subscribed again goes to the end",
       [&](EventDispatcher& r) {
         // Outside a post, removal erases at once, so A comes back after B.
         r.addListener(1, a.listener());
         r.addListener(1, b.listener());
         r.removeListener(1, a.listener());
         return r.addListener(1, a.listener());
       },
       0, {"B", "A"}},
      {"destroy forgets every id",
       [&](EventDispatcher& r) {
         r.addListener(1, a.listener());
         r.destroy();
         return r.addListener(1, b.listener());
       },
       1, {"B"}},
  };
  for (const Case& c : cases) {
    // A fresh registry per case while the probes and the log are shared, so the log is cleared
    // before the probing post of id 1.
    EventDispatcher registry;
    EXPECT_EQ(c.steps(registry), c.result) << c.what;
    log_.clear();
    registry.dispatch(1, nullptr);
    EXPECT_EQ(log_, c.calls) << c.what;
  }
}

TEST_F(EventDispatcherTest, ListenersAreEqualByTargetAndOperation) {
  EXPECT_TRUE(a_.listener().equals(EventListener::of<&Probe::onEvent>(&a_)));
  EXPECT_FALSE(a_.listener().equals(b_.listener()));
  EXPECT_FALSE(a_.listener().equals(EventListener::of<&Probe::other>(&a_)));
  // assign copies target and operation; two default listeners are equal since both are null, and
  // init without an operation gives a listener equal to the constructed one yet not callable.
  EventListener copy;
  copy.assign(a_.listener());
  EXPECT_TRUE(copy.equals(a_.listener()));
  EventListener none;
  EXPECT_TRUE(none.equals(EventListener()));
  none.init(&a_, nullptr);
  EXPECT_TRUE(none.equals(EventListener(&a_, nullptr)));
  EXPECT_FALSE(none.callable());
}

// Ids may be negative; each post calls only its own id's listeners, in subscription order, with
// the same data pointer.
TEST_F(EventDispatcherTest, PostsHandTheirDataToEveryListenerOfTheId) {
  registry_.addListener(7, a_.listener());
  registry_.addListener(-3, b_.listener());
  registry_.addListener(7, c_.listener());
  std::string data = "x";
  EXPECT_EQ(registry_.dispatch(7, &data), 0);
  EXPECT_EQ(log_, (Log{"A+x", "C+x"}));
  EXPECT_EQ(registry_.dispatch(-3, nullptr), 0);
  EXPECT_EQ(log_, (Log{"A+x", "C+x", "B"}));
}

TEST_F(EventDispatcherTest, AListenerRemovedDuringAPostIsNotCalledInIt) {
  registry_.addListener(1, a_.listener());
  registry_.addListener(1, b_.listener());
  registry_.addListener(1, c_.listener());
  // C is only marked during the post and skipped; the mark is erased when the post ends, so C
  // stays gone next time.
  a_.action = [&] { EXPECT_EQ(registry_.removeListener(1, c_.listener()), 0); };
  registry_.dispatch(1, nullptr);
  EXPECT_EQ(log_, (Log{"A", "B"}));
  a_.action = nullptr;
  log_.clear();
  registry_.dispatch(1, nullptr);
  EXPECT_EQ(log_, (Log{"A", "B"}));
}

TEST_F(EventDispatcherTest, AListenerAddedDuringAPostIsFirstCalledByTheNext) {
  registry_.addListener(1, a_.listener());
  registry_.addListener(1, b_.listener());
  a_.action = [&] {
    // Cleared first so that only the first post adds C. That post counted two listeners at its
    // start and re-reads the entry by index, so C waits for the next post.
    a_.action = nullptr;
    EXPECT_EQ(registry_.addListener(1, c_.listener()), 0);
    // Enough new ids to move the registry's tables in memory.
    for (int id = 100; id < 164; ++id) registry_.addListener(id, b_.listener());
  };
  registry_.dispatch(1, nullptr);
  EXPECT_EQ(log_, (Log{"A", "B"}));
  log_.clear();
  registry_.dispatch(1, nullptr);
  EXPECT_EQ(log_, (Log{"A", "B", "C"}));
}

TEST_F(EventDispatcherTest, ListenersMayRemoveThemselvesAndPostAgain) {
  registry_.addListener(1, a_.listener());
  registry_.addListener(1, b_.listener());
  registry_.addListener(1, c_.listener());
  // B is marked, not erased, while the outer post runs; the nested post calls A and C, erases
  // nothing since the outer post is still running, and the outer post then resumes with C: A, B,
  // A, C, C.
  b_.action = [&] {
    registry_.removeListener(1, b_.listener());
    registry_.dispatch(1, nullptr);  // a nested post sees the removal too
  };
  registry_.dispatch(1, nullptr);
  EXPECT_EQ(log_, (Log{"A", "B", "A", "C", "C"}));
  log_.clear();
  registry_.dispatch(1, nullptr);
  EXPECT_EQ(log_, (Log{"A", "C"}));
}

TEST_F(EventDispatcherTest, AListenerRemovedAndAddedAgainDuringAPostWaitsForTheNext) {
  registry_.addListener(1, a_.listener());
  registry_.addListener(1, b_.listener());
  a_.action = [&] {
    a_.action = nullptr;
    // The add ignores the marked B and appends a new B at index 2, beyond the two listeners this
    // post counted; the old B is erased when the post ends.
    registry_.removeListener(1, b_.listener());
    EXPECT_EQ(registry_.addListener(1, b_.listener()), 0);
  };
  registry_.dispatch(1, nullptr);
  EXPECT_EQ(log_, (Log{"A"}));
  log_.clear();
  registry_.dispatch(1, nullptr);
  EXPECT_EQ(log_, (Log{"A", "B"}));
}

TEST_F(EventDispatcherTest, AListenerMayDestroyTheRegistryItIsCalledFrom) {
  registry_.addListener(1, a_.listener());
  registry_.addListener(1, b_.listener());
  // destroy empties the entries, so the post stops at its next index check yet answers 0; the id
  // is then unknown and the next post answers -1.
  a_.action = [&] { registry_.destroy(); };
  EXPECT_EQ(registry_.dispatch(1, nullptr), 0);
  EXPECT_EQ(log_, (Log{"A"}));
  EXPECT_EQ(registry_.dispatch(1, nullptr), -1);
}

}  // namespace
