/*
 * Answers integer and float state queries from the layer's own table before asking the driver.
 * QkGLFindLayerQuery scans the table for the name; a found row writes its values or declines, and
 * a decline, a missing row or a null output falls through to the driver. Float queries reuse the
 * integer answers, converted one by one.
 */
#include "module/engine/gl/gl_queries.h"

#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_buffer_records.h"
#include "module/engine/gl/gl_framebuffers.h"
#include "module/engine/gl/gl_shaders.h"
#include "module/engine/gl/gl_surface_transform.h"
#include "module/engine/gl/gl_texture_records.h"

using namespace qkgl;

namespace {

// The caller's rectangle, untransformed, once one was given.
bool answerViewport(GLint* values) {
  // Declines until the caller has given a viewport, so the driver answers before that.
  QkGLRect r;
  if (!QkGLCallerViewport(&r)) return false;
  values[0] = r.x;
  values[1] = r.y;
  values[2] = r.width;
  values[3] = r.height;
  return true;
}

// Scanned in order and the first match wins, so a name listed twice only ever uses its first row.
const QkGLLayerQuery kQueries[] = {
    {GL_VIEWPORT, 4, answerViewport},
    {GL_TEXTURE_BINDING_2D, 1, QkGLAnswerTextureBinding2D},
    {GL_TEXTURE_BINDING_CUBE_MAP, 1, QkGLAnswerTextureBindingCubeMap},
    {GL_ARRAY_BUFFER_BINDING, 1, QkGLAnswerArrayBufferBinding},
    {GL_ELEMENT_ARRAY_BUFFER_BINDING, 1, QkGLAnswerElementArrayBufferBinding},
    {GL_CURRENT_PROGRAM, 1, QkGLAnswerCurrentProgram},
    {GL_SHADER_COMPILER, 1, QkGLAnswerShaderCompiler},
    {GL_FRAMEBUFFER_BINDING, 1, QkGLAnswerFramebufferBinding},
    {GL_RENDERBUFFER_BINDING, 1, QkGLAnswerRenderbufferBinding},
};

constexpr int kMaxValues = 16;

}  // namespace

const QkGLLayerQuery* QkGLFindLayerQuery(GLenum name) {
  for (const QkGLLayerQuery& query : kQueries)
    if (query.name == name) return &query;
  return nullptr;
}

void QkGLGetIntegerv(GLenum name, GLint* values) {
  // A null values pointer skips the layer and goes straight to the driver.
  if (const QkGLLayerQuery* query = QkGLFindLayerQuery(name); query && values && query->answer(values)) return;
  qkapi::glGetIntegerv(name, values);
}

void QkGLGetFloatv(GLenum name, GLfloat* values) {
  GLint answer[kMaxValues];
  const QkGLLayerQuery* query = QkGLFindLayerQuery(name);
  // A row whose count exceeds the buffer falls back to the driver instead of overrunning it.
  if (!query || !values || query->count > kMaxValues || !query->answer(answer))
    return qkapi::glGetFloatv(name, values);
  // GL_VIEWPORT (0, 0, 32, 32) gives 0.0, 0.0, 32.0, 32.0.
  for (int i = 0; i < query->count; ++i) values[i] = GLfloat(answer[i]);
}
