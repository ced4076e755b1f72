// The layer's four start-up switches, read when EGL starts.
#pragma once

#include <cstdint>

enum QkGLStartupFlag : uint32_t {
  // The window surface is cleared to opaque black at start; alpha writes
  // to the window are masked off.
  QK_GL_ALPHA_IN_FRAMEBUFFER = 1,
  // glFinish before a framebuffer switch.
  QK_GL_FINISH_ON_FBO_BIND = 2,
  // The window surface is made again when the host surface changes size.
  QK_GL_SURF_RECREATE_ON_RESIZE = 4,
  // The window surface is made again when the application resumes.
  QK_GL_SURF_RECREATE_ON_RESUME = 8,
};

// The switches in force (set by QkEGLStartup).
extern uint32_t g_qkGLStartupFlags;

// Reads the four switches in bit order: each from section "GX" first (bit
// 0 there as "GlesFrameBuffNoAlpha", inverted), then from section "GL"
// under its own key, which overrides.
uint32_t QkGLReadStartupFlags();
