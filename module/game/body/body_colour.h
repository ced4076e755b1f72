// The colour a body is drawn in: red, green, blue.
#pragma once

#include <cstdint>

struct BodyColour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};
