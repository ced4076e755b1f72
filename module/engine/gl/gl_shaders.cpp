#include "module/engine/gl/gl_shaders.h"

#include "module/engine/gl/gl_kept_program.h"
#include "module/engine/gl/gl_kept_shader.h"
#include "module/engine/gl/gl_object_map.h"

namespace {

void forgetCurrent() {
  g_qkGLCurrentProgram = 0;
  g_qkGLUniformReceiver = nullptr;
}

}  // namespace

void QkGLShadersStart() {
  forgetCurrent();
  QkGLObjectMapInit(&g_qkGLShaders, "Shader", &kQkGLShaderKind);
  QkGLObjectMapInit(&g_qkGLPrograms, "Program", &kQkGLProgramKind);
}

void QkGLShadersSuspend() {
  QkGLObjectMapSuspend(&g_qkGLShaders, nullptr);
  QkGLObjectMapSuspend(&g_qkGLPrograms, nullptr);
}

void QkGLShadersResume() {
  // A program's rebuild attaches its shaders' new names.
  QkGLObjectMapResume(&g_qkGLShaders);
  QkGLObjectMapResume(&g_qkGLPrograms);
}

void QkGLShadersRelease() {
  // Programs first: each lets go of the shaders it holds.
  QkGLObjectMapReleaseAll(&g_qkGLPrograms);
  QkGLObjectMapReleaseAll(&g_qkGLShaders);
  forgetCurrent();
}
