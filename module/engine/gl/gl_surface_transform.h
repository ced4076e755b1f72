// The drawing surface transform: the module draws in a virtual drawing
// area that the layer rotates, scales and letterboxes onto the host's
// surface. Callers see drawing-area coordinates only: viewport and scissor
// rectangles are transformed on their way to the driver, clears spare the
// bars, and the fixed-function projection is pre-rotated. Nothing is
// transformed while a framebuffer object is bound.
#pragma once

#include <cstdint>

#include "module/engine/gl/gl_types.h"

constexpr int32_t QK_GL_SCALE_ONE = 4096;  // letterbox scales are in 1/4096

struct QkGLSurfaceTransform {
  int32_t drawWidth;        // answered by QkGLGetInt (0); 0 until computed
  int32_t drawHeight;       // QkGLGetInt (1)
  int32_t surfaceWidth;     // as the host gave them
  int32_t surfaceHeight;
  int32_t surfaceRotation;  // quarter turns
  int32_t virtualRotation;  // quarter turns
  int32_t scaleX;           // QK_GL_SCALE_ONE: no scaling
  int32_t scaleY;
  int32_t barWidth;         // left and right, each, in device pixels
  int32_t barHeight;        // top and bottom, each
};

struct QkGLRect {
  GLint x, y;
  GLsizei width, height;
};

struct QkGLPoint {
  int32_t x, y;
};

const QkGLSurfaceTransform& QkGLSurface();
// (virtual rotation + surface rotation) modulo 4, or 0 while a framebuffer
// object is bound.
int32_t QkGLSurfaceRotation();
// Letterbox bars are on screen.
bool QkGLBarsExist();

// At layer start: the host surface set up, the transform applied, and the
// size-changed event registered.
void QkGLSurfaceSetup();
// The size-changed event unregistered (layer end).
void QkGLSurfaceRelease();
// The transform for the host's current surface size and rotation.
void QkGLSurfaceApply();
// The transform for a surface of that size and rotation.
void QkGLSurfaceChanged(int32_t width, int32_t height, int32_t rotation);

QkGLPoint QkGLTransformPoint(QkGLPoint point);

// The caller's last viewport, untransformed; false before the first.
bool QkGLCallerViewport(QkGLRect* out);
// The matrix mode last given (kept for the projection's pre-rotation).
GLenum QkGLCurrentMatrixMode();

// Scissoring switched off while letterbox bars show: the host gets a
// scissor on the drawing area instead (true), so that scissoring never
// reaches into the bars; false when a plain disable is due.
bool QkGLScissorOffKeepsDrawingArea();

// Clears the letterbox bars to black, leaving the scissor on the drawing
// area while bars exist.
void QkGLClearLetterbox();
