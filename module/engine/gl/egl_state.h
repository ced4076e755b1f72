// The layer's EGL objects and what it learnt about the driver: one
// instance for the module. EGL start-up (adopting a current context or
// making one), config choice, the window surface and termination.
#pragma once

#include <cstdint>

#include "module/engine/gl/gl_types.h"

enum QkGLDriverKind : int32_t {
  QK_GL_DRIVER_OTHER = 0,
  QK_GL_DRIVER_PVRVFRAME = 1,        // the renderer names "PVRVFrame"
  QK_GL_DRIVER_PVRVFRAME_INTEL = 2,  // ... and "Intel" and "GM"
};

struct QkEGLState {
  EGLDisplay display;
  EGLConfig config;
  EGLSurface surface;
  EGLContext context;
  bool createdByLayer;  // false when the layer adopted someone else's context
  bool initialised;
  int32_t glVersion;    // qvoGLGetInt (0): 0x200 for ES 2.0, 0x101 for ES 1.x
  bool es2;
  QkGLDriverKind driverKind;
  bool angle;           // the renderer names "ANGLE"
  int32_t initCount;
  bool suspended;       // true before the first QkGLInit
};
extern QkEGLState g_qkEGL;

// Adopts the current context, or makes display, config, context and window
// surface; then learns the GL version and the driver, and runs start-up.
bool QkEGLInit();
// Makes the EGL objects on the host's native window; on failure after the
// display, tears down what it made.
bool QkEGLCreate();
// The want-mask of the configuration's EGL_* keys of section "GL".
enum QkEGLWant : uint32_t {
  QK_EGL_WANT_ALPHA = 1,
  QK_EGL_WANT_RGB8 = 4,
  QK_EGL_WANT_SAMPLES2 = 8,
  QK_EGL_WANT_SAMPLES4 = 16,
  QK_EGL_WANT_STENCIL = 32,
  // "EGL_DEPTH_SIZE" given as 0: nothing enables the depth test, so a
  // surface without a depth buffer is taken, and preferred on a tie.
  QK_EGL_WANT_NO_DEPTH = 64,
};
uint32_t QkEGLConfigRequest();
// The best config of the display for the request; false when none fits.
bool QkEGLChooseConfig(EGLDisplay display, EGLConfig* out);
// The config whose EGL_CONFIG_ID is `id` (configs are handles, not ids);
// false when the display has none.
bool QkEGLConfigById(EGLDisplay display, EGLint id, EGLConfig* out);
// Reads the start-up switches and applies them.
void QkEGLStartup();
// A new window surface in place of the old one; errors are ignored.
void QkEGLRecreateSurface();
// Unregisters start-up callbacks, and unless the context was adopted (or
// `force`), releases the EGL objects.
void QkEGLTerminate(bool force);

// The driver kind and ANGLE flag a renderer string means (null counts as
// empty).
QkGLDriverKind QkGLDriverKindOf(const char* renderer);
bool QkGLRendererIsAngle(const char* renderer);
