// The random source of the crypto device.
#pragma once

#include <cstddef>

// The OS random source, or a test's: fills `size` bytes, false when it
// cannot.
using cryptoRandomSourceFn = bool (*)(void* out, size_t size);
extern cryptoRandomSourceFn cryptoRandomSource;
