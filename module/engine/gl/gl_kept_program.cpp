/*
 * Keeps, for each program the layer tracks, what is needed to make it again after a context loss:
 * attached shader handles, attribute names by location, an optional binary, and a table of uniform
 * values indexed by location. The records live in the g_qkGLPrograms registry through
 * kQkGLProgramKind, whose make, free and rebuild entries wrap functions here.
 * QkGLKeptProgramUniforms sizes a fresh table for a linked program, and QkGLKeptUniformStore fills
 * it entry by entry. QkGLKeptProgramRebuild replays attachments, binary, attribute bindings, link,
 * use and uniform values in that order. Freeing a record drops its references on its shaders.
 */
#include "module/engine/gl/gl_kept_program.h"

#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/gl_alloc.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_kept_shader.h"
#include "module/engine/gl/gl_settings.h"

using namespace qkgl;

GLuint g_qkGLCurrentProgram = 0;
// freeProgram clears it when its record goes, so it does not point at a freed record.
QkGLKeptProgram* g_qkGLUniformReceiver = nullptr;

namespace {

// Buffer size for glGetActiveUniform. The names are read only to look up their locations.
constexpr GLsizei kUniformNameSize = 255;

// The driver's uniform functions by base type and component count.
using FloatUniform = void (*)(GLint, GLsizei, const GLfloat*);
using IntUniform = void (*)(GLint, GLsizei, const GLint*);
using MatrixUniform = void (*)(GLint, GLsizei, GLboolean, const GLfloat*);
// Indexed by component count. Index 0 is never reached, because callers reject kinds outside 1-4
// components, and the matrix table has no 1x1 entry.
const FloatUniform kFloatUniforms[5] = {nullptr, qkapi::glUniform1fv, qkapi::glUniform2fv, qkapi::glUniform3fv,
                                        qkapi::glUniform4fv};
const IntUniform kIntUniforms[5] = {nullptr, qkapi::glUniform1iv, qkapi::glUniform2iv, qkapi::glUniform3iv,
                                    qkapi::glUniform4iv};
const MatrixUniform kMatrixUniforms[5] = {nullptr, nullptr, qkapi::glUniformMatrix2fv, qkapi::glUniformMatrix3fv,
                                          qkapi::glUniformMatrix4fv};

// A kind byte is components x 4 + base: a float vec3 is 3 x 4 + 1 = 13, and 13 >> 2 = 3
// components, 13 & 3 = 1 for float.
int componentsOf(uint8_t kind) { return kind >> 2; }
int baseOf(uint8_t kind) { return kind & 3; }

// Frees each entry's values and then the table, leaving the record with no table. hasUniformTable
// is left as it is.
void releaseUniforms(QkGLKeptProgram* record) {
  for (int32_t i = 0; i < record->uniformCount; ++i) QkGLFree(record->uniforms[i].values);
  QkGLFree(record->uniforms);
  record->uniforms = nullptr;
  record->uniformCount = 0;
}

// ---- the registry's view of a program -------------------------------------------------
void destroyProgram(GLuint name) { qkapi::glDeleteProgram(name); }

// Zeroed, so a new record has empty shader slots, no attribute names, no table and no binary.
void* makeProgram() { return QkGLAllocZeroed(1, sizeof(QkGLKeptProgram)); }

void freeProgram(void* block) {
  auto* record = static_cast<QkGLKeptProgram*>(block);
  // Cleared first so later uniform calls do not write into the freed record.
  if (g_qkGLUniformReceiver == record) g_qkGLUniformReceiver = nullptr;
  // Its shaders live on while other programs or their owners hold them.
  for (GLuint shader : record->shaders)
    if (shader != 0) QkGLShaderRelease(shader);
  for (char* name : record->attributes) QkGLFree(name);
  releaseUniforms(record);
  QkGLFree(record->binary);
  QkGLFree(record);
}

GLuint rebuildProgram(void* block) { return QkGLKeptProgramRebuild(static_cast<const QkGLKeptProgram*>(block)); }

}  // namespace

