// The hash that names a class at run time: singletons answer it from their
// classTypeHash slot. Letter case does not count.
#pragma once

#include <cstdint>

namespace scene2d {

// h = h * 16777619 XOR the upper-case byte, from h = 0, in 32 bits.
uint32_t ccClassNameHash(const char* text);

}  // namespace scene2d
