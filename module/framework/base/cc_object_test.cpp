/*
 * Exercises CCObject's reference counting, ids, autorelease pools and stack, script-engine notice,
 * copying and the out-of-memory exit. Probes write "<name> gone" to a shared log when they are
 * deleted, and the expected logs show that their onDestroy hook runs just before that line. The
 * stack is the shared one, inspected through test-access helpers for its current pool and pool
 * count.
 */
#include <csignal>
#include <cstdlib>

#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_autorelease_pool.h"
#include "module/framework/base/cc_autorelease_stack.h"
#include "module/framework/base/cc_integer.h"
#include "module/framework/base/cc_object.h"
#include "module/framework/base/cc_script_engine.h"
#include "module/framework/base/cc_string.h"
#include "module/framework/test/cc_autorelease_stack_access.h"
#include "module/framework/test/cc_object_access.h"
#include "module/framework/test/framework_fixture.h"
#include "module/framework/test/probe.h"

using namespace scene2d;

namespace {

class ObjectTest : public FrameworkTest {
 protected:
  // A shortcut to the process-wide autorelease stack that the tests push, pop and purge.
  CCAutoreleaseStack* stack() { return CCAutoreleaseStack::shared(); }
  Log log;
};

TEST_F(ObjectTest, TheFirstObjectOfAProcessGetsIdOneAndIdsAreNeverReused) {
  // A fresh process of its own: the counter is process-wide.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A third object is created after the first is released and must get id 3, which shows that a
  // freed id is not handed out again. std::_Exit turns the result into an exit status without
  // running exit handlers.
  EXPECT_EXIT(
      {
        auto* first = new CCObject;
        auto* second = new CCObject;
        const bool firstTwo = first->getId() == 1 && second->getId() == 2;
        first->release();
        auto* third = new CCObject;
        std::_Exit(firstTwo && third->getId() == 3 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(ObjectTest, ANewObjectHasOneReferenceAndNoScriptHandle) {
  auto* object = new CCObject;
  EXPECT_EQ(object->getReferenceCount(), 1u);
  EXPECT_EQ(object->getAutoreleaseCount(), 0u);
  EXPECT_EQ(CCObjectTestAccess::getScriptHandle(*object), 0);
  EXPECT_TRUE(object->isSameAs(object));
  auto* other = new CCObject;
  EXPECT_FALSE(object->isSameAs(other));
  // Each construction takes the next id, so two objects made in a row differ by one.
  EXPECT_EQ(other->getId(), object->getId() + 1);
  object->retain();
  EXPECT_EQ(object->getReferenceCount(), 2u);
  object->release();
  object->release();
  other->release();
}

TEST_F(ObjectTest, TheLastReleaseDeletesTheObject) {
  auto* probe = new Probe(&log, "p");
  probe->retain();
  // The retain and release cancel out, and the creation reference still holds the probe.
  probe->release();
  EXPECT_TRUE(log.empty());
  probe->release();
  EXPECT_EQ(log, Log{"p gone"});
}

// What a drain does to an object, by how often it was autoreleased and how
// many references others kept.
struct DrainCase {
  const char* name;
  // How many times the probe is autoreleased, each time with its own reference.
  int autoreleases;
  // Extra retains taken after autoreleasing, standing for owners outside the pool.
  int keptByOthers;
  // Whether the probe must outlive the drain.
  bool survives;
};

// Gives each parameter a readable name in test output.
void PrintTo(const DrainCase& c, std::ostream* out) { *out << c.name; }

class DrainTest : public ObjectTest, public ::testing::WithParamInterface<DrainCase> {};

TEST_P(DrainTest, AutoreleasedReferencesGoAtTheDrain) {
  const DrainCase& c = GetParam();
  auto* probe = new Probe(&log, "p");
  // There is one retain fewer than there are autoreleases, because creation already supplied one
  // reference. For TwiceRetainedTwice this means 1 + 1 references, two autoreleases, then two more
  // retains, so 4 in all. The drain then gives back 2 and leaves 2.
  for (int i = 1; i < c.autoreleases; ++i) probe->retain();
  for (int i = 0; i < c.autoreleases; ++i) probe->autorelease();
  for (int i = 0; i < c.keptByOthers; ++i) probe->retain();
  EXPECT_EQ(probe->getAutoreleaseCount(), uint32_t(c.autoreleases));
  EXPECT_EQ(CCAutoreleaseStackTestAccess::getCurrentPool(*stack())->count(), uint32_t(c.autoreleases));
  EXPECT_EQ(probe->getReferenceCount(), uint32_t(c.autoreleases + c.keptByOthers));

  // Popping the only pool drains it but keeps it current, so its count can still be read.
  stack()->pop();
  EXPECT_EQ(CCAutoreleaseStackTestAccess::getCurrentPool(*stack())->count(), 0u);
  if (c.survives) {
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(probe->getReferenceCount(), uint32_t(c.keptByOthers));
    EXPECT_EQ(probe->getAutoreleaseCount(), 0u);
    for (int i = 0; i < c.keptByOthers; ++i) probe->release();
  }
  // The surviving cases released their kept references, so every case ends with the probe deleted.
  EXPECT_EQ(log, Log{"p gone"});
}

INSTANTIATE_TEST_SUITE_P(Cases, DrainTest,
                         ::testing::Values(DrainCase{"OnceNobodyElse", 1, 0, false},
                                           DrainCase{"OnceRetainedDuringTheFrame", 1, 1, true},
                                           DrainCase{"TwiceNobodyElse", 2, 0, false},
                                           DrainCase{"TwiceRetainedTwice", 2, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every probe reports an autorelease count of 0 as it dies, and they die c, b, a. So the drain
// lowers all the counts before it releases anything, and it releases from last to first.
TEST_F(ObjectTest, ADrainLowersEveryCountBeforeReleasingLastToFirst) {
  // Each probe looks at its autorelease count as it dies.
  auto watch = [&](Probe* probe, const char* name) {
    probe->onDestroy = [this, probe, name] {
      log.push_back(std::string(name) + " count " + std::to_string(probe->getAutoreleaseCount()));
    };
    probe->autorelease();
  };
  auto* a = new Probe(&log, "a");
  auto* b = new Probe(&log, "b");
  auto* c = new Probe(&log, "c");
  watch(a, "a");
  watch(b, "b");
  watch(c, "c");
  stack()->pop();
  EXPECT_EQ(log, (Log{"c count 0", "c gone", "b count 0", "b gone", "a count 0", "a gone"}));
}

// The probe's two references both go to the pool, so the pool lists the probe twice and the keeper
// once. Two releases delete the probe, and its destructor takes both entries out, which leaves 1.
// The pop then releases only the keeper.
TEST_F(ObjectTest, AnExtraReleaseBeforeTheDrainTakesTheObjectOutOfThePool) {
  auto* probe = new Probe(&log, "p");
  auto* keeper = new CCObject;
  probe->retain();
  probe->autorelease();
  probe->autorelease();
  keeper->autorelease();
  EXPECT_EQ(CCAutoreleaseStackTestAccess::getCurrentPool(*stack())->count(), 3u);
  probe->release();  // both references were handed to the pool
  probe->release();
  EXPECT_EQ(log, Log{"p gone"});
  EXPECT_EQ(CCAutoreleaseStackTestAccess::getCurrentPool(*stack())->count(), 1u);
  stack()->pop();  // releases the keeper only
  EXPECT_EQ(log, Log{"p gone"});
}

// The probe sits in the lower pool while another pool is on top, yet its deletion still clears it
// from the lower one.
TEST_F(ObjectTest, AnExtraReleaseTakesTheObjectOutOfALowerPoolToo) {
  auto* probe = new Probe(&log, "p");
  probe->autorelease();
  CCAutoreleasePool* lower = CCAutoreleaseStackTestAccess::getCurrentPool(*stack());
  stack()->push();
  probe->release();
  EXPECT_EQ(log, Log{"p gone"});
  EXPECT_EQ(lower->count(), 0u);
  stack()->pop();
  stack()->pop();
  EXPECT_EQ(log, Log{"p gone"});
}

TEST_F(ObjectTest, PopWithNoPoolDoesNothing) {
  // The fixture starts with no pool at all.
  EXPECT_EQ(CCAutoreleaseStackTestAccess::getCurrentPool(*stack()), nullptr);
  stack()->pop();
  EXPECT_EQ(CCAutoreleaseStackTestAccess::getPoolCount(*stack()), 0u);
  EXPECT_EQ(CCAutoreleaseStackTestAccess::getCurrentPool(*stack()), nullptr);
}

TEST_F(ObjectTest, PopWithOnePoolDrainsItAndKeepsItCurrent) {
  stack()->push();
  CCAutoreleasePool* pool = CCAutoreleaseStackTestAccess::getCurrentPool(*stack());
  (new Probe(&log, "first"))->autorelease();
  stack()->pop();
  EXPECT_EQ(log, Log{"first gone"});
  EXPECT_EQ(CCAutoreleaseStackTestAccess::getPoolCount(*stack()), 1u);
  // The same pool object stays current and takes the next autorelease.
  EXPECT_EQ(CCAutoreleaseStackTestAccess::getCurrentPool(*stack()), pool);
  (new Probe(&log, "second"))->autorelease();
  EXPECT_EQ(pool->count(), 1u);
  stack()->pop();
  EXPECT_EQ(log, (Log{"first gone", "second gone"}));
}

// The lower pool is created by the first autorelease, and the push puts a second pool above it.
TEST_F(ObjectTest, PopWithTwoPoolsDeletesTheTopAndLeavesTheLowerOneAlone) {
  (new Probe(&log, "low"))->autorelease();
  CCAutoreleasePool* lower = CCAutoreleaseStackTestAccess::getCurrentPool(*stack());
  stack()->push();
  CCAutoreleasePool* top = CCAutoreleaseStackTestAccess::getCurrentPool(*stack());
  EXPECT_NE(top, lower);
  (new Probe(&log, "high"))->autorelease();

  stack()->pop();
  EXPECT_EQ(log, Log{"high gone"});
  EXPECT_EQ(CCAutoreleaseStackTestAccess::getPoolCount(*stack()), 1u);
  EXPECT_EQ(CCAutoreleaseStackTestAccess::getCurrentPool(*stack()), lower);
  EXPECT_EQ(lower->count(), 1u);
  stack()->pop();
  EXPECT_EQ(log.back(), "low gone");
}

TEST_F(ObjectTest, AutoreleaseWithoutAPoolPushesOne) {
  (new CCObject)->autorelease();
  EXPECT_EQ(CCAutoreleaseStackTestAccess::getPoolCount(*stack()), 1u);
  EXPECT_EQ(CCAutoreleaseStackTestAccess::getCurrentPool(*stack())->count(), 1u);
}

// Purge drains the lower pool and the pushed one. A second purge finds no stack, and the next
// autorelease builds a fresh stack with one pool.
TEST_F(ObjectTest, PurgeDrainsEveryPoolAndTheNextAutoreleaseStartsAFreshStack) {
  (new Probe(&log, "a"))->autorelease();
  stack()->push();
  (new Probe(&log, "b"))->autorelease();
  CCAutoreleaseStack::purge();
  EXPECT_EQ(log, (Log{"a gone", "b gone"}));

  CCAutoreleaseStack::purge();  // no stack: nothing
  (new Probe(&log, "c"))->autorelease();
  EXPECT_EQ(CCAutoreleaseStackTestAccess::getPoolCount(*stack()), 1u);
  EXPECT_EQ(CCAutoreleaseStackTestAccess::getCurrentPool(*stack())->count(), 1u);
  stack()->pop();
  EXPECT_EQ(log.back(), "c gone");
}

// The inner probe is autoreleased while the drain is running, lands in the pool being drained, and
// is released before the pop returns.
TEST_F(ObjectTest, ObjectsAutoreleasedByDestructorsDuringADrainAreDrainedToo) {
  auto* probe = new Probe(&log, "outer");
  probe->onDestroy = [this] { (new Probe(&log, "inner"))->autorelease(); };
  probe->autorelease();
  stack()->pop();
  EXPECT_EQ(log, (Log{"outer gone", "inner gone"}));
  EXPECT_EQ(CCAutoreleaseStackTestAccess::getCurrentPool(*stack())->count(), 0u);
}

// CCString supplies a duplicate, so the copy is a new object whose single reference belongs to the
// pool. CCInteger does not override duplicate, and the base duplicate gives null.
TEST_F(ObjectTest, AnAutoreleasedCopyIsANewObjectInThePool) {
  auto* text = new CCString("copy me");
  auto* copy = static_cast<CCString*>(ccAutoreleasedCopy(text));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, text);
  EXPECT_STREQ(copy->getCString(), "copy me");
  EXPECT_EQ(copy->getReferenceCount(), 1u);
  EXPECT_EQ(copy->getAutoreleaseCount(), 1u);
  text->release();

  auto* plain = new CCInteger(4);
  EXPECT_EQ(ccAutoreleasedCopy(plain), nullptr);  // cannot be copied
  EXPECT_EQ(ccAutoreleasedCopy(nullptr), nullptr);
  plain->release();
}

// An engine of a chosen kind that records every object it is told has been destroyed.
class RecordingEngine : public CCScriptEngine {
 public:
  explicit RecordingEngine(int32_t kind) : kind_(kind) {}
  int32_t getScriptKind() const override { return kind_; }
  void objectDestroyed(CCObject* object) override { destroyed.push_back(object); }
  void removeHandler(int32_t) override {}
  int32_t runScheduledHandler(int32_t, float) override { return 0; }
  std::vector<CCObject*> destroyed;

 private:
  int32_t kind_;
};

// A new object has script handle 0. The destructor therefore tells the engine only when the
// engine's kind is kCCScriptKindHooked, which this test expects to be 2.
TEST_F(ObjectTest, TheScriptEngineSlotIsEmptyAndOnlyAnEngineOfKindTwoHearsOfDestruction) {
  CCScriptEngineSlot* slot = ccScriptEngineSlot();
  EXPECT_EQ(slot, ccScriptEngineSlot());
  EXPECT_EQ(slot->engine, nullptr);

  for (int32_t kind : {1, 2}) {
    RecordingEngine engine(kind);
    slot->engine = &engine;
    auto* object = new CCObject;
    object->release();
    // The slot is emptied before the engine goes out of scope, so later destructors never reach a
    // destroyed engine.
    slot->engine = nullptr;
    EXPECT_EQ(engine.destroyed, kind == 2 ? std::vector<CCObject*>{object} : std::vector<CCObject*>{})
        << "kind " << kind;
  }
}

// The allocation for new CCArray fails, and the allocator calls ccOutOfMemory. The test expects
// death by SIGILL, the signal of the trap that follows qkcrt::exit there, rather than a normal
// exit status.
TEST_F(ObjectTest, RunningOutOfMemoryEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        host().failNextAllocation = true;
        new CCArray;
      },
      ::testing::KilledBySignal(SIGILL), "");
}

}  // namespace
