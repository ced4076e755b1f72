// A plain growable array of objects. Every non-null item holds one
// reference; the capacity doubles whenever an insertion needs room and never
// shrinks.
#pragma once

#include <cstdint>

namespace scene2d {

class CCObject;

constexpr uint32_t kCCNotFound = 0xFFFFFFFF;

struct ccObjArray {
  uint32_t count;
  uint32_t capacity;
  CCObject** items;
};

// A capacity of 0 is taken as 1.
ccObjArray* ccObjArrayNew(uint32_t capacity);
void ccObjArrayDoubleCapacity(ccObjArray* array);
// Doubles the capacity until `extra` more items fit.
void ccObjArrayEnsureExtra(ccObjArray* array, uint32_t extra);
// The first index holding the object, or kCCNotFound.
uint32_t ccObjArrayIndexOf(const ccObjArray* array, const CCObject* object);
bool ccObjArrayContains(const ccObjArray* array, const CCObject* object);
// Appends for callers that made room first (it still grows when they did
// not, rather than write past the end).
void ccObjArrayAppend(ccObjArray* array, CCObject* object);
// Appends, growing as needed; the new item's index.
uint32_t ccObjArrayAppendGrow(ccObjArray* array, CCObject* object);
// Index up to the count; a larger index inserts nothing.
void ccObjArrayInsertAt(ccObjArray* array, CCObject* object, uint32_t index);
// Releases the items from the last to the first.
void ccObjArrayRemoveAll(ccObjArray* array);
// Takes the item out, then releases it when asked; an index past the end
// removes nothing.
void ccObjArrayRemoveAt(ccObjArray* array, uint32_t index, bool release);
// The first occurrence; nothing when absent.
void ccObjArrayRemoveObject(ccObjArray* array, const CCObject* object, bool release);
// Releases every item, frees the array and sets the pointer to null.
void ccObjArrayFree(ccObjArray** array);

}  // namespace scene2d
