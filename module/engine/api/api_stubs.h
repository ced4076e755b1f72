// The module's import surface from the host: one stub for every EGL,
// OpenGL ES and system-layer function the module calls, each forwarding to
// the host function bound into its name's entry. The stubs live in the
// namespace qkapi, so the module defines no global GL names that the
// dynamic linker could mix up with a system GL library's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/qvo_abi.h"

namespace qkapi {

// EGL 1.4 and OpenGL ES types at their x86-64 widths.
using EGLBoolean = uint32_t;
using EGLenum = uint32_t;
using EGLint = int32_t;
using EGLDisplay = void*;
using EGLConfig = void*;
using EGLContext = void*;
using EGLSurface = void*;
using EGLNativeDisplayType = void*;
using EGLNativeWindowType = uintptr_t;
using __eglMustCastToProperFunctionPointerType = void (*)(void);

using GLenum = uint32_t;
using GLbitfield = uint32_t;
using GLuint = uint32_t;
using GLint = int32_t;
using GLsizei = int32_t;
using GLboolean = uint8_t;
using GLubyte = uint8_t;
using GLfloat = float;
using GLfixed = int32_t;
using GLchar = char;
using GLintptr = intptr_t;
using GLsizeiptr = intptr_t;

// Socket events are bound to their socket: the host calls their callbacks
// with the socket first, then the system data and the user data.
using QkSocketCallback = int32_t (*)(qvoSocket socket, void* systemData, void* userData);

#define QK_API_STUB(result, name, parameters, arguments) result name parameters;
#include "module/engine/api/api_stubs.inc"
#undef QK_API_STUB

// The number of stubs (one per called name).
constexpr int kStubCount = 0
#define QK_API_STUB(result, name, parameters, arguments) +1
#include "module/engine/api/api_stubs.inc"
#undef QK_API_STUB
    ;

}  // namespace qkapi

// Reports the call of an unbound name once per name (through the debug
// output when that is bound); the stub then answers 0.
void QkApiReportUnboundCall(int slot);
// Forgets which unbound calls were reported (tests).
void QkApiResetUnboundReports();
