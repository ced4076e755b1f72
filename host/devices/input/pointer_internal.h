// Shared by the pointer and its tests.
#pragma once

#include <atomic>

#include "host/devices/input/pointer.h"

// Where the pointer reads the surface size: the default, or a test's own.
extern std::atomic<qvoPointerSurfaceSizeFn> qvoPointerSurfaceSize;
