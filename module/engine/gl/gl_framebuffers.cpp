/*
 * Keeps the framebuffer and renderbuffer registries and the current bindings across a context
 * loss. Start clears the bindings, registers both kinds with the object map, and reads the
 * window's framebuffer. Suspend saves the bindings and suspends both maps. Resume reads the
 * window's framebuffer again, then rebuilds renderbuffers before framebuffers, because a
 * framebuffer's rebuild looks up the new renderbuffer names. It then binds the saved handles
 * through the layer's own bind entries. The binding queries answer with handles, never driver
 * names.
 */
#include "module/engine/gl/gl_framebuffers.h"

#include "module/engine/gl/gl_alloc.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_extensions.h"
#include "module/engine/gl/gl_object_map.h"
#include "module/engine/gl/gl_settings.h"

using namespace qkgl;

QkGLFramebufferCurrent g_qkGLFramebufferCurrent = {};

namespace {

// The bindings when the context went, bound again when it is back.
QkGLFramebufferCurrent g_beforeLoss = {};

// Indexed by QkGLKeptAttachmentPoint, so the order must match that enum: 0 is color, 1 is depth, 2
// is stencil.
constexpr GLenum kAttachmentPoints[QK_GL_KEPT_ATTACHMENTS] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT,
                                                              GL_STENCIL_ATTACHMENT};

// The driver framebuffer bound now is the window's; on a driver that
// raises an error for the question it is 0, and the error is cleared.
void readWindowFramebuffer() {
  // It stays 0 when the query writes nothing.
  GLint binding = 0;
  qkapi::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
  if (QkGLFramebufferQueryRaisesError()) {
    // Clearing the error keeps the query's own error from reaching the next glGetError the
    // application makes.
    qkapi::glGetError();
    binding = 0;
  }
  g_qkGLWindowFramebuffer = binding;
}

void freeRecord(void* record) { QkGLFree(record); }

// ---- the registries' view of framebuffers and renderbuffers ---------------------------
void destroyFramebuffer(GLuint name) { QkGLFramebufferFunctions().deleteFramebuffers(1, &name); }

// A zeroed record means no storage format and no handles, and both rebuilds skip those.
void* makeFramebuffer() { return QkGLAllocZeroed(1, sizeof(QkGLKeptFramebuffer)); }

GLuint rebuildFramebuffer(void* record) {
  return QkGLKeptFramebufferRebuild(static_cast<const QkGLKeptFramebuffer*>(record));
}

// Ties the framebuffer registry to the "CacheSurfaces" setting and to the delete, record and
// rebuild functions above.
const QkGLObjectKind kFramebufferKind = {QK_GL_CACHE_SURFACES, destroyFramebuffer, makeFramebuffer, freeRecord,
                                         rebuildFramebuffer};

void destroyRenderbuffer(GLuint name) { QkGLFramebufferFunctions().deleteRenderbuffers(1, &name); }

void* makeRenderbuffer() { return QkGLAllocZeroed(1, sizeof(QkGLKeptRenderbuffer)); }

GLuint rebuildRenderbuffer(void* record) {
  return QkGLKeptRenderbufferRebuild(static_cast<const QkGLKeptRenderbuffer*>(record));
}

const QkGLObjectKind kRenderbufferKind = {QK_GL_CACHE_SURFACES, destroyRenderbuffer, makeRenderbuffer, freeRecord,
                                          rebuildRenderbuffer};

}  // namespace

// Makes a new driver renderbuffer and gives it storage only if a format was kept. For example,
// {GL_RGB565, 640, 480} gives a 640×480 store.
GLuint QkGLKeptRenderbufferRebuild(const QkGLKeptRenderbuffer* record) {
  GLuint name = 0;
  QkGLFramebufferFunctions().genRenderbuffers(1, &name);
  QkGLFramebufferFunctions().bindRenderbuffer(GL_RENDERBUFFER, name);
  // One never given storage has no format the driver would take.
  if (record->format != 0)
    QkGLFramebufferFunctions().renderbufferStorage(GL_RENDERBUFFER, record->format, record->width, record->height);
  // Unbinding leaves no renderbuffer bound by the rebuild. The application's binding comes back at
  // the end of resume.
  QkGLFramebufferFunctions().bindRenderbuffer(GL_RENDERBUFFER, 0);
  return name;
}

