// What the game can use of a picture: sides no longer than the GL's
// largest texture (from the configuration; 4096 while no GL runs) and
// pixels that need no more than 64 MB. The decoders ask with the size a
// file declares, before they decode or allocate anything for it: a file
// is a stranger's bytes, and a picture the GL cannot hold is of no use.
#pragma once

#include <cstdint>

namespace scene2d {

constexpr uint64_t kMaxImageBytes = uint64_t(64) << 20;
constexpr uint32_t kMaxImageSideWithoutGL = 4096;

// The longest side a texture may have.
uint32_t ccMaxImageSide();

// While it lives, ccMaxImageSide() on its thread answers `side`, read on the
// engine thread beforehand: a decoding thread then touches no GL state,
// which the engine thread may be starting at that moment. A side of 0
// leaves the answer to the GL.
class ScopedMaxImageSide {
 public:
  explicit ScopedMaxImageSide(uint32_t side);
  ~ScopedMaxImageSide();
  ScopedMaxImageSide(const ScopedMaxImageSide&) = delete;
  ScopedMaxImageSide& operator=(const ScopedMaxImageSide&) = delete;

 private:
  uint32_t previous_;
};
// True when width x height pixels of that many bytes fit both limits;
// otherwise logs one line naming `what` and the size, and gives false.
bool ccImageSizeUsable(const char* what, uint32_t width, uint32_t height, uint32_t bytesPerPixel);

}  // namespace scene2d
