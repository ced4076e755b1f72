// The colour of the block of a synthetic font's index-th glyph: 64
// distinct colours, none of them black, for tests and probes to tell the
// glyphs apart. Free of dependencies, so that module code can include it.
#pragma once

#include <cstdint>

namespace fontsample {

struct BlockColour {
  uint8_t r, g, b;
};

constexpr BlockColour blockColour(int index) {
  constexpr uint8_t kLevels[4] = {0x40, 0x80, 0xC0, 0xFF};
  return BlockColour{kLevels[index % 4], kLevels[index / 4 % 4], kLevels[index / 16 % 4]};
}

}  // namespace fontsample
