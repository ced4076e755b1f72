// Test seams of the media part.
#pragma once

#include <cstdint>

#include "host/core/pixel/pixel.h"

// Draws stills, pictures and the splash into `image` instead of the
// surface and calls `present` where the surface would be shown; null
// restores the surface.
void qvoMediaSetSurfaceForTest(const qvoPixelImage* image, void (*present)(int32_t, int32_t, int32_t, int32_t));
