/*
 * Wraps the GL buffer calls. It tracks the caller-side names bound to the array and element-array
 * targets and answers binding queries from them. When object mapping is on, it translates names
 * through g_qkGLBuffers. With "CacheVBOs", it keeps a record per buffer (usage plus data) that
 * rebuildBuffer replays. Kept data is either a copy on the GL heap or, with the pointer setting,
 * the caller's own pointer. Start, Suspend, Resume and Release drive the registry through
 * kBufferKind.
 */
#include "module/engine/gl/gl_buffer_records.h"

#include <cstdint>
#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/gl_alloc.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_error.h"
#include "module/engine/gl/gl_object_map.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/gl/gl_state.h"

using namespace qkgl;

namespace {

// Caller-side names, as given to QkGLBindBuffer before mapping.
GLuint g_arrayBuffer = 0;
GLuint g_elementArrayBuffer = 0;

// Only these two targets are tracked; for any other, binding passes straight to the driver and no
// record is found.
GLuint* currentOf(GLenum target) {
  if (target == GL_ARRAY_BUFFER) return &g_arrayBuffer;
  if (target == GL_ELEMENT_ARRAY_BUFFER) return &g_elementArrayBuffer;
  return nullptr;
}

void releaseData(QkGLKeptBuffer* record) {
  // A caller's pointer is never freed, only copies. Afterwards data is null, so a second call
  // frees nothing.
  if (!record->callersData) QkGLFree(const_cast<void*>(record->data));
  record->data = nullptr;
  record->size = 0;
  record->callersData = false;
}

// ---- the registry's view of a buffer -------------------------------------------------
void destroyBuffer(GLuint name) { qkapi::glDeleteBuffers(1, &name); }

void* makeBuffer() { return QkGLAllocZeroed(1, sizeof(QkGLKeptBuffer)); }

void freeBuffer(void* block) {
  auto* record = static_cast<QkGLKeptBuffer*>(block);
  releaseData(record);
  QkGLFree(record);
}

GLuint rebuildBuffer(void* block) {
  const auto* record = static_cast<const QkGLKeptBuffer*>(block);
  GLuint name = 0;
  qkapi::glGenBuffers(1, &name);
  // Every rebuilt buffer is filled through GL_ARRAY_BUFFER, whatever target it was first bound to,
  // and stays bound there.
  qkapi::glBindBuffer(GL_ARRAY_BUFFER, name);
  // A buffer never given data has no usage to give the driver, which would
  // refuse 0 with an error the caller never caused.
  if (record->usage != 0) qkapi::glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(record->size), record->data, record->usage);
  return name;
}

// Ties the registry to the CacheVBOs setting and to the five callbacks above.
const QkGLObjectKind kBufferKind = {QK_GL_CACHE_VBOS, destroyBuffer, makeBuffer, freeBuffer, rebuildBuffer};

// The record of the buffer bound to the target, with "CacheVBOs".
QkGLKeptBuffer* boundBufferRecord(GLenum target) {
  if (QkGLSettingGet(QK_GL_CACHE_VBOS) == 0) return nullptr;
  return static_cast<QkGLKeptBuffer*>(QkGLObjectMapRecord(&g_qkGLBuffers, QkGLBufferCurrent(target), true));
}

// Deleting a bound buffer unbinds it, so the tracked binding becomes 0; name 0 is skipped.
void forgetCurrent(GLsizei n, const GLuint* buffers) {
  for (GLsizei i = 0; i < n; ++i) {
    if (buffers[i] == 0) continue;
    if (g_arrayBuffer == buffers[i]) g_arrayBuffer = 0;
    if (g_elementArrayBuffer == buffers[i]) g_elementArrayBuffer = 0;
  }
}

}  // namespace

GLuint QkGLBufferCurrent(GLenum target) {
  const GLuint* current = currentOf(target);
  return current ? *current : 0;
}

void QkGLGenBuffers(GLsizei n, GLuint* buffers) {
  // When mapping is off or n is negative, the call goes straight to the driver, which reports the
  // error itself.
  if (!QkGLObjectMappingOn() || n < 0) return qkapi::glGenBuffers(n, buffers);
  if (!buffers) return;
  for (GLsizei i = 0; i < n; ++i) {
    GLuint name = 0;
    qkapi::glGenBuffers(1, &name);
    // If the map cannot give a caller name (0), the driver buffer is deleted at once, and the
    // caller sees 0.
    buffers[i] = QkGLObjectMapAdd(&g_qkGLBuffers, name);
    if (buffers[i] == 0) qkapi::glDeleteBuffers(1, &name);
  }
}

