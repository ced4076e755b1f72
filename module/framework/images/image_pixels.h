// What the image decoders share: the PNG signature (the dispatch and the
// PNG decoder test it) and the pixel buffers they fill.
#pragma once

#include <cstdint>

namespace scene2d {

constexpr unsigned char kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// A block from the run-time layer for width x height pixels of that many
// bytes; null when a side is 0 or above 65535 (images keep their sides in
// 16 bits) or when memory runs out. Freed with qkcrt::free.
unsigned char* allocateImagePixels(uint32_t width, uint32_t height, uint32_t bytesPerPixel);

}  // namespace scene2d
