// What the layer keeps of a shader: its type and source text, so that it
// can be made and compiled again after a context loss, and its references:
// one from its creation and one from each program it is attached to. The
// driver shader is deleted only when the last reference goes.
#pragma once

#include <cstdint>

#include "module/engine/gl/gl_object_map.h"
#include "module/engine/gl/gl_types.h"

struct QkGLKeptShader {
  int32_t references;  // 1 from its creation, 1 per program holding it
  bool ownerReleased;  // its creation's reference was dropped by a delete
  GLenum type;
  // One allocation: `sourceCount` pointers, followed by the NUL-terminated
  // copies they point at. Null without a source.
  char** sources;
  int32_t sourceCount;
  bool compileRequested;
};

// The registry's view of a shader (records with "CacheShaders").
extern const QkGLObjectKind kQkGLShaderKind;

// The record of a shader handle, made when it has none and `create` is
// set; null for handles naming no shader.
QkGLKeptShader* QkGLKeptShaderOf(GLuint shader, bool create);

// Keeps a copy of the strings in place of the old one; a null `lengths`
// or a negative entry means the string ends at its NUL. False, and no
// copy kept, when a string is null or no memory is to be had.
bool QkGLKeptShaderSetSource(QkGLKeptShader* record, GLsizei count, const GLchar* const* strings,
                             const GLint* lengths);

// The strings joined without separator in one block of the layer's heap
// (release it with QkGLFree); null for a null string or without memory.
char* QkGLJoinShaderStrings(GLsizei count, const GLchar* const* strings, const GLint* lengths);
// The kept source joined; null without one.
char* QkGLMergedShaderSource(const QkGLKeptShader* record);

// Drops one reference of a shader handle; at none the driver shader is
// deleted and the handle freed. A shader without a record goes at once.
void QkGLShaderRelease(GLuint shader);

// A new driver shader from the record: created, given the kept source and,
// when a compile was asked for and no binary stands in for it, compiled.
GLuint QkGLKeptShaderRebuild(const QkGLKeptShader* record);
