/*
 * Tests the plain object and value arrays and the retaining CCArray: doubling growth, ordered
 * insertion and removal, references taken and dropped, release order on clearing, and deep copy.
 * The tests read "gone" entries in the fixture's log, left by Probe objects, to check when and in
 * which order objects are destroyed.
 */
#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_integer.h"
#include "module/framework/base/cc_obj_array.h"
#include "module/framework/base/cc_string.h"
#include "module/framework/base/cc_value_array.h"
#include "module/framework/test/framework_fixture.h"
#include "module/framework/test/probe.h"

using namespace scene2d;

namespace {

class ArrayTest : public FrameworkTest {
 protected:
  // Names of the array's items, in order ("-" for a null item).
  static std::string names(const CCArray* array) {
    std::string out;
    for (CCObject* object : *array) out += object ? static_cast<CCString*>(object)->getCString() : "-";
    return out;
  }
  Log log;
};

TEST_F(ArrayTest, AnObjectArrayOfCapacityZeroStartsAtOneAndDoubles) {
  ccObjArray* array = ccObjArrayNew(0);
  EXPECT_EQ(array->capacity, 1u);
  auto* object = new CCObject;
  // Growth happens when an append finds the array full, so the capacities after each append run 1,
  // 2, 4, 4, 8.
  const uint32_t capacities[] = {1, 2, 4, 4, 8};
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(ccObjArrayAppendGrow(array, object), i);
    EXPECT_EQ(array->capacity, capacities[i]) << "after " << i + 1 << " appends";
  }
  // Five array references plus the one from new.
  EXPECT_EQ(object->getReferenceCount(), 6u);
  // Five items plus ten extra need 15, so capacity 8 doubles to 16.
  ccObjArrayEnsureExtra(array, 10);
  EXPECT_EQ(array->capacity, 16u);
  ccObjArrayFree(&array);
  EXPECT_EQ(array, nullptr);
  // Freeing released all five array references and nulled the caller's pointer.
  EXPECT_EQ(object->getReferenceCount(), 1u);
  object->release();
  ccObjArrayFree(&array);  // null: nothing
}

TEST_F(ArrayTest, ObjectArrayInsertionAndRemovalKeepOrderAndReferences) {
  auto* a = new Probe(&log, "a");
  auto* b = new Probe(&log, "b");
  auto* c = new Probe(&log, "c");
  ccObjArray* array = ccObjArrayNew(2);
  ccObjArrayAppend(array, a);
  ccObjArrayAppend(array, c);
  ccObjArrayInsertAt(array, b, 1);
  // Index 3 equals the count, so this appends.
  ccObjArrayInsertAt(array, a, 3);  // at the end
  ccObjArrayInsertAt(array, c, 9);  // past the end: nothing
  ASSERT_EQ(array->count, 4u);
  EXPECT_EQ(array->items[0], a);
  EXPECT_EQ(array->items[1], b);
  EXPECT_EQ(array->items[2], c);
  EXPECT_EQ(array->items[3], a);
  EXPECT_EQ(ccObjArrayIndexOf(array, a), 0u);
  EXPECT_EQ(ccObjArrayIndexOf(array, nullptr), kCCNotFound);
  EXPECT_FALSE(ccObjArrayContains(array, nullptr));
  // a is held by new and by its two array slots.
  EXPECT_EQ(a->getReferenceCount(), 3u);

  ccObjArrayRemoveObject(array, a, true);  // the first occurrence
  EXPECT_EQ(array->items[0], b);
  EXPECT_EQ(array->items[2], a);
  // Removing the first a dropped one array reference, leaving new's and the slot now at index 2.
  EXPECT_EQ(a->getReferenceCount(), 2u);
  ccObjArrayRemoveAt(array, 0, false);  // out, still referenced
  // Removal without release hands the array's reference to the test, which releases it next.
  EXPECT_EQ(b->getReferenceCount(), 2u);
  b->release();
  ccObjArrayRemoveAt(array, 7, true);  // past the end: nothing
  EXPECT_EQ(array->count, 2u);

  a->release();
  b->release();
  c->release();
  // Only b, now held by nothing, is destroyed; a and c still sit in the array.
  EXPECT_EQ(log, Log{"b gone"});
  ccObjArrayRemoveAll(array);  // last to first
  EXPECT_EQ(log, (Log{"b gone", "a gone", "c gone"}));
  ccObjArrayFree(&array);
}

