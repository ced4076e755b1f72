// Framebuffer and renderbuffer objects with stable handles: one table of
// entry points hides whether the driver offers them as ES 2.0 core
// functions or through the ES 1.x framebuffer-object extension, and with
// "CacheSurfaces" the layer keeps what it takes to build them again after
// a context loss.
#pragma once

#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/gl_types.h"

// The table's entries in their order: field, core function (the
// extension's is the same name with "OES").
#define QK_GL_FRAMEBUFFER_TABLE(X)                                                                   \
  X(genFramebuffers, glGenFramebuffers)                                                               \
  X(generateMipmap, glGenerateMipmap)                                                                 \
  X(deleteRenderbuffers, glDeleteRenderbuffers)                                                       \
  X(renderbufferStorage, glRenderbufferStorage)                                                       \
  X(getRenderbufferParameteriv, glGetRenderbufferParameteriv)                                         \
  X(deleteFramebuffers, glDeleteFramebuffers)                                                         \
  X(checkFramebufferStatus, glCheckFramebufferStatus)                                                 \
  X(framebufferRenderbuffer, glFramebufferRenderbuffer)                                               \
  X(bindRenderbuffer, glBindRenderbuffer)                                                             \
  X(isRenderbuffer, glIsRenderbuffer)                                                                 \
  X(framebufferTexture2D, glFramebufferTexture2D)                                                     \
  X(getFramebufferAttachmentParameteriv, glGetFramebufferAttachmentParameteriv)                       \
  X(isFramebuffer, glIsFramebuffer)                                                                   \
  X(genRenderbuffers, glGenRenderbuffers)                                                             \
  X(bindFramebuffer, glBindFramebuffer)

struct QkGLFramebufferTable {
#define QK_GL_FRAMEBUFFER_FIELD(field, core) decltype(&qkapi::core) field;
  QK_GL_FRAMEBUFFER_TABLE(QK_GL_FRAMEBUFFER_FIELD)
#undef QK_GL_FRAMEBUFFER_FIELD
};

// The host's core functions until the layer starts (on ES 1.x they do
// nothing), so that no entry is ever null.
extern QkGLFramebufferTable g_qkGLFramebufferTable;
// The table as the layer's entries call it: only the fill writes it.
inline const QkGLFramebufferTable& QkGLFramebufferFunctions() { return g_qkGLFramebufferTable; }

// ES 2.0: the core functions; ES 1.x with the framebuffer-object
// extension: its functions as detection fetched them. At layer start and
// at every resume.
void QkGLFramebufferTableFill();

// The attachment points a framebuffer record keeps; other points are not
// restored.
enum QkGLKeptAttachmentPoint : int {
  QK_GL_KEPT_COLOR0,
  QK_GL_KEPT_DEPTH,
  QK_GL_KEPT_STENCIL,
  QK_GL_KEPT_ATTACHMENTS
};

struct QkGLKeptAttachment {
  GLenum kind;    // GL_RENDERBUFFER or the texture target
  GLuint handle;  // 0 when nothing is attached
};

struct QkGLKeptFramebuffer {
  QkGLKeptAttachment attachments[QK_GL_KEPT_ATTACHMENTS];
};

struct QkGLKeptRenderbuffer {
  GLenum format;  // 0 before any storage was given
  GLsizei width, height;
};

// New driver objects from records: a renderbuffer with the kept storage;
// a framebuffer with the kept attachments, given the new names of the
// renderbuffers and textures (which are therefore rebuilt first).
GLuint QkGLKeptRenderbufferRebuild(const QkGLKeptRenderbuffer* record);
GLuint QkGLKeptFramebufferRebuild(const QkGLKeptFramebuffer* record);

// Layer start (the registries and the window's framebuffer; the table is
// filled just before, as at every resume), suspend,
// resume (renderbuffers, then framebuffers, then the bindings) and end.
void QkGLFramebuffersStart();
void QkGLFramebuffersSuspend();
void QkGLFramebuffersResume();
void QkGLFramebuffersRelease();

// The handles bound now, and whether the driver framebuffer bound is an
// object other than the window's.
struct QkGLFramebufferCurrent {
  GLuint framebuffer;
  GLuint renderbuffer;
  bool bound;
};
extern QkGLFramebufferCurrent g_qkGLFramebufferCurrent;

// A framebuffer object other than the window's is bound: nothing is then
// transformed for the surface.
inline bool QkGLFramebufferIsBound() { return g_qkGLFramebufferCurrent.bound; }

// The binding queries, answered with the handles.
bool QkGLAnswerFramebufferBinding(GLint* values);
bool QkGLAnswerRenderbufferBinding(GLint* values);
