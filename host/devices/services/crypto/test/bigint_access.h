// What tests reach of the big-integer library beyond its face: its lists, the
// schoolbook product and the allocator.
#pragma once

#include <limits>

#include "host/devices/services/crypto/bigint_internal.h"

struct bintTestAccess {
  // Values alive, and blocks kept for reuse.
  static int32_t ActiveCount() { return bintLib.activeCount; }
  static int32_t FreeCount() { return bintLib.freeCount; }
  // The product the schoolbook way whatever the sizes (the Karatsuba path
  // must agree with it).
  static bigint* MultiplySchoolbook(bigint* a, bigint* b) {
    const int32_t karatsubaFrom = bintUses.karatsubaFrom;
    bintUses.karatsubaFrom = std::numeric_limits<int32_t>::max();
    bigint* product = bint_multiply(a, b);
    bintUses.karatsubaFrom = karatsubaFrom;
    return product;
  }
  // Replaces the allocator; null restores the OS heap's.
  static void SetAllocator(bintAllocFn alloc, bintReallocFn realloc) {
    bintUses.alloc = alloc ? alloc : qvoMallocOS;
    bintUses.realloc = realloc ? realloc : qvoReallocOS;
  }
};
