/*
 * Keeps each shader's type, its source strings and whether a compile was asked for, so the shader
 * can be made again after a context loss. Records live in g_qkGLShaders under kQkGLShaderKind and
 * carry a reference count. makeShader gives the shader itself one reference, and each program it
 * is attached to adds one. QkGLShaderRelease removes the record from the registry when the count
 * reaches 0. Sources are copied into one block with their NULs; QkGLMergedShaderSource joins them
 * into a single string, and QkGLKeptShaderRebuild hands them to the driver.
 */
#include "module/engine/gl/gl_kept_shader.h"

#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/gl_alloc.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/gl/gl_shader_binaries.h"

namespace {

// The length of each string, summed; false for a null string or a sum that
// cannot be held.
bool measure(GLsizei count, const GLchar* const* strings, const GLint* lengths, size_t* each, size_t* total) {
  *total = 0;
  for (GLsizei i = 0; i < count; ++i) {
    if (!strings[i]) return false;
    // A negative or absent length means the string is NUL-terminated, so strlen measures it.
    const size_t length = lengths && lengths[i] >= 0 ? size_t(lengths[i]) : std::strlen(strings[i]);
    if (each) each[i] = length;
    // The running sum is checked for overflow so a huge total fails instead of wrapping.
    if (__builtin_add_overflow(*total, length, total)) return false;
  }
  return true;
}

// Same length rule as measure(), for the copy loops. Those loops run only after measure() has
// accepted every string.
size_t lengthOf(const GLchar* const* strings, const GLint* lengths, GLsizei i) {
  return lengths && lengths[i] >= 0 ? size_t(lengths[i]) : std::strlen(strings[i]);
}

void releaseSource(QkGLKeptShader* record) {
  QkGLFree(record->sources);
  record->sources = nullptr;
  record->sourceCount = 0;
}

// ---- the registry's view of a shader --------------------------------------------------
void destroyShader(GLuint name) { qkapi::glDeleteShader(name); }

void* makeShader() {
  auto* record = static_cast<QkGLKeptShader*>(QkGLAllocZeroed(1, sizeof(QkGLKeptShader)));
  // The shader's own handle holds the first reference; each attach adds one more.
  if (record) record->references = 1;
  return record;
}

void freeShader(void* block) {
  auto* record = static_cast<QkGLKeptShader*>(block);
  releaseSource(record);
  QkGLFree(record);
}

GLuint rebuildShader(void* block) { return QkGLKeptShaderRebuild(static_cast<const QkGLKeptShader*>(block)); }

}  // namespace

const QkGLObjectKind kQkGLShaderKind = {QK_GL_CACHE_SHADERS, destroyShader, makeShader, freeShader, rebuildShader};

QkGLKeptShader* QkGLKeptShaderOf(GLuint shader, bool create) {
  return static_cast<QkGLKeptShader*>(QkGLObjectMapRecord(&g_qkGLShaders, shader, create));
}

bool QkGLKeptShaderSetSource(QkGLKeptShader* record, GLsizei count, const GLchar* const* strings,
                             const GLint* lengths) {
  // Any old source goes first, so a failure leaves none kept. A count of 0 keeps an empty source
  // and returns true; a negative count, or null strings with a positive count, returns false.
  releaseSource(record);
  if (count <= 0 || !strings) return count == 0;
  size_t text = 0;
  if (!measure(count, strings, lengths, nullptr, &text)) return false;
  // The pointers, then each copy with its NUL.
  const size_t pointers = size_t(count) * sizeof(char*);
  size_t bytes = 0;
  if (__builtin_add_overflow(pointers, text, &bytes) || __builtin_add_overflow(bytes, size_t(count), &bytes))
    return false;
  auto** block = static_cast<char**>(QkGLAlloc(bytes));
  if (!block) return false;
  char* at = reinterpret_cast<char*>(block) + pointers;
  for (GLsizei i = 0; i < count; ++i) {
    const size_t length = lengthOf(strings, lengths, i);
    std::memcpy(at, strings[i], length);
    at[length] = '\0';
    block[i] = at;
    at += length + 1;
  }
  record->sources = block;
  record->sourceCount = count;
  return true;
}

char* QkGLJoinShaderStrings(GLsizei count, const GLchar* const* strings, const GLint* lengths) {
  if (count < 0 || (count > 0 && !strings)) return nullptr;
  size_t total = 0;
  // SIZE_MAX is refused because total + 1 for the NUL would wrap to 0.
  if (!measure(count, strings, lengths, nullptr, &total) || total == SIZE_MAX) return nullptr;
  auto* joined = static_cast<char*>(QkGLAlloc(total + 1));
  if (!joined) return nullptr;
  char* at = joined;
  for (GLsizei i = 0; i < count; ++i) {
    const size_t length = lengthOf(strings, lengths, i);
    std::memcpy(at, strings[i], length);
    at += length;
  }
  *at = '\0';
  return joined;
}

char* QkGLMergedShaderSource(const QkGLKeptShader* record) {
  if (!record || !record->sources) return nullptr;
  // Stored sources are NUL-terminated, so null lengths let strlen measure each one.
  return QkGLJoinShaderStrings(record->sourceCount, record->sources, nullptr);
}

void QkGLShaderRelease(GLuint shader) {
  QkGLKeptShader* record = QkGLKeptShaderOf(shader, false);
  // A record with references left stays. A shader with no record, or whose last reference this
  // was, is deleted from the registry.
  if (record && --record->references > 0) return;
  QkGLObjectMapDelete(&g_qkGLShaders, shader);
}

GLuint QkGLKeptShaderRebuild(const QkGLKeptShader* record) {
  const GLuint name = QkGLHostCreateShader(record->type);
  if (record->sources) qkapi::glShaderSource(name, record->sourceCount, record->sources, nullptr);
  // Compiled only when a compile had been asked for, and then only if QkGLTryShaderBinaryFor
  // returns false.
  if (record->compileRequested && !QkGLTryShaderBinaryFor(record, name)) qkapi::glCompileShader(name);
  return name;
}
