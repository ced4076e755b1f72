// The allocator the big-integer library allocates with.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/devices/services/crypto/bigint.h"

// The OS heap's functions, or a test's that make allocations fail.
using bintAllocFn = void* (*)(size_t size, int report);
using bintReallocFn = void* (*)(void* pointer, size_t size, int report);