TEST_F(ArrayTest, AValueArrayGrowsAfterTheAppendThatFilledItAndHoldsNoReferences) {
  ccValueArray* array = ccValueArrayNew(0);
  EXPECT_EQ(array->capacity, 1u);
  auto* object = new CCObject;
  int values[3];
  ccValueArrayAppendGrow(array, &values[0]);
  // Unlike the object array, growth follows the append that fills the array, so capacity 1 becomes
  // 2 right after the first value.
  EXPECT_EQ(array->capacity, 2u);
  ccValueArrayAppendGrow(array, object);
  EXPECT_EQ(array->capacity, 4u);
  ccValueArrayAppendGrow(array, &values[2]);
  EXPECT_EQ(array->capacity, 4u);
  EXPECT_EQ(object->getReferenceCount(), 1u);
  EXPECT_TRUE(ccValueArrayContains(array, object));

  ccValueArrayRemoveValue(array, object);
  ASSERT_EQ(array->count, 2u);
  // Removal shifts the later value down one slot.
  EXPECT_EQ(array->items[1], &values[2]);
  EXPECT_FALSE(ccValueArrayContains(array, object));
  ccValueArrayRemoveValue(array, &values[1]);  // absent
  EXPECT_EQ(array->count, 2u);
  ccValueArrayRemoveAll(array);
  EXPECT_EQ(array->count, 0u);
  ccValueArrayFree(array);
  ccValueArrayFree(nullptr);
  object->release();
}

TEST_F(ArrayTest, CreationFunctionsAutoreleaseAndCreateWithObjectsNeedAFirstObject) {
  EXPECT_EQ(CCArray::createWithObjects(nullptr, nullptr), nullptr);

  auto* a = CCString::create("a");
  auto* b = CCString::create("b");
  CCArray* array = CCArray::createWithObjects(a, b, a, nullptr);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(names(array), "aba");
  // createWithObjects queues the array in the autorelease pool once.
  EXPECT_EQ(array->getAutoreleaseCount(), 1u);
  // One reference from creation plus one per slot, since a is listed twice.
  EXPECT_EQ(a->getReferenceCount(), 3u);

  CCArray* sized = CCArray::createWithCapacity(0);
  // A requested capacity of 0 still gives 1.
  EXPECT_EQ(sized->capacity(), 1u);
  EXPECT_EQ(CCArray::create()->capacity(), 1u);
  EXPECT_EQ(CCArray::createWithCapacity(5)->capacity(), 5u);
}

TEST_F(ArrayTest, LookupsAndRemovals) {
  CCArray* array = CCArray::create();
  auto* a = CCString::create("a");
  auto* b = CCString::create("b");
  auto* c = CCString::create("c");
  array->addObject(a);
  array->addObject(b);
  array->insertObject(c, 0);
  array->insertObject(c, 5);  // past the end: nothing
  EXPECT_EQ(names(array), "cab");
  EXPECT_EQ(array->count(), 3u);
  // Growing to three items from capacity 1 doubled it twice, to 4.
  EXPECT_EQ(array->capacity(), 4u);
  EXPECT_EQ(array->objectAtIndex(1), a);
  EXPECT_EQ(array->objectAtIndex(3), nullptr);
  EXPECT_EQ(array->lastObject(), b);
  EXPECT_EQ(array->indexOfObject(b), 2u);
  // Lookup is by identity, so an equal new string is not found and gives kCCNotFound.
  EXPECT_EQ(array->indexOfObject(CCString::create("a")), 0xFFFFFFFFu);
  EXPECT_TRUE(array->containsObject(c));

  array->removeObjectAtIndex(1, false);
  EXPECT_EQ(a->getReferenceCount(), 2u);  // the array's reference is now the caller's
  a->release();
  array->removeLastObject();
  EXPECT_EQ(names(array), "c");
  // The array's reference was released, leaving only the one from creation.
  EXPECT_EQ(b->getReferenceCount(), 1u);
  array->removeObject(c);
  EXPECT_EQ(array->count(), 0u);
  array->removeLastObject();  // empty: nothing
}

