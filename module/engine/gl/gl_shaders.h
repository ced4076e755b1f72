// The shader and program registries (ES 2.0) and the program-binary pair
// the layer hands out. (Stand in until the registries are built: nothing
// is kept, program handles are the driver's names and the binary pair
// calls the driver's functions.)
#pragma once

#include "module/engine/gl/gl_types.h"

void QkGLShadersStart();
void QkGLShadersSuspend();
void QkGLShadersResume();
void QkGLShadersRelease();

void QkGLGetProgramBinaryOES(GLuint program, GLsizei size, GLsizei* length, GLenum* format, void* binary);
void QkGLProgramBinaryOES(GLuint program, GLenum format, const void* binary, GLint length);
