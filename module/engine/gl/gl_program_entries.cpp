// The program entries: handles through the registry, and with
// "CacheShaders" the attachments, attribute bindings, binaries and uniform
// values kept for the rebuild.
#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_kept_program.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/gl/gl_shaders.h"
#include "module/engine/gl/gl_state.h"

using namespace qkgl;

namespace {

// Read on every call rather than once, so records start or stop being kept as soon as the setting
// changes.
bool cacheShaders() { return QkGLSettingGet(QK_GL_CACHE_SHADERS) != 0; }

// Every entry that reaches the driver passes the caller's handle through this map; after a loss
// the driver name behind the same handle differs, as the loss test checks.
GLuint driverProgram(GLuint program) { return QkGLObjectMapName(&g_qkGLPrograms, program); }

// The record of a program with "CacheShaders", made when it has none.
QkGLKeptProgram* keptOf(GLuint program) { return cacheShaders() ? QkGLKeptProgramOf(program, true) : nullptr; }

// Values go to the record last made the receiver by a use, link or binary load, not by the
// location itself; with no receiver or the setting off nothing is kept, and the driver call still
// goes ahead.
void keepUniform(GLint location, uint8_t kind, GLsizei count, const void* values) {
  if (g_qkGLUniformReceiver && cacheShaders())
    QkGLKeptUniformStore(g_qkGLUniformReceiver, location, kind, count, values);
}

// Each kind combines a width and a value type through QkGLUniformKind; the 4 x 4 matrix uses width
// 4 with the matrix type.
constexpr uint8_t kFloat1 = QkGLUniformKind(1, QK_GL_UNIFORM_FLOAT);
constexpr uint8_t kInt1 = QkGLUniformKind(1, QK_GL_UNIFORM_INT);
constexpr uint8_t kFloat4 = QkGLUniformKind(4, QK_GL_UNIFORM_FLOAT);
constexpr uint8_t kMatrix4 = QkGLUniformKind(4, QK_GL_UNIFORM_MATRIX);

// Looked up on every call; nothing is cached.
template <typename Function>
Function driverFunction(const char* name) {
  return reinterpret_cast<Function>(qkapi::eglGetProcAddress(name));
}

}  // namespace

// With mapping off, the driver's name is the handle. Otherwise a driver program is made and
// registered; a 0 from either step gives 0, and a driver program the map would not take is deleted
// so it is not left behind.
GLuint QkGLCreateProgram() {
  if (!QkGLObjectMappingOn()) return qkapi::glCreateProgram();
  const GLuint name = QkGLHostCreateProgram();
  if (name == 0) return 0;
  const GLuint handle = QkGLObjectMapAdd(&g_qkGLPrograms, name);
  if (handle == 0) qkapi::glDeleteProgram(name);
  return handle;
}

// The record keeps the shader by its caller handle, untranslated; the driver gets the mapped names
// of both.
void QkGLAttachShader(GLuint program, GLuint shader) {
  if (QkGLKeptProgram* record = keptOf(program)) QkGLKeptProgramAttach(record, shader);
  qkapi::glAttachShader(driverProgram(program), QkGLObjectMapName(&g_qkGLShaders, shader));
}

void QkGLBindAttribLocation(GLuint program, GLuint index, const GLchar* name) {
  if (QkGLKeptProgram* record = keptOf(program)) QkGLKeptProgramBindAttribute(record, index, name);
  qkapi::glBindAttribLocation(driverProgram(program), index, name);
}

// The record becomes the receiver before the link, so uniforms given straight after it land in the
// record even with no use call; after the link the record takes the program's uniform list from
// the driver name.
void QkGLLinkProgram(GLuint program) {
  const GLuint name = driverProgram(program);
  QkGLKeptProgram* record = keptOf(program);
  if (record) g_qkGLUniformReceiver = record;
  qkapi::glLinkProgram(name);
  if (record) QkGLKeptProgramUniforms(record, name);
}

void QkGLUseProgram(GLuint program) {
  // Values given from now on go to this program, whether or not the call
  // reaches the driver.
  g_qkGLCurrentProgram = program;
  // The receiver moves before the shadow check below, so a use that never reaches the driver still
  // redirects kept values.
  if (cacheShaders()) g_qkGLUniformReceiver = QkGLKeptProgramOf(program, true);
  // When a shadow state exists and QkGLShadowStore refuses the value, the driver call is skipped;
  // the current program and receiver were already set.
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->program, program)) return;
  qkapi::glUseProgram(driverProgram(program));
}

