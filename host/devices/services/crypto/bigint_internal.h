// Inside views of the big-integer library for its tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/devices/services/crypto/bigint.h"

int32_t bintActiveCount();
int32_t bintFreeCount();

// The product the schoolbook way whatever the sizes (the Karatsuba path
// must agree with it).
bigint* bintMultiplySchoolbook(bigint* a, bigint* b);

// Replaces the OS-heap functions the library allocates with; null restores
// them. Lets tests make allocations fail.
using bintAllocFn = void* (*)(size_t size, int report);
using bintReallocFn = void* (*)(void* pointer, size_t size, int report);
void bintSetAllocator(bintAllocFn alloc, bintReallocFn realloc);
