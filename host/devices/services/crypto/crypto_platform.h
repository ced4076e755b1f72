// The platform's random source; the POSIX stand-in
// (host/stand_in/posix_random) provides it.
#pragma once

#include <cstddef>

// Fills `size` bytes from the OS's cryptographic source; false when it
// cannot.
bool qvoCryptoRandom_platform(void* out, size_t size);
