// The EGL and OpenGL ES types and the Khronos values the module uses, in
// the namespace qkgl (no system GL header: the module must not see the
// system library's global names).
#pragma once

#include <cstdint>

#include "module/engine/api/api_stubs.h"

namespace qkgl {

using qkapi::EGLBoolean;
using qkapi::EGLConfig;
using qkapi::EGLContext;
using qkapi::EGLDisplay;
using qkapi::EGLenum;
using qkapi::EGLint;
using qkapi::EGLNativeWindowType;
using qkapi::EGLSurface;
using qkapi::__eglMustCastToProperFunctionPointerType;

using qkapi::GLbitfield;
using qkapi::GLboolean;
using qkapi::GLchar;
using qkapi::GLenum;
using qkapi::GLfixed;
using qkapi::GLfloat;
using qkapi::GLint;
using qkapi::GLintptr;
using qkapi::GLsizei;
using qkapi::GLsizeiptr;
using qkapi::GLubyte;
using qkapi::GLuint;

// ---- OpenGL ES -------------------------------------------------------------------------
constexpr GLboolean GL_FALSE = 0;
constexpr GLboolean GL_TRUE = 1;

constexpr GLenum GL_NO_ERROR = 0;
constexpr GLenum GL_INVALID_ENUM = 0x0500;
constexpr GLenum GL_INVALID_VALUE = 0x0501;
constexpr GLenum GL_INVALID_OPERATION = 0x0502;
constexpr GLenum GL_OUT_OF_MEMORY = 0x0505;

constexpr GLbitfield GL_DEPTH_BUFFER_BIT = 0x0100;
constexpr GLbitfield GL_STENCIL_BUFFER_BIT = 0x0400;
constexpr GLbitfield GL_COLOR_BUFFER_BIT = 0x4000;

constexpr GLenum GL_TRIANGLES = 0x0004;
constexpr GLenum GL_TRIANGLE_STRIP = 0x0005;

constexpr GLenum GL_DEPTH_TEST = 0x0B71;
constexpr GLenum GL_BLEND = 0x0BE2;
constexpr GLenum GL_SCISSOR_BOX = 0x0C10;
constexpr GLenum GL_SCISSOR_TEST = 0x0C11;
constexpr GLenum GL_COLOR_CLEAR_VALUE = 0x0C22;
constexpr GLenum GL_VIEWPORT = 0x0BA2;
constexpr GLenum GL_MATRIX_MODE = 0x0BA0;
constexpr GLenum GL_MODELVIEW_MATRIX = 0x0BA6;
constexpr GLenum GL_PROJECTION_MATRIX = 0x0BA7;
constexpr GLenum GL_UNPACK_ALIGNMENT = 0x0CF5;
constexpr GLenum GL_PACK_ALIGNMENT = 0x0D05;
constexpr GLenum GL_TEXTURE_2D = 0x0DE1;

constexpr GLenum GL_UNSIGNED_BYTE = 0x1401;
constexpr GLenum GL_UNSIGNED_SHORT = 0x1403;
constexpr GLenum GL_FLOAT = 0x1406;
constexpr GLenum GL_RGB = 0x1907;
constexpr GLenum GL_RGBA = 0x1908;

constexpr GLenum GL_MODELVIEW = 0x1700;
constexpr GLenum GL_PROJECTION = 0x1701;
constexpr GLenum GL_TEXTURE = 0x1702;

constexpr GLenum GL_VENDOR = 0x1F00;
constexpr GLenum GL_RENDERER = 0x1F01;
constexpr GLenum GL_VERSION = 0x1F02;
constexpr GLenum GL_EXTENSIONS = 0x1F03;

constexpr GLenum GL_TEXTURE_MAG_FILTER = 0x2800;
constexpr GLenum GL_TEXTURE_MIN_FILTER = 0x2801;
constexpr GLenum GL_TEXTURE_WRAP_S = 0x2802;
constexpr GLenum GL_TEXTURE_WRAP_T = 0x2803;
constexpr GLenum GL_NEAREST = 0x2600;
constexpr GLenum GL_LINEAR = 0x2601;
constexpr GLenum GL_CLAMP_TO_EDGE = 0x812F;

constexpr GLenum GL_VERTEX_ARRAY = 0x8074;
constexpr GLenum GL_TEXTURE_COORD_ARRAY = 0x8078;
constexpr GLenum GL_TEXTURE0 = 0x84C0;
constexpr GLenum GL_ARRAY_BUFFER = 0x8892;
constexpr GLenum GL_ELEMENT_ARRAY_BUFFER = 0x8893;
constexpr GLenum GL_FRAGMENT_SHADER = 0x8B30;
constexpr GLenum GL_VERTEX_SHADER = 0x8B31;
constexpr GLenum GL_COMPILE_STATUS = 0x8B81;
constexpr GLenum GL_LINK_STATUS = 0x8B82;
constexpr GLenum GL_FRAMEBUFFER_BINDING = 0x8CA6;

// ---- EGL -------------------------------------------------------------------------------
constexpr EGLBoolean EGL_FALSE = 0;
constexpr EGLBoolean EGL_TRUE = 1;
constexpr EGLint EGL_SUCCESS = 0x3000;
constexpr EGLint EGL_NONE = 0x3038;

constexpr EGLint EGL_ALPHA_SIZE = 0x3021;
constexpr EGLint EGL_BLUE_SIZE = 0x3022;
constexpr EGLint EGL_GREEN_SIZE = 0x3023;
constexpr EGLint EGL_RED_SIZE = 0x3024;
constexpr EGLint EGL_DEPTH_SIZE = 0x3025;
constexpr EGLint EGL_STENCIL_SIZE = 0x3026;
constexpr EGLint EGL_CONFIG_CAVEAT = 0x3027;
constexpr EGLint EGL_CONFIG_ID = 0x3028;
constexpr EGLint EGL_SAMPLES = 0x3031;
constexpr EGLint EGL_SAMPLE_BUFFERS = 0x3032;
constexpr EGLint EGL_SURFACE_TYPE = 0x3033;
constexpr EGLint EGL_RENDERABLE_TYPE = 0x3040;
constexpr EGLint EGL_SLOW_CONFIG = 0x3050;
constexpr EGLint EGL_HEIGHT = 0x3056;
constexpr EGLint EGL_WIDTH = 0x3057;
constexpr EGLint EGL_DRAW = 0x3059;
constexpr EGLint EGL_READ = 0x305A;
constexpr EGLint EGL_CONTEXT_CLIENT_VERSION = 0x3098;

constexpr EGLint EGL_PBUFFER_BIT = 0x0001;
constexpr EGLint EGL_WINDOW_BIT = 0x0004;
constexpr EGLint EGL_OPENGL_ES_BIT = 0x0001;
constexpr EGLint EGL_OPENGL_ES2_BIT = 0x0004;

constexpr EGLenum EGL_OPENGL_ES_API = 0x30A0;

}  // namespace qkgl

// The layer's entries (QkGLEnable, ...) are global Qk functions like the
// rest of the engine; their signatures name the types, which have no
// linkage of their own.
using qkgl::__eglMustCastToProperFunctionPointerType;
using qkgl::EGLBoolean;
using qkgl::EGLConfig;
using qkgl::EGLContext;
using qkgl::EGLDisplay;
using qkgl::EGLenum;
using qkgl::EGLint;
using qkgl::EGLNativeWindowType;
using qkgl::EGLSurface;
using qkgl::GLbitfield;
using qkgl::GLboolean;
using qkgl::GLchar;
using qkgl::GLenum;
using qkgl::GLfixed;
using qkgl::GLfloat;
using qkgl::GLint;
using qkgl::GLintptr;
using qkgl::GLsizei;
using qkgl::GLsizeiptr;
using qkgl::GLubyte;
using qkgl::GLuint;
