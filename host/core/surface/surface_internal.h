// What the surface's own files and tests see of its state.
#pragma once

#include <cstdint>

#include "host/core/surface/surface_platform.h"

// The screen pixel type of a screen format by the format table (the last
// matching row wins), or -1 when no row matches.
int32_t qvoSurfaceScreenPixelType(const qvoSurfaceScreenFormat& format);
// The screen pixel type found at the last start, -1 when none.
int32_t qvoSurfaceScreenType();
bool qvoSurfacePointerTaken();
// Left -1: empty.
void qvoSurfaceGetDirtyRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
