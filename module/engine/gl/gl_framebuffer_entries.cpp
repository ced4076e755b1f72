// The framebuffer and renderbuffer entries: handles through the registries
// over the table's functions, the bindings, and with "CacheSurfaces" the
// attachments and storage kept for the rebuild.
#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_extensions.h"
#include "module/engine/gl/gl_framebuffers.h"
#include "module/engine/gl/gl_object_map.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/gl/gl_startup_flags.h"
#include "module/engine/gl/gl_state.h"
#include "module/engine/gl/gl_texture_records.h"

using namespace qkgl;

namespace {

bool cacheSurfaces() { return QkGLSettingGet(QK_GL_CACHE_SURFACES) != 0; }

// The window's own framebuffer, which handle 0 stands for.
GLuint windowFramebuffer() { return g_qkGLWindowFramebuffer > 0 ? GLuint(g_qkGLWindowFramebuffer) : 0; }

int keptPoint(GLenum attachment) {
  switch (attachment) {
    case GL_COLOR_ATTACHMENT0: return QK_GL_KEPT_COLOR0;
    case GL_DEPTH_ATTACHMENT: return QK_GL_KEPT_DEPTH;
    case GL_STENCIL_ATTACHMENT: return QK_GL_KEPT_STENCIL;
    default: return -1;  // not restored
  }
}

// The bound framebuffer's record notes what is attached at a point it keeps.
void keepAttachment(GLenum attachment, GLenum kind, GLuint handle) {
  const GLuint framebuffer = g_qkGLFramebufferCurrent.framebuffer;
  const int point = keptPoint(attachment);
  if (!cacheSurfaces() || framebuffer == 0 || point < 0) return;
  if (auto* record = static_cast<QkGLKeptFramebuffer*>(QkGLObjectMapRecord(&g_qkGLFramebuffers, framebuffer, true)))
    record->attachments[point] = {kind, handle};
}

// Registry generation over a table's gen and delete functions, one object
// at a time; without handles of the layer's own, the table's call.
void generateHandles(QkGLObjectMap* map, void (*gen)(GLsizei, GLuint*), void (*del)(GLsizei, const GLuint*), GLsizei n,
              GLuint* handles) {
  if (!QkGLObjectMappingOn() || n < 0) return gen(n, handles);
  if (!handles) return;
  for (GLsizei i = 0; i < n; ++i) {
    GLuint name = 0;
    gen(1, &name);
    handles[i] = name != 0 ? QkGLObjectMapAdd(map, name) : 0;
    if (handles[i] == 0 && name != 0) del(1, &name);
  }
}

void deleteHandles(QkGLObjectMap* map, void (*del)(GLsizei, const GLuint*), GLsizei n, const GLuint* handles) {
  if (!QkGLObjectMappingOn() || n < 0) return del(n, handles);
  if (!handles) return;
  for (GLsizei i = 0; i < n; ++i) QkGLObjectMapDelete(map, handles[i]);
}

}  // namespace

void QkGLBindFramebuffer(GLenum target, GLuint framebuffer) {
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->framebuffer, framebuffer)) return;
  QkGLFramebufferCurrent& current = g_qkGLFramebufferCurrent;
  // Some drivers must finish drawing into an object before it is left.
  if (current.framebuffer != 0 && (g_qkGLStartupFlags & QK_GL_FINISH_ON_FBO_BIND)) qkapi::glFinish();
  current.framebuffer = framebuffer;
  const GLuint name = QkGLObjectMapName(&g_qkGLFramebuffers, framebuffer);
  current.bound = name != 0;
  QkGLFramebufferFunctions().bindFramebuffer(target, current.bound ? name : windowFramebuffer());
  // Alpha writes are masked off for the window only.
  if (g_qkGLStartupFlags & QK_GL_ALPHA_IN_FRAMEBUFFER) QkGLReapplyColorMask();
}

void QkGLBindRenderbuffer(GLenum target, GLuint renderbuffer) {
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->renderbuffer, renderbuffer)) return;
  g_qkGLFramebufferCurrent.renderbuffer = renderbuffer;
  QkGLFramebufferFunctions().bindRenderbuffer(target, QkGLObjectMapName(&g_qkGLRenderbuffers, renderbuffer));
}

