// What tests read of the surface's state beyond its face.
#pragma once

#include "host/core/surface/surface_internal.h"
#include "host/core/surface/surface_platform.h"

// The screen pixel type found at the last start, -1 when none.
int32_t qvoSurfaceScreenType();
// Whether the surface holds the pointer.
bool qvoSurfacePointerTaken();
// Left -1: empty.
void qvoSurfaceGetDirtyRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);

// What the window shows now, width x height pixels from its
// top-left corner as 0xRRGGBB. 0, or 1 when it cannot be read.
int32_t qvoSurfaceReadScreen_platform(uint32_t* pixels, int32_t width, int32_t height);
