// Shaders and programs (ES 2.0): their registries, which keep each shader's
// source and each program's attachments, attribute bindings and uniform
// values so that every program comes back linked after a context loss;
// and the program-binary pair the layer hands out for the driver's.
#pragma once

#include "module/engine/gl/gl_types.h"

// Layer start, suspend (shaders, then programs, that cannot be made again
// are deleted), resume (shaders rebuilt before the programs that attach
// them) and end.
void QkGLShadersStart();
void QkGLShadersSuspend();
void QkGLShadersResume();
void QkGLShadersRelease();

// What eglGetProcAddress hands out for "glGetProgramBinaryOES" and
// "glProgramBinaryOES": each fetches the driver's function on every call
// (a pointer from an earlier context may be gone); the second keeps the
// binary for the rebuild.
void QkGLGetProgramBinaryOES(GLuint program, GLsizei size, GLsizei* length, GLenum* format, void* binary);
void QkGLProgramBinaryOES(GLuint program, GLenum format, const void* binary, GLint length);

// The queries the layer answers: the current program handle; whether
// shaders compile ("SimulateNoShaderCompiler" says no, loaded binaries
// say yes, else the driver answers).
bool QkGLAnswerCurrentProgram(GLint* values);
bool QkGLAnswerShaderCompiler(GLint* values);
