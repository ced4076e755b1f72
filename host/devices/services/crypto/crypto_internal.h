// Inside views of the crypto device for its tests.
#pragma once

#include <cstddef>

// The OS random source: fills `size` bytes, false when it cannot. Null
// restores the real one.
using cryptoRandomSourceFn = bool (*)(void* out, size_t size);
void cryptoSetRandomSource(cryptoRandomSourceFn source);