void QkGLGenFramebuffers(GLsizei n, GLuint* framebuffers) {
  const QkGLFramebufferTable& table = QkGLFramebufferFunctions();
  generateHandles(&g_qkGLFramebuffers, table.genFramebuffers, table.deleteFramebuffers, n, framebuffers);
}

void QkGLGenRenderbuffers(GLsizei n, GLuint* renderbuffers) {
  const QkGLFramebufferTable& table = QkGLFramebufferFunctions();
  generateHandles(&g_qkGLRenderbuffers, table.genRenderbuffers, table.deleteRenderbuffers, n, renderbuffers);
}

void QkGLDeleteFramebuffers(GLsizei n, const GLuint* framebuffers) {
  QkGLFramebufferCurrent& current = g_qkGLFramebufferCurrent;
  for (GLsizei i = 0; framebuffers && i < n; ++i) {
    if (framebuffers[i] == 0 || framebuffers[i] != current.framebuffer) continue;
    // As the driver's binding, the layer's reverts to the window's.
    current.framebuffer = 0;
    current.bound = false;
    if (windowFramebuffer() != 0) QkGLFramebufferFunctions().bindFramebuffer(GL_FRAMEBUFFER, windowFramebuffer());
  }
  deleteHandles(&g_qkGLFramebuffers, QkGLFramebufferFunctions().deleteFramebuffers, n, framebuffers);
}

void QkGLDeleteRenderbuffers(GLsizei n, const GLuint* renderbuffers) {
  QkGLFramebufferCurrent& current = g_qkGLFramebufferCurrent;
  for (GLsizei i = 0; renderbuffers && i < n; ++i)
    if (renderbuffers[i] != 0 && renderbuffers[i] == current.renderbuffer) current.renderbuffer = 0;
  deleteHandles(&g_qkGLRenderbuffers, QkGLFramebufferFunctions().deleteRenderbuffers, n, renderbuffers);
}

GLboolean QkGLIsFramebuffer(GLuint framebuffer) {
  return QkGLFramebufferFunctions().isFramebuffer(QkGLObjectMapName(&g_qkGLFramebuffers, framebuffer));
}

GLboolean QkGLIsRenderbuffer(GLuint renderbuffer) {
  return QkGLFramebufferFunctions().isRenderbuffer(QkGLObjectMapName(&g_qkGLRenderbuffers, renderbuffer));
}

void QkGLFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer) {
  keepAttachment(attachment, renderbuffertarget, renderbuffer);
  QkGLFramebufferFunctions().framebufferRenderbuffer(target, attachment, renderbuffertarget,
                                                     QkGLObjectMapName(&g_qkGLRenderbuffers, renderbuffer));
}

void QkGLFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level) {
  keepAttachment(attachment, textarget, texture);
  // What is drawn into it is known only to the driver: it is read back at
  // the next suspend instead of uploaded from a copy.
  if (texture != 0) QkGLTextureReleaseCopies(texture);
  QkGLFramebufferFunctions().framebufferTexture2D(target, attachment, textarget,
                                                  QkGLObjectMapName(&g_qkGLTextures, texture), level);
}

void QkGLRenderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height) {
  // A negative size is refused by the driver, which keeps the old storage.
  if (cacheSurfaces() && width >= 0 && height >= 0) {
    const GLuint renderbuffer = g_qkGLFramebufferCurrent.renderbuffer;
    if (auto* record =
            static_cast<QkGLKeptRenderbuffer*>(QkGLObjectMapRecord(&g_qkGLRenderbuffers, renderbuffer, true)))
      *record = {internalformat, width, height};
  }
  QkGLFramebufferFunctions().renderbufferStorage(target, internalformat, width, height);
}

GLenum QkGLCheckFramebufferStatus(GLenum target) { return QkGLFramebufferFunctions().checkFramebufferStatus(target); }

void QkGLGetFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum pname, GLint* params) {
  QkGLFramebufferFunctions().getFramebufferAttachmentParameteriv(target, attachment, pname, params);
}
