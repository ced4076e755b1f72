// Khronos values the framework's drawing uses that the GL layer's type
// header does not carry. They live in the framework's namespace, so that
// they hide, never clash with, the same names the layer may add.
#pragma once

#include "module/engine/gl/gl_types.h"

namespace scene2d {

constexpr qkgl::GLenum GL_ZERO = 0;
constexpr qkgl::GLenum GL_ONE = 1;
constexpr qkgl::GLenum GL_SRC_ALPHA = 0x0302;
constexpr qkgl::GLenum GL_ONE_MINUS_SRC_ALPHA = 0x0303;

constexpr qkgl::GLenum GL_POINTS = 0x0000;
constexpr qkgl::GLenum GL_LINES = 0x0001;
constexpr qkgl::GLenum GL_LINE_LOOP = 0x0002;
constexpr qkgl::GLenum GL_LINE_STRIP = 0x0003;
constexpr qkgl::GLenum GL_TRIANGLE_FAN = 0x0006;

constexpr qkgl::GLenum GL_ALPHA = 0x1906;
constexpr qkgl::GLenum GL_LINEAR_MIPMAP_NEAREST = 0x2701;
constexpr qkgl::GLenum GL_MAX_TEXTURE_SIZE = 0x0D33;
constexpr qkgl::GLenum GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS = 0x8B4D;
constexpr qkgl::GLenum GL_INFO_LOG_LENGTH = 0x8B84;

}  // namespace scene2d
