// The screen side of the drawing surface: what the generic surface needs
// from the window system to put its pixels into the surface window. There
// is one screen binding at a time. Functions run on the OS thread unless
// they say otherwise.
#pragma once

#include <cstdint>

#include "host/core/window/window_messages.h"
#include "host/core/pixel/pixel.h"

// How the screen stores a pixel: channel masks and bits per pixel.
struct qvoSurfaceScreenFormat {
  uint32_t redMask;
  uint32_t greenMask;
  uint32_t blueMask;
  int32_t bitsPerPixel;
};

enum qvoSurfaceBlitResult : int32_t {
  QVO_SURFACE_BLIT_DONE = 0,
  QVO_SURFACE_BLIT_FAILED = 1,
  QVO_SURFACE_BLIT_LOST = 2,  // the screen binding went away: start it again
};

// Binds the screen to the window and reads the screen's pixel format. 0 / 1.
int32_t qvoSurfaceScreenOpen_platform(qvoWindow window, qvoSurfaceScreenFormat* format);
// Makes the off-screen image (width x height pixels of `bytesPerPixel`
// bytes), filled with 0. 0 / 1.
int32_t qvoSurfaceOffscreenCreate_platform(int32_t width, int32_t height, int32_t bytesPerPixel);
// Any thread: locks the off-screen image for writing (waiting for a blit
// in progress) and describes it in `image` (width, height, pitch, data;
// the type is the caller's). 0, or 1 when there is none.
int32_t qvoSurfaceOffscreenLock_platform(qvoPixelImage* image);
void qvoSurfaceOffscreenUnlock_platform();
// Puts the whole off-screen image into the window's client area.
int32_t qvoSurfaceBlit_platform();
// Releases the binding and the off-screen image; safe when there is none.
void qvoSurfaceScreenClose_platform();