void QkGLBindBuffer(GLenum target, GLuint buffer) {
  GLuint* current = currentOf(target);
  if (current) *current = buffer;
  if (QkGLState* s = QkGLShadow(); s && current) {
    // When the shadow store returns false, the driver call is skipped, although the tracked name
    // above is already updated.
    if (!QkGLShadowStore(target == GL_ARRAY_BUFFER ? s->arrayBuffer : s->elementArrayBuffer, buffer)) return;
  }
  qkapi::glBindBuffer(target, QkGLObjectMapName(&g_qkGLBuffers, buffer));
}

void QkGLBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
  // A negative size is refused by the driver, which keeps the old data.
  if (QkGLKeptBuffer* record = size >= 0 ? boundBufferRecord(target) : nullptr) {
    releaseData(record);
    record->usage = usage;
    // In pointer mode no copy is made, and rebuildBuffer later reads the caller's memory.
    if (QkGLSettingGet(QK_GL_CACHE_VBO_POINTERS) != 0) {
      record->data = data;
      record->size = size_t(size);
      record->callersData = true;
    } else if (void* copy = size > 0 ? QkGLAlloc(size_t(size)) : nullptr) {
      // With null data the copy is zeroed.
      if (data)
        std::memcpy(copy, data, size_t(size));
      else
        std::memset(copy, 0, size_t(size));
      record->data = copy;
      record->size = size_t(size);
    }
  }
  qkapi::glBufferData(target, size, data, usage);
}

void QkGLBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
  // A range whose end cannot even be counted never reaches the driver
  // (some drivers overflow on it and copy past the buffer).
  if (offset < 0 || size < 0 || size > INTPTR_MAX - offset) return QkGLRaiseError(GL_INVALID_VALUE);
  if (QkGLSettingGet(QK_GL_CACHE_VBO_POINTERS) == 0 && data) {
    QkGLKeptBuffer* record = boundBufferRecord(target);
    // Only a range inside the kept copy, as the driver takes only that.
    if (record && record->data && !record->callersData && size_t(offset) <= record->size &&
        size_t(size) <= record->size - size_t(offset))
      std::memcpy(static_cast<uint8_t*>(const_cast<void*>(record->data)) + offset, data, size_t(size));
  }
  // The driver gets the call even when the kept copy was not updated.
  qkapi::glBufferSubData(target, offset, size, data);
}

void QkGLDeleteBuffers(GLsizei n, const GLuint* buffers) {
  if (n > 0 && buffers) {
    // The shadow and tracked bindings are cleared before the names are deleted or unmapped.
    QkGLStateForgetBuffers(n, buffers);
    forgetCurrent(n, buffers);
  }
  if (!QkGLObjectMappingOn() || n < 0) return qkapi::glDeleteBuffers(n, buffers);
  if (!buffers) return;
  for (GLsizei i = 0; i < n; ++i) QkGLObjectMapDelete(&g_qkGLBuffers, buffers[i]);
}

bool QkGLAnswerArrayBufferBinding(GLint* values) {
  values[0] = GLint(g_arrayBuffer);
  return true;
}

bool QkGLAnswerElementArrayBufferBinding(GLint* values) {
  values[0] = GLint(g_elementArrayBuffer);
  return true;
}

// Resets the bindings and names the registry "VBO" before any buffer call.
void QkGLBuffersStart() {
  g_arrayBuffer = g_elementArrayBuffer = 0;
  QkGLObjectMapInit(&g_qkGLBuffers, "VBO", &kBufferKind);
}

void QkGLBuffersSuspend() { QkGLObjectMapSuspend(&g_qkGLBuffers, nullptr); }

void QkGLBuffersResume() { QkGLObjectMapResume(&g_qkGLBuffers); }

// Releases every record and driver buffer, then clears the bindings.
void QkGLBuffersRelease() {
  QkGLObjectMapReleaseAll(&g_qkGLBuffers);
  g_arrayBuffer = g_elementArrayBuffer = 0;
}
