/*
 * Wraps one GL program. initWithSources creates it and compiles each given source behind its
 * stage's precision line and the built-in uniform block; bindAttribute and link follow, and
 * findBuiltinUniforms looks up the built-in locations and points the sampler at unit 0. Each
 * uniform setter passes its bytes through updateUniformCache, a uthash table keyed by location
 * that owns a copy of the last bytes sent, and calls the driver only when it answers true.
 * setBuiltinUniforms takes the matrices from the stacks, the time from the director and random
 * values from the run-time layer.
 */
#include "module/framework/gl/cc_gl_program.h"

#include <cstring>

#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/base/cc_hash.h"
#include "module/framework/gl/cc_director_time.h"
#include "module/framework/gl/cc_gl_enums.h"
#include "module/framework/gl/cc_gl_matrix.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/base/cc_log.h"

namespace scene2d {

// The bytes last sent to one location.
struct ccUniformCacheEntry {
  // The key: a location from glGetUniformLocation, never negative here.
  qkgl::GLint location;
  uint32_t length;
  // An owned copy of the last bytes sent, with storage of at least one byte even for an empty
  // value.
  void* bytes;
  UT_hash_handle hh;
};

namespace {

using namespace qkgl;

// Every shader starts with these: its stage's float precision, then the
// built-in uniforms, so that program sources can use them undeclared.
constexpr const char* kVertexPrecision = "precision highp float;\n";
constexpr const char* kFragmentPrecision = "precision mediump float;\n";
// Goes after the precision line and before each source; its last two lines are a GLSL comment and
// a blank line.
constexpr const char* kBuiltinUniformBlock =
    "uniform mat4 CC_PMatrix;\n"
    "uniform mat4 CC_MVMatrix;\n"
    "uniform mat4 CC_MVPMatrix;\n"
    "uniform vec4 CC_Time;\n"
    "uniform vec4 CC_SinTime;\n"
    "uniform vec4 CC_CosTime;\n"
    "uniform vec4 CC_Random01;\n"
    "//CC INCLUDES END\n"
    "\n";

// Indexed by BuiltinUniform, so the order must match the enum. The block above does not declare
// CC_Texture0, so a fragment source that samples it declares it itself.
constexpr const char* kBuiltinUniformNames[CCGLProgram::kUniformCount] = {
    "CC_PMatrix", "CC_MVMatrix", "CC_MVPMatrix", "CC_Time", "CC_SinTime", "CC_CosTime", "CC_Random01", "CC_Texture0",
};

// The driver's compile log, to the debug output.
void logCompileFailure(GLuint shader, GLenum type) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // One byte over the log's length, so the text is terminated even when the driver reports no log.
  char* text = static_cast<char*>(ccAllocate(size_t(length > 0 ? length : 0) + 1));
  text[0] = '\0';
  if (length > 0) glGetShaderInfoLog(shader, length, nullptr, text);
  // The log's own last line break would end the debug line early.
  for (size_t end = std::strlen(text); end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r');) text[--end] = '\0';
  ccLog("%s shader does not compile: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
        text[0] ? text : "(the driver gives no log)");
  ccFree(text);
}

}  // namespace

CCGLProgram::~CCGLProgram() {
  if (program_) ccGLDeleteProgram(program_);
  // Every cached entry and its bytes are freed along with the program.
  clearUniformCache();
}

void CCGLProgram::clearUniformCache() {
  ccUniformCacheEntry *entry, *next;
  // HASH_ITER holds the next entry, so the current one can be deleted and freed during the walk.
  HASH_ITER(hh, uniformCache_, entry, next) {
    HASH_DEL(uniformCache_, entry);
    ccFree(entry->bytes);
    ccFree(entry);
  }
}

bool CCGLProgram::initWithSources(const char* vertexSource, const char* fragmentSource) {
  program_ = glCreateProgram();
  // Zeroed first, so a stage with a null source stays at 0 and nothing is attached for it.
  vertexShader_ = fragmentShader_ = 0;
  if (vertexSource) compileShader(&vertexShader_, GL_VERTEX_SHADER, vertexSource);
  if (fragmentSource) compileShader(&fragmentShader_, GL_FRAGMENT_SHADER, fragmentSource);
  if (vertexShader_) glAttachShader(program_, vertexShader_);
  if (fragmentShader_) glAttachShader(program_, fragmentShader_);
  // A new program object has its own locations, so values cached for the old ones are forgotten.
  clearUniformCache();
  return true;
}

bool CCGLProgram::compileShader(GLuint* shader, GLenum type, const char* source) {
  if (!source) return false;
  *shader = glCreateShader(type);
  // The driver joins three strings: the stage's precision line, the built-in block, then the
  // caller's source. Null lengths make it read each string to its terminator.
  const GLchar* strings[] = {type == GL_VERTEX_SHADER ? kVertexPrecision : kFragmentPrecision, kBuiltinUniformBlock,
                             source};
  glShaderSource(*shader, 3, strings, nullptr);
  glCompileShader(*shader);
  GLint status = GL_FALSE;
  glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
  if (status != GL_TRUE) {
    // The built-in programs are the framework's own: one that does not
    // compile leaves nothing to draw with.
    logCompileFailure(*shader, type);
    // Ends the process; where the abort returns, the answer below is false.
    qkcrt::abort();
  }
  return status == GL_TRUE;
}

void CCGLProgram::bindAttribute(const char* name, GLuint index) { glBindAttribLocation(program_, index, name); }

bool CCGLProgram::link() {
  glLinkProgram(program_);
  // Once linked, the shaders are flagged for deletion; GL keeps attached shaders until their
  // program goes.
  if (vertexShader_) glDeleteShader(vertexShader_);
  if (fragmentShader_) glDeleteShader(fragmentShader_);
  vertexShader_ = fragmentShader_ = 0;
  return true;
}

void CCGLProgram::findBuiltinUniforms() {
  for (int i = 0; i < kUniformCount; ++i) uniforms_[i] = glGetUniformLocation(program_, kBuiltinUniformNames[i]);
  // Any one of the three time uniforms makes setBuiltinUniforms compute and send all the time
  // values.
  usesTime_ = uniforms_[kUniformTime] != -1 || uniforms_[kUniformSinTime] != -1 || uniforms_[kUniformCosTime] != -1;
  // Made current first, since glUniform1i sets a uniform of the current program. A missing sampler
  // at -1 is refused by the cache and sends nothing.
  use();
  setUniformInt(uniforms_[kUniformSampler], 0);
}

void CCGLProgram::use() { ccGLUseProgram(program_); }

GLint CCGLProgram::getUniformLocation(const char* name) const { return glGetUniformLocation(program_, name); }

bool CCGLProgram::updateUniformCache(GLint location, const void* bytes, uint32_t length) {
  // A location of -1 names a uniform the program lacks; it is never cached and never sent.
  if (location < 0) return false;
  ccUniformCacheEntry* entry = nullptr;
  HASH_FIND_INT(uniformCache_, &location, entry);
  if (!entry) {
    entry = static_cast<ccUniformCacheEntry*>(ccAllocate(sizeof *entry));
    std::memset(entry, 0, sizeof *entry);
    entry->location = location;
    entry->length = length;
    // At least one byte, so a zero-length value still gets storage.
    entry->bytes = ccAllocate(length ? length : 1);
    HASH_ADD_INT(uniformCache_, location, entry);
  } else if (entry->length == length) {
    // Same length and same bytes mean nothing to send; two empty values count as equal.
    if (length == 0 || std::memcmp(entry->bytes, bytes, length) == 0) return false;
  } else {
    // A new length counts as a new value even if the leading bytes match: 32 bytes followed by the
    // first 16 of them is sent again.
    entry->bytes = ccReallocate(entry->bytes, length ? length : 1);
    entry->length = length;
  }
  if (length) std::memcpy(entry->bytes, bytes, length);
  return true;
}

void CCGLProgram::setUniformInt(GLint location, GLint value) {
  if (updateUniformCache(location, &value, sizeof value)) glUniform1i(location, value);
}

void CCGLProgram::setUniformFloat(GLint location, GLfloat value) {
  if (updateUniformCache(location, &value, sizeof value)) glUniform1f(location, value);
}

void CCGLProgram::setUniformFloat4Array(GLint location, const GLfloat* values, GLsizei count) {
  // A negative count has no byte length, so it is dropped.
  if (count < 0) return;
  // Four floats per element: a count of 2 caches 32 bytes.
  if (updateUniformCache(location, values, uint32_t(count) * 4 * sizeof(GLfloat)))
    glUniform4fv(location, count, values);
}

void CCGLProgram::setUniformFloat4(GLint location, const GLfloat values[4]) {
  if (updateUniformCache(location, values, 4 * sizeof(GLfloat)))
    glUniform4f(location, values[0], values[1], values[2], values[3]);
}

void CCGLProgram::setUniformMatrix4(GLint location, const GLfloat values[16]) {
  if (updateUniformCache(location, values, 16 * sizeof(GLfloat))) glUniformMatrix4fv(location, 1, GL_FALSE, values);
}

void CCGLProgram::setBuiltinUniforms() {
  ccMat4 projection, modelView, product;
  ccGLGetMatrix(GL_PROJECTION, &projection);
  ccGLGetMatrix(GL_MODELVIEW, &modelView);
  // Projection times model-view, so the model-view applies first. A projection that scales by 2
  // and a model-view that moves x by 1 give a product that moves x by 2.
  ccMat4Multiply(&product, &projection, &modelView);
  setUniformMatrix4(uniforms_[kUniformPMatrix], projection.mat);
  setUniformMatrix4(uniforms_[kUniformMVMatrix], modelView.mat);
  setUniformMatrix4(uniforms_[kUniformMVPMatrix], product.mat);

  if (usesTime_) {
    // Only programs that use time pay for the sine and cosine.
    const ccTimeUniforms time = ccTimeUniformsAt(float(ccDirectorAnimationTime()));
    setUniformFloat4(uniforms_[kUniformTime], time.time);
    setUniformFloat4(uniforms_[kUniformSinTime], time.sinTime);
    setUniformFloat4(uniforms_[kUniformCosTime], time.cosTime);
  }

  if (uniforms_[kUniformRandom01] != -1) {
    GLfloat random[4];
    // Fresh values from the run-time layer's generator on each call, each rand() result divided by
    // 32767.
    for (GLfloat& value : random) value = GLfloat(qkcrt::rand()) / 32767.0f;
    setUniformFloat4(uniforms_[kUniformRandom01], random);
  }
}

ccTimeUniforms ccTimeUniformsAt(float t) {
  // At t = 2 this gives time (0.2, 2, 4, 8), and sine and cosine rows of (0.25, 0.5, 1) followed
  // by sin 2 or cos 2.
  return {{t / 10.0f, t, t * 2.0f, t * 4.0f},
          {t / 8.0f, t / 4.0f, t / 2.0f, qkcrt::sinf(t)},
          {t / 8.0f, t / 4.0f, t / 2.0f, qkcrt::cosf(t)}};
}

}  // namespace scene2d
