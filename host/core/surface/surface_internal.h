// What the surface's own files and tests see of its state.
#pragma once

#include <cstdint>

#include "host/core/surface/surface_platform.h"
#include "host/core/window/window_platform.h"

struct qvoSurfaceImage {
  int32_t width, height, pitch, type;
  uint8_t* pixels;
};

// State block 9. Plain data: the block is zeroed by its init and release.
struct qvoSurfaceBlock {
  qvoWindow window;
  int32_t screenType;  // -1: the screen format is not in the table
  uint8_t resized;     // set on the OS thread, taken by the show
  uint8_t screenUp;
  qvoSurfaceImage application;
  qvoSurfaceImage device;  // the same buffer as the application image
  int32_t blitDirection, deviceRotation, effectiveRotation;
  uint8_t pointerTaken;
  int32_t dirtyLeft, dirtyTop, dirtyRight, dirtyBottom;  // left -1: empty
};

qvoSurfaceBlock& qvoSurfaceState();

// The screen pixel type of a screen format by the format table (the last
// matching row wins), or -1 when no row matches.
int32_t qvoSurfaceScreenPixelType(const qvoSurfaceScreenFormat& format);
