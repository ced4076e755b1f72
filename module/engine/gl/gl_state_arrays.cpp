// The shadowed pointer calls, and the draws, which leave the current
// colour unknown when they read a colour array.
#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_state.h"

using namespace qkgl;

namespace {

// The shadow rule for a pointer record: skipped only when every field and
// the array buffer bound now equal it.
bool recordChanged(QkGLArrayRecord* record, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                   const void* pointer) {
  QkGLState* s = QkGLShadow();
  if (!s || !record) return true;
  return QkGLShadowStore(*record, QkGLArrayRecord{true, s->arrayBuffer, size, type, normalized, stride, pointer});
}

QkGLArrayRecord* arrayOf(QkGLClientArray array) {
  QkGLState* s = QkGLShadow();
  return s ? &s->arrays[array] : nullptr;
}

// After a draw that read a colour array the driver's current colour is
// undefined: the shadow holds one no caller gives.
void afterDraw() {
  if (QkGLState* s = QkGLShadow(); s && s->clientArrays[QK_GL_ARRAY_COLOR]) {
    const GLfloat unknown[4] = {2, 2, 2, 2};
    s->colour = QkGLFloats<4>(unknown);
  }
}

}  // namespace

void QkGLVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  if (recordChanged(arrayOf(QK_GL_ARRAY_VERTEX), size, type, GL_FALSE, stride, pointer))
    qkapi::glVertexPointer(size, type, stride, pointer);
}

void QkGLNormalPointer(GLenum type, GLsizei stride, const void* pointer) {
  if (recordChanged(arrayOf(QK_GL_ARRAY_NORMAL), 3, type, GL_FALSE, stride, pointer))
    qkapi::glNormalPointer(type, stride, pointer);
}

void QkGLColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  if (recordChanged(arrayOf(QK_GL_ARRAY_COLOR), size, type, GL_FALSE, stride, pointer))
    qkapi::glColorPointer(size, type, stride, pointer);
}

void QkGLTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
  QkGLState* s = QkGLShadow();
  QkGLArrayRecord* record = s ? &s->units[s->clientActiveUnit - GL_TEXTURE0].coordArray : nullptr;
  if (recordChanged(record, size, type, GL_FALSE, stride, pointer)) qkapi::glTexCoordPointer(size, type, stride, pointer);
}

void QkGLVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                             const void* pointer) {
  QkGLState* s = QkGLShadow();
  QkGLArrayRecord* record = s && index < QK_GL_MAX_ATTRIBS ? &s->attribs[index] : nullptr;
  if (recordChanged(record, size, type, normalized, stride, pointer))
    qkapi::glVertexAttribPointer(index, size, type, normalized, stride, pointer);
}

void QkGLDrawArrays(GLenum mode, GLint first, GLsizei count) {
  qkapi::glDrawArrays(mode, first, count);
  afterDraw();
}

void QkGLDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  qkapi::glDrawElements(mode, count, type, indices);
  afterDraw();
}
