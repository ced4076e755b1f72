// The big-integer library's state: its lists, and how it allocates and
// multiplies.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/core/memory/memory.h"
#include "host/devices/services/crypto/bigint.h"

// The OS heap's functions, or a test's that make allocations fail.
using bintAllocFn = void* (*)(size_t size, int report);
using bintReallocFn = void* (*)(void* pointer, size_t size, int report);

// The library's lists: values alive on the active list, freed records kept
// with their digit arrays on the free list, and the permanent constants.
struct bintLibrary {
  int32_t checkLevel;
  int32_t activeCount;
  int32_t freeCount;
  bigint* activeList;
  bigint* freeList;
  bigint* constants[4];  // zero, one, minus one, 256
};
extern bintLibrary bintLib;

// How the library allocates, and the size (in digits, of the smaller
// factor) from which a product goes the Karatsuba way.
struct bintPolicy {
  bintAllocFn alloc = qvoMallocOS;
  bintReallocFn realloc = qvoReallocOS;
  int32_t karatsubaFrom = 12;
};
extern bintPolicy bintUses;
