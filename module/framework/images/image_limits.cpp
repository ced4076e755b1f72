/*
 * Answers the longest usable side, from a thread-local override, else the GL's largest texture
 * once GL runs, else 4096, and checks declared sizes against it and 64 MB.
 */
#include "module/framework/images/image_limits.h"

#include "module/engine/gl/gl_layer.h"
#include "module/framework/gl/cc_configuration.h"
#include "module/framework/base/cc_log.h"

namespace scene2d {

namespace {

thread_local uint32_t t_givenMaxSide = 0;  // 0: ask the GL

}  // namespace

ScopedMaxImageSide::ScopedMaxImageSide(uint32_t side) : previous_(t_givenMaxSide) { t_givenMaxSide = side; }

ScopedMaxImageSide::~ScopedMaxImageSide() { t_givenMaxSide = previous_; }

uint32_t ccMaxImageSide() {
  if (t_givenMaxSide != 0) return t_givenMaxSide;
  if (!QkGLIsInitialised()) return kMaxImageSideWithoutGL;
  const int32_t side = CCConfiguration::shared()->getMaxTextureSize();
  // A reported size of zero or below falls back to 4096.
  return side > 0 ? uint32_t(side) : kMaxImageSideWithoutGL;
}

bool ccImageSizeUsable(const char* what, uint32_t width, uint32_t height, uint32_t bytesPerPixel) {
  const uint32_t side = ccMaxImageSide();
  // Counted in 64 bits: 32768 x 32768 x 4 is 2^32, which would wrap to 0 in 32.
  if (width <= side && height <= side && uint64_t(width) * height * bytesPerPixel <= kMaxImageBytes) return true;
  ccLog("%s: %u x %u pixels is more than the game can use (sides up to %u, 64 MB)", what, width, height, side);
  return false;
}

}  // namespace scene2d
