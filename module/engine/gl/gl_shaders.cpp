#include "module/engine/gl/gl_shaders.h"

#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_stand_ins.h"
#include "module/engine/gl/gl_state.h"

void QkGLShadersStart() { QkGLStandInCalled("QkGLShadersStart"); }
void QkGLShadersSuspend() { QkGLStandInCalled("QkGLShadersSuspend"); }
void QkGLShadersResume() { QkGLStandInCalled("QkGLShadersResume"); }
void QkGLShadersRelease() { QkGLStandInCalled("QkGLShadersRelease"); }

// Shadowed; without a program registry handles are the driver's names.
void QkGLUseProgram(GLuint program) {
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->program, program)) return;
  qkapi::glUseProgram(program);
}

void QkGLDeleteProgram(GLuint program) {
  QkGLStateForgetProgram(program);
  qkapi::glDeleteProgram(program);
}

// Both fetch the driver's function on every call: a pointer from an
// earlier context may be gone.
void QkGLGetProgramBinaryOES(GLuint program, GLsizei size, GLsizei* length, GLenum* format, void* binary) {
  using Fn = void (*)(GLuint, GLsizei, GLsizei*, GLenum*, void*);
  if (auto fn = reinterpret_cast<Fn>(qkapi::eglGetProcAddress("glGetProgramBinaryOES")))
    fn(program, size, length, format, binary);
}

void QkGLProgramBinaryOES(GLuint program, GLenum format, const void* binary, GLint length) {
  using Fn = void (*)(GLuint, GLenum, const void*, GLint);
  if (auto fn = reinterpret_cast<Fn>(qkapi::eglGetProcAddress("glProgramBinaryOES"))) fn(program, format, binary, length);
}
