/*
 * Manages an array block taken from the framework allocator, with its count, capacity and items.
 * Adding an item retains it, and removing one releases it when asked. Growth goes through the
 * capacity helpers and a realloc. The allocator ends the process when it runs out, so no result is
 * checked for null. ccObjArrayFree releases every item before it frees the block.
 */
#include "module/framework/base/cc_obj_array.h"

#include <cstring>

#include "module/framework/base/cc_array_growth.h"
#include "module/framework/base/cc_memory.h"
#include "module/framework/base/cc_object.h"

namespace scene2d {
namespace {

void resize(ccObjArray* array, uint32_t capacity) {
  // The capacity is widened to size_t before the multiply, so the byte count is not worked out in
  // 32 bits.
  array->items = static_cast<CCObject**>(ccReallocate(array->items, size_t(capacity) * sizeof(CCObject*)));
  array->capacity = capacity;
}

}  // namespace

ccObjArray* ccObjArrayNew(uint32_t capacity) {
  auto* array = static_cast<ccObjArray*>(ccAllocate(sizeof(ccObjArray)));
  array->count = 0;
  // A capacity of 0 becomes 1, so the items block always has room for at least one pointer.
  array->capacity = capacity ? capacity : 1;
  array->items = static_cast<CCObject**>(ccAllocate(size_t(array->capacity) * sizeof(CCObject*)));
  return array;
}

void ccObjArrayDoubleCapacity(ccObjArray* array) { resize(array, ccDoubledCapacity(array->capacity)); }

void ccObjArrayEnsureExtra(ccObjArray* array, uint32_t extra) {
  const uint32_t capacity = ccCapacityFor(array->count, extra, array->capacity);
  // Realloc runs only when the helper asks for a different capacity.
  if (capacity != array->capacity) resize(array, capacity);
}

// The scan compares pointers, not isSameAs, and returns the first match.
uint32_t ccObjArrayIndexOf(const ccObjArray* array, const CCObject* object) {
  for (uint32_t i = 0; i < array->count; ++i)
    if (array->items[i] == object) return i;
  return kCCNotFound;
}

bool ccObjArrayContains(const ccObjArray* array, const CCObject* object) {
  return ccObjArrayIndexOf(array, object) != kCCNotFound;
}

void ccObjArrayAppend(ccObjArray* array, CCObject* object) {
  if (array->count == array->capacity) ccObjArrayEnsureExtra(array, 1);
  // A null item is stored without any reference.
  if (object) object->retain();
  array->items[array->count++] = object;
}

uint32_t ccObjArrayAppendGrow(ccObjArray* array, CCObject* object) {
  ccObjArrayEnsureExtra(array, 1);
  ccObjArrayAppend(array, object);
  // Room was made first, so the append just fills the last slot, and count - 1 is its index.
  return array->count - 1;
}

void ccObjArrayInsertAt(ccObjArray* array, CCObject* object, uint32_t index) {
  // An index equal to the count appends: with count 3 and index 3, the memmove moves nothing.
  if (index > array->count) return;
  ccObjArrayEnsureExtra(array, 1);
  std::memmove(array->items + index + 1, array->items + index, size_t(array->count - index) * sizeof(CCObject*));
  if (object) object->retain();
  array->items[index] = object;
  ++array->count;
}

void ccObjArrayRemoveAll(ccObjArray* array) {
  // One item at a time, so that a destructor that looks at the array sees
  // only what is still held.
  while (array->count > 0) {
    // The count drops before the release, so a destructor does not see the item as still held.
    CCObject* object = array->items[--array->count];
    if (object) object->release();
  }
}

void ccObjArrayRemoveAt(ccObjArray* array, uint32_t index, bool release) {
  // kCCNotFound is the largest uint32_t, so it is at least every count, and removing an absent
  // object does nothing.
  if (index >= array->count) return;
  CCObject* object = array->items[index];
  --array->count;
  // With count 4 and index 1, the count becomes 3 and the two items at 2..3 move down to 1..2.
  std::memmove(array->items + index, array->items + index + 1, size_t(array->count - index) * sizeof(CCObject*));
  // With release false, the caller takes over the array's reference.
  if (release && object) object->release();
}

void ccObjArrayRemoveObject(ccObjArray* array, const CCObject* object, bool release) {
  ccObjArrayRemoveAt(array, ccObjArrayIndexOf(array, object), release);
}

void ccObjArrayFree(ccObjArray** array) {
  // A null array is allowed, and setting the pointer to null afterwards makes a second call a
  // no-op.
  if (!*array) return;
  ccObjArrayRemoveAll(*array);
  ccFree((*array)->items);
  ccFree(*array);
  *array = nullptr;
}

}  // namespace scene2d
