// Test target of the media part: stills, pictures and the splash drawn into
// a test's image instead of the surface.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/devices/media/media_internal.h"

struct qvoMediaTargetTestAccess {
  using Present = void (*)(int32_t, int32_t, int32_t, int32_t);

  // Draws into `image` and calls `present` (when not null) where the
  // surface would be shown; a null image restores the surface.
  static void DrawInto(const qvoPixelImage* image, Present present) {
    if (!image) {
      qvoMediaTargetInUse.store(&qvoMediaSurfaceTarget);
      return;
    }
    Image().store(image);
    PresentFn().store(present);
    static const qvoMediaTarget target = {
        [](qvoPixelImage* out) {
          *out = *Image().load();
          return out->data != nullptr;
        },
        presentToTest, presentToTest};
    qvoMediaTargetInUse.store(&target);
  }

 private:
  static std::atomic<const qvoPixelImage*>& Image() {
    static std::atomic<const qvoPixelImage*> image{nullptr};
    return image;
  }
  static std::atomic<Present>& PresentFn() {
    static std::atomic<Present> present{nullptr};
    return present;
  }
  static void presentToTest(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (Present present = PresentFn().load()) present(x, y, width, height);
  }
};