// Leaves the new framebuffer bound; the resume then binds the saved handle.
GLuint QkGLKeptFramebufferRebuild(const QkGLKeptFramebuffer* record) {
  GLuint name = 0;
  QkGLFramebufferFunctions().genFramebuffers(1, &name);
  QkGLFramebufferFunctions().bindFramebuffer(GL_FRAMEBUFFER, name);
  for (int point = 0; point < QK_GL_KEPT_ATTACHMENTS; ++point) {
    const QkGLKeptAttachment& attachment = record->attachments[point];
    // Handle 0 means nothing was attached at this point.
    if (attachment.handle == 0) continue;
    // The renderbuffers and textures are back under their handles already.
    if (attachment.kind == GL_RENDERBUFFER)
      QkGLFramebufferFunctions().framebufferRenderbuffer(GL_FRAMEBUFFER, kAttachmentPoints[point], GL_RENDERBUFFER,
                                                         QkGLObjectMapName(&g_qkGLRenderbuffers, attachment.handle));
    else
      QkGLFramebufferFunctions().framebufferTexture2D(GL_FRAMEBUFFER, kAttachmentPoints[point], attachment.kind,
                                                      QkGLObjectMapName(&g_qkGLTextures, attachment.handle), 0);
  }
  return name;
}

void QkGLFramebuffersStart() {
  g_qkGLFramebufferCurrent = {};
  QkGLObjectMapInit(&g_qkGLFramebuffers, "FrameBufferObject", &kFramebufferKind);
  QkGLObjectMapInit(&g_qkGLRenderbuffers, "RenderBufferObject", &kRenderbufferKind);
  // At start, the driver framebuffer bound is taken to be the window's.
  readWindowFramebuffer();
}

void QkGLFramebuffersSuspend() {
  // Taken before the read-back at suspend binds the window.
  g_beforeLoss = g_qkGLFramebufferCurrent;
  QkGLObjectMapSuspend(&g_qkGLFramebuffers, nullptr);
  QkGLObjectMapSuspend(&g_qkGLRenderbuffers, nullptr);
}

void QkGLFramebuffersResume() {
  // The new context's window framebuffer may have another name, so it is read before anything is
  // bound.
  readWindowFramebuffer();
  // Attachments need the new renderbuffer names.
  QkGLObjectMapResume(&g_qkGLRenderbuffers);
  QkGLObjectMapResume(&g_qkGLFramebuffers);
  // Going through the layer's entry keeps the shadow, the current bindings and the driver in step.
  // A saved 0 binds the window's framebuffer.
  QkGLBindFramebuffer(GL_FRAMEBUFFER, g_beforeLoss.framebuffer);
  QkGLBindRenderbuffer(GL_RENDERBUFFER, g_beforeLoss.renderbuffer);
}

void QkGLFramebuffersRelease() {
  QkGLObjectMapReleaseAll(&g_qkGLFramebuffers);
  QkGLObjectMapReleaseAll(&g_qkGLRenderbuffers);
  g_qkGLFramebufferCurrent = {};
  g_beforeLoss = {};
}

// Always answers here, with the layer's handle.
bool QkGLAnswerFramebufferBinding(GLint* values) {
  values[0] = GLint(g_qkGLFramebufferCurrent.framebuffer);
  return true;
}

bool QkGLAnswerRenderbufferBinding(GLint* values) {
  values[0] = GLint(g_qkGLFramebufferCurrent.renderbuffer);
  return true;
}
