// The built-in quad: one textured, tinted rectangle in device pixels. The
// layer blanks the window with it at suspend and reads textures back with
// it. On ES 2.0 it draws with a program of its own, an ordinary program of
// the layer.
#pragma once

#include <cstdint>

#include "module/engine/gl/gl_types.h"

// Attribute locations of the built-in program.
constexpr GLuint QK_GL_QUAD_VERTEX = 0;  // "inVert"
constexpr GLuint QK_GL_QUAD_UV = 1;      // "inUV0"

extern const char* const kQkGLQuadVertexSource;
extern const char* const kQkGLQuadFragmentSource;

// Layer start and end (ES 2.0 only; nothing on ES 1.x).
void QkGLQuadProgram();
void QkGLQuadProgramRelease();
// The program handle (0 without one).
GLuint QkGLQuadProgramHandle();

// A shader of that type compiled from one source text; 0 when it does not
// compile.
GLuint QkGLCompileBuiltinShader(GLenum type, const char* source);

// Draws (x, y) to (x + w, y + h) in device pixels with the bound 2D texture
// from (u, v) over (du, dv), tinted by the colour.
void QkGLDrawQuad(int32_t x, int32_t y, int32_t w, int32_t h, float u, float v, float du, float dv, uint8_t red,
                  uint8_t green, uint8_t blue, uint8_t alpha);
