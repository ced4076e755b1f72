// What the surface's own files and tests see of its state.
#pragma once

#include <cstdint>

#include "host/core/surface/surface_platform.h"

// The screen pixel type of a screen format by the format table (the last
// matching row wins), or -1 when no row matches.
int32_t qvoSurfaceScreenPixelType(const qvoSurfaceScreenFormat& format);
