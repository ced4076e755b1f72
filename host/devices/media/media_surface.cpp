// The drawing surface as the media part draws into it: stills and video
// pictures land in the surface's pixels, then the changed rectangle is shown.
#include "host/core/surface/surface.h"
#include "host/devices/media/media_internal.h"

namespace {

// Reads the surface's properties on each call. It refuses the surface when there are no pixels or
// when width, height, pitch or pixel type is not positive, so drawing code never gets an image of
// unusable shape.
bool surfaceImage(qvoPixelImage* image) {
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

// The rectangle is invalidated first and then the surface is shown, so the show includes what was
// just drawn.
void surfacePresent(int32_t x, int32_t y, int32_t width, int32_t height) {
  qvoSurfaceInvalidate(x, y, width, height);
  qvoSurfaceShow();
}

}  // namespace

// The frame hook only invalidates and does not show. A video picture is marked as changed and left
// for a later show.
const qvoMediaTarget qvoMediaSurfaceTarget = {surfaceImage, surfacePresent, qvoSurfaceInvalidate};
// Starts at the surface. Each call below loads the pointer once, so a swapped target takes effect
// from the next call.
std::atomic<const qvoMediaTarget*> qvoMediaTargetInUse{&qvoMediaSurfaceTarget};

bool qvoMediaSurfaceImage(qvoPixelImage* image) { return qvoMediaTargetInUse.load()->image(image); }

void qvoMediaSurfacePresent(int32_t x, int32_t y, int32_t width, int32_t height) {
  qvoMediaTargetInUse.load()->present(x, y, width, height);
}

void qvoMediaSurfaceFramePresent(int32_t x, int32_t y, int32_t width, int32_t height) {
  qvoMediaTargetInUse.load()->framePresent(x, y, width, height);
}