// Layer state for the handle is forgotten first, and GL_CURRENT_PROGRAM reads 0 afterwards if this
// was current. With mapping on, only the map entry is deleted here.
void QkGLDeleteProgram(GLuint program) {
  QkGLStateForgetProgram(program);
  if (program != 0 && g_qkGLCurrentProgram == program) g_qkGLCurrentProgram = 0;
  if (!QkGLObjectMappingOn()) return qkapi::glDeleteProgram(program);
  QkGLObjectMapDelete(&g_qkGLPrograms, program);
}

// Each setter records before forwarding; locations are passed to the driver unchanged, not mapped.
void QkGLUniform1f(GLint location, GLfloat v0) {
  keepUniform(location, kFloat1, 1, &v0);
  qkapi::glUniform1f(location, v0);
}

void QkGLUniform1i(GLint location, GLint v0) {
  keepUniform(location, kInt1, 1, &v0);
  qkapi::glUniform1i(location, v0);
}

void QkGLUniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3) {
  // Packed into an array so the record stores the same form as the vector entry.
  const GLfloat values[4] = {v0, v1, v2, v3};
  keepUniform(location, kFloat4, 1, values);
  qkapi::glUniform4f(location, v0, v1, v2, v3);
}

void QkGLUniform4fv(GLint location, GLsizei count, const GLfloat* value) {
  keepUniform(location, kFloat4, count, value);
  qkapi::glUniform4fv(location, count, value);
}

void QkGLUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) {
  // ES 2.0 refuses a transposed matrix and keeps the old value; so does the
  // record (its replay never transposes).
  if (transpose == GL_FALSE) keepUniform(location, kMatrix4, count, value);
  qkapi::glUniformMatrix4fv(location, count, transpose, value);
}

// Lookups go to the driver program behind the handle; nothing is recorded.
GLint QkGLGetUniformLocation(GLuint program, const GLchar* name) {
  return qkapi::glGetUniformLocation(driverProgram(program), name);
}

GLint QkGLGetAttribLocation(GLuint program, const GLchar* name) {
  return qkapi::glGetAttribLocation(driverProgram(program), name);
}

void QkGLGetProgramBinaryOES(GLuint program, GLsizei size, GLsizei* length, GLenum* format, void* binary) {
  using Get = void (*)(GLuint, GLsizei, GLsizei*, GLenum*, void*);
  // When no function comes back for the name, nothing happens and the outputs are left as they
  // were.
  if (const auto get = driverFunction<Get>("glGetProgramBinaryOES"))
    get(driverProgram(program), size, length, format, binary);
}

void QkGLProgramBinaryOES(GLuint program, GLenum format, const void* binary, GLint length) {
  using Load = void (*)(GLuint, GLenum, const void*, GLint);
  const auto load = driverFunction<Load>("glProgramBinaryOES");
  const GLuint name = driverProgram(program);
  // The binary is kept and the record made receiver before loading, even when there is no load
  // function; afterwards the uniform list is read from the loaded driver program, as after a link.
  QkGLKeptProgram* record = keptOf(program);
  if (record) {
    QkGLKeptProgramKeepBinary(record, format, binary, length);
    g_qkGLUniformReceiver = record;
  }
  if (load) load(name, format, binary, length);
  if (record) QkGLKeptProgramUniforms(record, name);
}

// Answers in caller handles from the layer's own value, never the driver's name; it never
// declines.
bool QkGLAnswerCurrentProgram(GLint* values) {
  values[0] = GLint(g_qkGLCurrentProgram);
  return true;
}

// 0 when the no-compiler simulation is set, 1 when precompiled binaries are loaded, otherwise
// false so the driver answers; the simulation wins when both are set.
bool QkGLAnswerShaderCompiler(GLint* values) {
  if (QkGLConfigInt("SimulateNoShaderCompiler", 0) != 0)
    values[0] = 0;
  else if (QkGLConfigInt("LoadPreCompiledShaderBinaries", 0) != 0)
    values[0] = 1;
  else
    return false;
  return true;
}
