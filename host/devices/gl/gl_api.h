// The GL device's functions of the API record: every EGL and OpenGL ES
// function the host offers (C++ names, so they never stand in for the
// library's own symbols), the device's properties and its native window.
// Do not include this beside the Khronos headers: the names are the same.
#pragma once

#include <cstdint>

#include "abi/qvo_properties.h"
#include "host/devices/gl/gl_procedure.h"

#define QVO_GL_ENTRY(name, offer, kind, result, parameters, arguments) result name parameters;
#include "host/devices/gl/gl_entries.inc"
#undef QVO_GL_ENTRY

// Property 0: the OpenGL ES version (0x200, or 0x101 for ES 1.x); 1: the
// EGL version (0x104); 2: 1 once the device runs. Without the GL
// subsystem properties 0 and 1 give 0. Any other records PARAM and gives -1.
int32_t qvoGLGetInt(int32_t property);
// The window system's handle of the GL window (an X11 window), made with
// the display on first use.
uintptr_t qvoGLGetNativeWindow();