TEST_F(ArrayTest, RemoveAllReleasesLastFirstAndInitStartsOver) {
  CCArray* array = CCArray::createWithCapacity(8);
  for (const char* name : {"x", "y", "z"}) {
    auto* probe = new Probe(&log, name);
    array->addObject(probe);
    probe->release();
  }
  array->removeAllObjects();
  // Clearing releases from the last item to the first and keeps the capacity.
  EXPECT_EQ(log, (Log{"z gone", "y gone", "x gone"}));
  EXPECT_EQ(array->capacity(), 8u);

  auto* probe = new Probe(&log, "w");
  array->addObject(probe);
  probe->release();
  // initWithCapacity frees the old storage, releasing w, then starts over at capacity 1.
  EXPECT_TRUE(array->initWithCapacity(0));
  EXPECT_EQ(log.back(), "w gone");
  EXPECT_EQ(array->capacity(), 1u);
  EXPECT_EQ(array->count(), 0u);
}

TEST_F(ArrayTest, ReplacingAnObjectKeepsWhatOnlyTheOldOneHeld) {
  CCArray* array = CCArray::create();
  auto* inner = new CCArray;
  auto* held = new Probe(&log, "held");
  inner->addObject(held);
  held->release();  // the inner array holds the only reference
  array->addObject(inner);
  inner->release();

  // held is added before inner is released, so it survives the swap with the array's single
  // reference.
  array->replaceObjectAtIndex(0, held);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(array->objectAtIndex(0), held);
  EXPECT_EQ(array->count(), 1u);
  EXPECT_EQ(held->getReferenceCount(), 1u);
  array->replaceObjectAtIndex(1, held);  // past the end: nothing
  EXPECT_EQ(array->count(), 1u);
  array->removeAllObjects();
  EXPECT_EQ(log, Log{"held gone"});
}

TEST_F(ArrayTest, ADuplicateHoldsCopiesOfTheElementsUpToANullEntry) {
  CCArray* array = CCArray::create();
  array->addObject(CCString::create("a"));
  array->addObject(CCInteger::create(7));  // cannot be copied: left out
  array->addObject(CCString::create("b"));
  array->addObject(nullptr);
  array->addObject(CCString::create("after the null"));

  auto* copy = static_cast<CCArray*>(array->duplicate());
  EXPECT_EQ(copy->getReferenceCount(), 1u);
  EXPECT_EQ(copy->getAutoreleaseCount(), 0u);
  // The copy is made with the source's count, 5, as its capacity.
  EXPECT_EQ(copy->capacity(), 5u);
  // The integer is skipped and copying stops at the null, so only a and b are copied.
  EXPECT_EQ(names(copy), "ab");
  EXPECT_NE(copy->objectAtIndex(0), array->objectAtIndex(0));
  // The duplicates are new objects, and the array holds the only reference to each.
  EXPECT_EQ(copy->objectAtIndex(0)->getReferenceCount(), 1u);
  copy->release();

  auto* empty = static_cast<CCArray*>(CCArray::create()->duplicate());
  // An empty source has count 0, which still gives capacity 1.
  EXPECT_EQ(empty->capacity(), 1u);
  empty->release();
}

}  // namespace