const QkGLObjectKind kQkGLProgramKind = {QK_GL_CACHE_SHADERS, destroyProgram, makeProgram, freeProgram,
                                         rebuildProgram};

QkGLKeptProgram* QkGLKeptProgramOf(GLuint program, bool create) {
  return static_cast<QkGLKeptProgram*>(QkGLObjectMapRecord(&g_qkGLPrograms, program, create));
}

// Returns early for 0 or for a shader already in a slot. With both slots full, slot is null and no
// shader record is looked up or made. The reference count rises only when the shader is stored, so
// freeProgram's release balances it.
void QkGLKeptProgramAttach(QkGLKeptProgram* record, GLuint shader) {
  if (shader == 0 || record->shaders[0] == shader || record->shaders[1] == shader) return;
  GLuint* slot = record->shaders[0] == 0   ? &record->shaders[0]
                : record->shaders[1] == 0 ? &record->shaders[1]
                                          : nullptr;
  QkGLKeptShader* kept = slot ? QkGLKeptShaderOf(shader, true) : nullptr;
  if (!kept) return;
  *slot = shader;
  ++kept->references;
}

// Locations from QK_GL_KEPT_ATTRIBUTES up and null names are dropped. The copy is made before the
// old name is freed, so a failed allocation leaves the old binding in place.
void QkGLKeptProgramBindAttribute(QkGLKeptProgram* record, GLuint index, const GLchar* name) {
  if (index >= QK_GL_KEPT_ATTRIBUTES || !name) return;
  const size_t length = std::strlen(name);
  auto* copy = static_cast<char*>(QkGLAlloc(length + 1));
  if (!copy) return;
  std::memcpy(copy, name, length + 1);
  QkGLFree(record->attributes[index]);
  record->attributes[index] = copy;
}

void QkGLKeptProgramKeepBinary(QkGLKeptProgram* record, GLenum format, const void* binary, GLint length) {
  if (length < 0 || !binary) return;
  // A zero-length binary still gets a one-byte block, so record->binary is non-null and
  // QkGLKeptProgramRebuild still loads it.
  void* copy = QkGLAlloc(length > 0 ? size_t(length) : 1);
  if (!copy) return;
  std::memcpy(copy, binary, size_t(length));
  QkGLFree(record->binary);
  record->binary = copy;
  record->binaryFormat = format;
  record->binaryLength = length;
}

void QkGLKeptProgramUniforms(QkGLKeptProgram* record, GLuint name) {
  GLint active = 0;
  qkapi::glGetProgramiv(name, GL_ACTIVE_UNIFORMS, &active);
  // Starts at the active count and grows to one past the highest location seen: uniforms at
  // locations 0, 1 and 7 give a table of 8 entries. A location of -1 leaves it unchanged.
  int64_t length = active > 0 ? active : 0;
  for (GLint i = 0; i < active; ++i) {
    GLchar uniform[kUniformNameSize] = {};
    GLsizei nameLength = 0;
    GLint size = 0;
    GLenum type = 0;
    qkapi::glGetActiveUniform(name, GLuint(i), kUniformNameSize, &nameLength, &size, &type, uniform);
    const GLint location = qkapi::glGetUniformLocation(name, uniform);
    if (location >= length) length = int64_t(location) + 1;
  }
  // Old values go before the new table is made, so a relink starts with every entry empty.
  releaseUniforms(record);
  record->hasUniformTable = true;
  // A table that cannot be had keeps nothing; the program still comes back
  // linked.
  if (length == 0) return;
  // If allocation fails the count stays 0, and every later store is then refused by its range
  // check.
  record->uniforms = static_cast<QkGLKeptUniform*>(QkGLAllocZeroed(size_t(length), sizeof(QkGLKeptUniform)));
  if (record->uniforms) record->uniformCount = int32_t(length);
}

