// PNG files of the sample data, written the same byte for byte on every
// run: 8-bit RGBA, no time stamp, fixed compression.
#pragma once

#include <cstdint>
#include <vector>

namespace bodysample {

// `rgba` holds width * height pixels, row by row from the top.
std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgba);
// A white disc filling a square of that size on a clear ground, its rim
// smoothed by 4 x 4 samples per pixel.
std::vector<uint8_t> discImage(int size);
// A white opaque rectangle.
std::vector<uint8_t> rectangleImage(int width, int height);

}  // namespace bodysample
