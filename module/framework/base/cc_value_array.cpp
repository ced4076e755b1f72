/*
 * Manages an array of raw pointers that keeps at least one free slot: it appends into that slot
 * and grows right after the append that filled it. Removals shift the tail down; nothing is ever
 * retained or released.
 */
#include "module/framework/base/cc_value_array.h"

#include <cstring>

#include "module/framework/base/cc_array_growth.h"
#include "module/framework/base/cc_memory.h"

namespace scene2d {

ccValueArray* ccValueArrayNew(uint32_t capacity) {
  auto* array = static_cast<ccValueArray*>(ccAllocate(sizeof(ccValueArray)));
  array->count = 0;
  // A capacity of at least 1 gives the first append a free slot.
  array->capacity = capacity ? capacity : 1;
  array->items = static_cast<void**>(ccAllocate(size_t(array->capacity) * sizeof(void*)));
  return array;
}

void ccValueArrayAppendGrow(ccValueArray* array, void* value) {
  array->items[array->count++] = value;
  // Growing as soon as count reaches capacity keeps count below capacity, so the next append never
  // writes past the end.
  if (array->count == array->capacity) {
    array->capacity = ccDoubledCapacity(array->capacity);
    array->items = static_cast<void**>(ccReallocate(array->items, size_t(array->capacity) * sizeof(void*)));
  }
}

void ccValueArrayRemoveValue(ccValueArray* array, const void* value) {
  for (uint32_t i = 0; i < array->count; ++i) {
    if (array->items[i] != value) continue;
    --array->count;
    // Closes the gap by moving the count - i pointers after it one slot down.
    std::memmove(array->items + i, array->items + i + 1, size_t(array->count - i) * sizeof(void*));
    return;
  }
}

// Keeps the capacity and the block; the pointers are simply forgotten.
void ccValueArrayRemoveAll(ccValueArray* array) { array->count = 0; }

bool ccValueArrayContains(const ccValueArray* array, const void* value) {
  for (uint32_t i = 0; i < array->count; ++i)
    if (array->items[i] == value) return true;
  return false;
}

void ccValueArrayFree(ccValueArray* array) {
  // The items block is freed before the array holding its pointer.
  if (!array) return;
  ccFree(array->items);
  ccFree(array);
}

}  // namespace scene2d
