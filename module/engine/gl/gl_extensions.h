// GL extension detection: which of a fixed list of extensions the driver
// offers, and the entry points of those whose functions the layer may
// call. Run at layer start and at every resume.
#pragma once

#include <cstdint>

#include "module/engine/gl/gl_types.h"

constexpr int QK_GL_EXTENSION_COUNT = 87;
constexpr int QK_GL_EXT_OES_FRAMEBUFFER_OBJECT = 14;
constexpr int QK_GL_EXT_OES_GET_PROGRAM_BINARY = 21;
constexpr int QK_GL_EXT_ARB_TEXTURE_ENV_COMBINE = 32;

// One flag per extension, 0 when the module is loaded. Detection only sets
// them (a flag once set stays set), except that a failed entry-point fetch
// clears its extension's flag.
extern uint8_t g_qkGLExtensionFlags[QK_GL_EXTENSION_COUNT];

struct QkGLExtensionName {
  int index;
  const char* name;
};
// The names searched for, in test order (two share index 83).
extern const QkGLExtensionName kQkGLExtensionNames[];
extern const int kQkGLExtensionNameCount;

// One function pointer per entry point of the extensions that have them,
// filled only for extensions whose flag is set. None is kept across a
// suspend: the pointers die with the EGL display.
struct QkGLExtensionEntries {
#define QK_GL_EXTENSION_ENTRY(flag, name) __eglMustCastToProperFunctionPointerType name;
#include "module/engine/gl/gl_extension_entries.inc"
#undef QK_GL_EXTENSION_ENTRY
};
extern QkGLExtensionEntries g_qkGLExtensionEntries;

// The driver framebuffer bound when the layer started (-1 before it was
// asked; 0 when asking raised an error).
extern GLint g_qkGLWindowFramebuffer;

void QkGLDetectExtensions();
bool QkGLHasExtension(int index);
// The driver raises an error when asked for the framebuffer binding.
bool QkGLFramebufferQueryRaisesError();
// Empties the entry table (the EGL display the pointers came from goes).
void QkGLForgetExtensionEntries();
