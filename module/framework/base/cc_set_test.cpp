/*
 * Checks that a set holds each object once, in ascending pointer order, and that retains and
 * releases balance over adds, removes, copies and the set's own release.
 */
#include <algorithm>
#include <functional>
#include <vector>

#include "module/framework/base/cc_set.h"
#include "module/framework/test/framework_fixture.h"
#include "module/framework/test/probe.h"

using namespace scene2d;

namespace {

class SetTest : public FrameworkTest {
 protected:
  Log log;
};

TEST_F(SetTest, MembersAreHeldOnceInPointerOrder) {
  auto* set = new CCSet;
  EXPECT_EQ(set->anyObject(), nullptr);
  std::vector<CCObject*> objects;
  for (int i = 0; i < 6; ++i) objects.push_back(new CCObject);
  // Objects 3 and 0 are added twice; the second add finds them and changes nothing.
  for (int i : {3, 0, 5, 1, 4, 2, 3, 0}) set->addObject(objects[size_t(i)]);
  set->addObject(nullptr);
  EXPECT_EQ(set->count(), 6u);

  std::vector<CCObject*> sorted = objects;
  std::sort(sorted.begin(), sorted.end(), std::less<CCObject*>());
  EXPECT_EQ(std::vector<CCObject*>(set->begin(), set->end()), sorted);
  EXPECT_EQ(set->anyObject(), sorted[0]);
  for (CCObject* object : objects) {
    EXPECT_TRUE(set->containsObject(object));
    // One reference from new, one from the set.
    EXPECT_EQ(object->getReferenceCount(), 2u);
  }

  set->removeObject(sorted[0]);
  set->removeObject(sorted[0]);  // not a member: nothing
  EXPECT_EQ(sorted[0]->getReferenceCount(), 1u);
  EXPECT_FALSE(set->containsObject(sorted[0]));
  EXPECT_EQ(set->anyObject(), sorted[1]);
  EXPECT_EQ(set->count(), 5u);

  set->release();
  for (CCObject* object : objects) {
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
  }
}

TEST_F(SetTest, ACopyRetainsTheMembersAgain) {
  auto* set = new CCSet;
  auto* a = new Probe(&log, "a");
  auto* b = new Probe(&log, "b");
  set->addObject(a);
  set->addObject(b);
  // From here the set is the only owner of each probe.
  a->release();
  b->release();

  CCSet* copy = set->copy();
  EXPECT_EQ(copy->getReferenceCount(), 1u);
  EXPECT_EQ(copy->count(), 2u);
  EXPECT_EQ(a->getReferenceCount(), 2u);
  set->release();
  // The copy still retains both probes, so neither is destroyed yet.
  EXPECT_TRUE(log.empty());
  copy->release();
  // Each probe logs once when its last reference goes with the copy.
  EXPECT_EQ(log.size(), 2u);

  auto* none = new CCSet;
  // A copy of an empty set allocates nothing and is still a valid set.
  CCSet* empty = CCSet::copyOf(*none);
  EXPECT_EQ(empty->count(), 0u);
  EXPECT_EQ(empty->anyObject(), nullptr);
  empty->release();
  none->release();
}

}  // namespace
