// The drawing surface as the media part draws into it: stills and video
// pictures land in the surface's pixels, then the changed rectangle is shown.
#include <atomic>

#include "host/core/surface/surface.h"
#include "host/devices/media/media_internal.h"
#include "host/devices/media/media_test_hooks.h"

namespace {

std::atomic<const qvoPixelImage*> g_testImage{nullptr};
std::atomic<void (*)(int32_t, int32_t, int32_t, int32_t)> g_testPresent{nullptr};

}  // namespace

void qvoMediaSetSurfaceForTest(const qvoPixelImage* image, void (*present)(int32_t, int32_t, int32_t, int32_t)) {
  g_testImage.store(image);
  g_testPresent.store(present);
}

bool qvoMediaSurfaceImage(qvoPixelImage* image) {
  if (const qvoPixelImage* test = g_testImage.load()) {
    *image = *test;
    return image->data != nullptr;
  }
  void* pixels = qvoSurfacePtr();
  if (!pixels) return false;
  const int32_t width = qvoSurfaceGetInt(QVO_SURFACE_PROP_WIDTH);
  const int32_t height = qvoSurfaceGetInt(QVO_SURFACE_PROP_HEIGHT);
  const int32_t pitch = qvoSurfaceGetInt(QVO_SURFACE_PROP_PITCH);
  const int32_t type = qvoSurfaceGetInt(QVO_SURFACE_PROP_PIXEL_TYPE);
  if (width <= 0 || height <= 0 || pitch <= 0 || type <= 0) return false;
  *image = {uint32_t(width), uint32_t(height), pitch, qvoPixelType(type), pixels};
  return true;
}

void qvoMediaSurfacePresent(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (g_testImage.load()) {
    if (auto present = g_testPresent.load()) present(x, y, width, height);
    return;
  }
  qvoSurfaceInvalidate(x, y, width, height);
  qvoSurfaceShow();
}

void qvoMediaSurfaceFramePresent(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (g_testImage.load()) {
    if (auto present = g_testPresent.load()) present(x, y, width, height);
    return;
  }
  qvoSurfaceInvalidate(x, y, width, height);
}
