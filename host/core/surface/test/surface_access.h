// What tests read of the surface's state beyond its face.
#pragma once

#include "host/core/surface/surface_internal.h"
#include "host/core/surface/surface_platform.h"

struct qvoSurfaceTestAccess {
  // The screen pixel type found at the last start, -1 when none.
  static int32_t ScreenType() { return qvoSurfaceState().screenType; }
  // Whether the surface holds the pointer.
  static bool PointerTaken() { return qvoSurfaceState().pointerTaken != 0; }
  // Left -1: empty.
  static void DirtyRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
    const qvoSurfaceBlock& state = qvoSurfaceState();
    *left = state.dirtyLeft;
    *top = state.dirtyTop;
    *right = state.dirtyRight;
    *bottom = state.dirtyBottom;
  }

  // What the surface's window shows now, width x height pixels from its
  // top-left corner as 0xRRGGBB, read from the window system on the OS
  // thread (host/stand_in/sdl_surface/test/screen_read.cpp). 0, or 1 when
  // it cannot be read.
  static int32_t ReadScreen(uint32_t* pixels, int32_t width, int32_t height);
};
