// What the layer keeps of a program: its two shaders, its attribute
// bindings, the values given to its uniforms and a binary it was loaded
// from, so that it comes back linked and with the same uniform values
// after a context loss.
#pragma once

#include <cstddef>
#include <cstdint>

#include "module/engine/gl/gl_object_map.h"
#include "module/engine/gl/gl_types.h"

constexpr int QK_GL_KEPT_ATTRIBUTES = 16;  // locations 0-15 keep their names

// A uniform's kind byte: component count x 4 + base type; 0 while no value
// was given. A matrix of kind n is n x n.
enum QkGLUniformBase : uint8_t {
  QK_GL_UNIFORM_FLOAT = 1,
  QK_GL_UNIFORM_INT = 2,
  QK_GL_UNIFORM_MATRIX = 3,
};
constexpr uint8_t QkGLUniformKind(int components, QkGLUniformBase base) { return uint8_t(components * 4 + base); }

struct QkGLKeptUniform {
  uint8_t kind;
  int32_t count;  // elements: the most given at once, as the driver keeps them
  void* values;   // owned, `count` elements of the kind
};

struct QkGLKeptProgram {
  GLuint shaders[2];                          // shader handles, 0 in an empty slot
  char* attributes[QK_GL_KEPT_ATTRIBUTES];    // owned names by location, null when unbound
  QkGLKeptUniform* uniforms;                  // one entry per uniform location
  int32_t uniformCount;
  bool hasUniformTable;                       // linked, or loaded from a binary, through the layer
  GLenum binaryFormat;
  void* binary;                               // owned copy, null without one
  GLint binaryLength;
};

// The registry's view of a program (records with "CacheShaders").
extern const QkGLObjectKind kQkGLProgramKind;

// The current program handle, and the record that uniform values go to:
// the program last used, linked or loaded from a binary.
extern GLuint g_qkGLCurrentProgram;
extern QkGLKeptProgram* g_qkGLUniformReceiver;

// The record of a program handle, made when it has none and `create` is
// set; null for handles naming no program.
QkGLKeptProgram* QkGLKeptProgramOf(GLuint program, bool create);

// The shader takes the first empty slot and one reference more. An attach
// the driver refuses (the shader attached already, a third shader) is not
// kept, nor one of a shader that names no object.
void QkGLKeptProgramAttach(QkGLKeptProgram* record, GLuint shader);
// A copy of the name at the location (0-15; others are not kept).
void QkGLKeptProgramBindAttribute(QkGLKeptProgram* record, GLuint index, const GLchar* name);
// A copy of the binary in place of any other; nothing kept for a negative
// length or a missing binary.
void QkGLKeptProgramKeepBinary(QkGLKeptProgram* record, GLenum format, const void* binary, GLint length);
// A new, empty uniform table for the linked driver program: one entry for
// each location up to the highest of its active uniforms.
void QkGLKeptProgramUniforms(QkGLKeptProgram* record, GLuint name);

// The bytes of `count` elements of a kind; 0 for an unknown kind.
size_t QkGLUniformBytes(uint8_t kind, GLsizei count);
// Keeps the value at the location. A location outside the table is not
// kept; the entry's storage is made again when the kind changes or the
// count grows.
void QkGLKeptUniformStore(QkGLKeptProgram* record, GLint location, uint8_t kind, GLsizei count, const void* values);
// Sends the kept value to the current driver program; an empty entry sends
// nothing.
void QkGLKeptUniformReplay(const QkGLKeptUniform& entry, GLint location);

// A new driver program from the record: its shaders' new names attached,
// the binary given, the attributes bound, and when it had been linked the
// link, its use and every kept uniform value.
GLuint QkGLKeptProgramRebuild(const QkGLKeptProgram* record);