size_t QkGLUniformBytes(uint8_t kind, GLsizei count) {
  const int components = componentsOf(kind);
  // Negative counts and component counts outside 1-4 give 0, which QkGLKeptUniformStore treats as
  // nothing to keep.
  if (count < 0 || components < 1 || components > 4) return 0;
  switch (baseOf(kind)) {
    case QK_GL_UNIFORM_FLOAT:
    case QK_GL_UNIFORM_INT: return size_t(components) * 4 * size_t(count);
    // A matrix kind with n components is n x n floats: a 4 x 4 matrix takes 16 x 4 = 64 bytes per
    // element, and n = 1 gives 0.
    case QK_GL_UNIFORM_MATRIX: return components < 2 ? 0 : size_t(components * components) * 4 * size_t(count);
    default: return 0;
  }
}

void QkGLKeptUniformStore(QkGLKeptProgram* record, GLint location, uint8_t kind, GLsizei count, const void* values) {
  // A location past the table belongs to no uniform the link reported.
  if (location < 0 || location >= record->uniformCount || count <= 0 || !values) return;
  const size_t bytes = QkGLUniformBytes(kind, count);
  if (bytes == 0) return;
  QkGLKeptUniform& entry = record->uniforms[location];
  // Storage is remade only for a new kind or a larger count. The new block is had before the old
  // one is freed, so a failed allocation keeps the old value. For example, 4 vec4 elements
  // followed by 2 makes no new block: the first 2 are overwritten, count stays 4, and replay sends
  // all 4.
  if (entry.kind != kind || count > entry.count) {
    void* storage = QkGLAlloc(bytes);
    if (!storage) return;
    QkGLFree(entry.values);
    entry.values = storage;
    entry.kind = kind;
    entry.count = count;
  }
  // Fewer elements than before change only the first ones, as in the driver.
  std::memcpy(entry.values, values, bytes);
}

void QkGLKeptUniformReplay(const QkGLKeptUniform& entry, GLint location) {
  if (!entry.values) return;
  const int components = componentsOf(entry.kind);
  if (components < 1 || components > 4) return;
  const auto* floats = static_cast<const GLfloat*>(entry.values);
  switch (baseOf(entry.kind)) {
    case QK_GL_UNIFORM_FLOAT: return kFloatUniforms[components](location, entry.count, floats);
    case QK_GL_UNIFORM_INT:
      return kIntUniforms[components](location, entry.count, static_cast<const GLint*>(entry.values));
    case QK_GL_UNIFORM_MATRIX:
      // The check matters for a 1x1 matrix kind, which has no driver function, so nothing is sent.
      if (kMatrixUniforms[components]) kMatrixUniforms[components](location, entry.count, GL_FALSE, floats);
      return;
    default: return;
  }
}

GLuint QkGLKeptProgramRebuild(const QkGLKeptProgram* record) {
  const GLuint name = QkGLHostCreateProgram();
  for (GLuint shader : record->shaders)
    if (shader != 0) qkapi::glAttachShader(name, QkGLObjectMapName(&g_qkGLShaders, shader));
  if (record->binary) {
    // The driver's own function: the layer's would keep the binary again.
    using ProgramBinary = void (*)(GLuint, GLenum, const void*, GLint);
    // A driver without this entry point gets no binary load.
    if (const auto load = reinterpret_cast<ProgramBinary>(qkapi::eglGetProcAddress("glProgramBinaryOES")))
      load(name, record->binaryFormat, record->binary, record->binaryLength);
  }
  // Attribute locations take effect only at link time, so they are bound before glLinkProgram.
  for (GLuint index = 0; index < QK_GL_KEPT_ATTRIBUTES; ++index)
    if (record->attributes[index]) qkapi::glBindAttribLocation(name, index, record->attributes[index]);
  // Only programs linked or loaded through the layer are linked here and get their uniforms back;
  // with a binary, the load stands in for the link. glUseProgram comes first because glUniform
  // calls act on the current program, and the rebuilt program is left current.
  if (record->hasUniformTable) {
    if (!record->binary) qkapi::glLinkProgram(name);
    qkapi::glUseProgram(name);
    for (int32_t location = 0; location < record->uniformCount; ++location)
      QkGLKeptUniformReplay(record->uniforms[location], location);
  }
  return name;
}
