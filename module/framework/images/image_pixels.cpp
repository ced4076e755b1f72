/*
 * Allocates the decoders' pixel buffers from the run-time layer, refusing a zero side or one above
 * 65535 before multiplying width, height and bytes in size_t.
 */
#include "module/framework/images/image_pixels.h"

#include <cstddef>

#include "module/engine/qkcrt/qkcrt.h"

namespace scene2d {
namespace {

constexpr uint32_t kMaxSide = 65535;

}  // namespace

unsigned char* allocateImagePixels(uint32_t width, uint32_t height, uint32_t bytesPerPixel) {
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  return static_cast<unsigned char*>(qkcrt::malloc(size_t(width) * height * bytesPerPixel));
}

}  // namespace scene2d
