// What tests reach of the big-integer library beyond its face: its lists, the
// schoolbook product and the allocator.
#pragma once

#include "host/devices/services/crypto/bigint_internal.h"

// Values alive, and blocks kept for reuse.
int32_t bintActiveCount();
int32_t bintFreeCount();
// The product the schoolbook way whatever the sizes (the Karatsuba path
// must agree with it).
bigint* bintMultiplySchoolbook(bigint* a, bigint* b);
// Replaces the allocator; null restores the OS heap's.
void bintSetAllocator(bintAllocFn alloc, bintReallocFn realloc);
