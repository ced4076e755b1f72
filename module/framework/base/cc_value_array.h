// A plain growable array of untyped pointers, neither retained nor
// released. It grows after an append that filled it.
#pragma once

#include <cstdint>

namespace scene2d {

struct ccValueArray {
  uint32_t count;
  uint32_t capacity;
  void** items;
};

// A capacity of 0 is taken as 1.
ccValueArray* ccValueArrayNew(uint32_t capacity);
void ccValueArrayAppendGrow(ccValueArray* array, void* value);
// The first occurrence; nothing when absent.
void ccValueArrayRemoveValue(ccValueArray* array, const void* value);
void ccValueArrayRemoveAll(ccValueArray* array);
bool ccValueArrayContains(const ccValueArray* array, const void* value);
// Frees the items and the array; null does nothing.
void ccValueArrayFree(ccValueArray* array);

}  // namespace scene2d
