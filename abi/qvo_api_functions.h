// The signatures of the host functions of the API record, for the C++ code
// of every side: the EGL and OpenGL ES types at their x86-64 widths (in the
// namespace qvoapi, so that nobody sees a system GL header's global names)
// and the list of signatures, abi/qvo_api_functions.inc. The host checks
// its own functions against the list when it is built; the game module and
// the extensions call through it.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "abi/qvo_abi.h"

namespace qvoapi {

// EGL 1.4 on X11: native windows and pixmaps are XIDs, the native display
// a Display pointer.
using EGLBoolean = uint32_t;
using EGLenum = uint32_t;
using EGLint = int32_t;
using EGLDisplay = void*;
using EGLConfig = void*;
using EGLContext = void*;
using EGLSurface = void*;
using EGLClientBuffer = void*;
using EGLNativeDisplayType = void*;
using EGLNativeWindowType = uintptr_t;
using EGLNativePixmapType = uintptr_t;
using __eglMustCastToProperFunctionPointerType = void (*)(void);

// OpenGL ES 1.1 and 2.0.
using GLenum = uint32_t;
using GLbitfield = uint32_t;
using GLuint = uint32_t;
using GLint = int32_t;
using GLsizei = int32_t;
using GLboolean = uint8_t;
using GLubyte = uint8_t;
using GLfloat = float;
using GLfixed = int32_t;
using GLclampx = int32_t;
using GLchar = char;
using GLintptr = intptr_t;
using GLsizeiptr = intptr_t;

}  // namespace qvoapi

// The type of each listed function by its name: qvoapi::signature::glClear
// is void(GLenum mask). Callers cast a bound function to a pointer to it.
namespace qvoapi::signature {
#define QVO_API_SIGNATURE(result, name, parameters, arguments) using name = result parameters;
#define QVO_API_CALLED QVO_API_SIGNATURE
#define QVO_API_FUNCTION QVO_API_SIGNATURE
#include "abi/qvo_api_functions.inc"
#undef QVO_API_CALLED
#undef QVO_API_FUNCTION
#undef QVO_API_SIGNATURE
}  // namespace qvoapi::signature
