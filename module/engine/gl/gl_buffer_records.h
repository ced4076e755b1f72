// Vertex buffers: the handles bound to the array and element-array
// targets, and with "CacheVBOs" a kept copy of each buffer's contents (or,
// with "CacheVBOPointers", the caller's own pointer, which must then stay
// valid until the next resume).
#pragma once

#include <cstddef>

#include "module/engine/gl/gl_types.h"

struct QkGLKeptBuffer {
  const void* data;  // an owned copy, or the caller's pointer
  size_t size;
  GLenum usage;      // 0 before any data was given
  bool callersData;  // `data` is the caller's and never freed
};

// The handle bound to GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER (0 for
// other targets).
GLuint QkGLBufferCurrent(GLenum target);

// The binding queries, answered with the current handles.
bool QkGLAnswerArrayBufferBinding(GLint* values);
bool QkGLAnswerElementArrayBufferBinding(GLint* values);

void QkGLBuffersStart();
void QkGLBuffersSuspend();
void QkGLBuffersResume();
void QkGLBuffersRelease();
