// The shader entries: handles through the registry, the kept source, and
// compiling replaced by precompiled binaries where the settings say so.
#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/egl_state.h"
#include "module/engine/gl/gl_alloc.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_error.h"
#include "module/engine/gl/gl_kept_shader.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/gl/gl_shader_binaries.h"

using namespace qkgl;

namespace {


// Hosts whose tools can write binaries (this one reports 3).
bool precompilesOn(int32_t os) { return os == 3 || os == 5 || os == 13; }

GLuint driverShader(GLuint shader) { return QkGLObjectMapName(&g_qkGLShaders, shader); }

}  // namespace

GLuint QkGLCreateShader(GLenum type) {
  if (!QkGLObjectMappingOn()) return qkapi::glCreateShader(type);
  const GLuint name = QkGLHostCreateShader(type);
  if (name == 0) return 0;  // the driver refused the type
  const GLuint handle = QkGLObjectMapAdd(&g_qkGLShaders, name);
  if (handle == 0) {
    qkapi::glDeleteShader(name);
    return 0;
  }
  if (QkGLKeptShader* record = QkGLKeptShaderOf(handle, false)) record->type = type;
  return handle;
}

void QkGLShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths) {
  const GLuint name = driverShader(shader);
  QkGLKeptShader* record = QkGLObjectMappingOn() ? QkGLKeptShaderOf(shader, true) : nullptr;
  if (record) {
    // A record made now, without "CacheShaders" at the creation, learns
    // the type from the driver.
    if (record->type == 0) {
      GLint type = 0;
      qkapi::glGetShaderiv(name, GL_SHADER_TYPE, &type);
      record->type = GLenum(type);
    }
    QkGLKeptShaderSetSource(record, count, strings, lengths);
  }
  char* merged = nullptr;
  if (QkGLConfigInt("MergeShaderStringArrays", 0) != 0)
    merged = record ? QkGLMergedShaderSource(record) : QkGLJoinShaderStrings(count, strings, lengths);
  if (merged)
    qkapi::glShaderSource(name, 1, &merged, nullptr);
  else
    qkapi::glShaderSource(name, count, strings, lengths);
  QkGLFree(merged);
  if (g_qkEGL.driverKind != QK_GL_DRIVER_OTHER) QkGLLatchError(GL_INVALID_ENUM);
}

void QkGLCompileShader(GLuint shader) {
  if (precompilesOn(qkapi::qvoDeviceGetInt(QVO_DEVICE_PROP_OS)) && QkGLConfigInt("PreCompileShaderBinaries", 0) != 0)
    QkGLPrecompileShader(shader);
  if (QkGLSettingGet(QK_GL_CACHE_SHADERS) != 0)
    if (QkGLKeptShader* record = QkGLKeptShaderOf(shader, true)) record->compileRequested = true;
  if (QkGLTryShaderBinary(shader)) return;
  qkapi::glCompileShader(driverShader(shader));
}

void QkGLDeleteShader(GLuint shader) {
  if (!QkGLObjectMappingOn()) return qkapi::glDeleteShader(shader);
  if (QkGLKeptShader* record = QkGLKeptShaderOf(shader, false)) {
    // The owner's reference goes once: a second delete must not take one
    // that a program holds, or the shader would go under the program.
    if (record->ownerReleased) return;
    record->ownerReleased = true;
  }
  QkGLShaderRelease(shader);
}

void QkGLGetShaderiv(GLuint shader, GLenum pname, GLint* params) {
  qkapi::glGetShaderiv(driverShader(shader), pname, params);
}

void QkGLGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog) {
  qkapi::glGetShaderInfoLog(driverShader(shader), bufSize, length, infoLog);
}

void QkGLGetShaderSource(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* source) {
  qkapi::glGetShaderSource(driverShader(shader), bufSize, length, source);
}
