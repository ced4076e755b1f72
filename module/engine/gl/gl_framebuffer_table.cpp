#include "module/engine/gl/egl_state.h"
#include "module/engine/gl/gl_extensions.h"
#include "module/engine/gl/gl_framebuffers.h"

// Function addresses only: set when the module is loaded, with no code run.
QkGLFramebufferTable g_qkGLFramebufferTable = {
#define QK_GL_FRAMEBUFFER_CORE(field, core) qkapi::core,
    QK_GL_FRAMEBUFFER_TABLE(QK_GL_FRAMEBUFFER_CORE)
#undef QK_GL_FRAMEBUFFER_CORE
};

void QkGLFramebufferTableFill() {
  QkGLFramebufferTable& table = g_qkGLFramebufferTable;
  // Detection keeps the extension's flag only when every one of its
  // functions was fetched.
  const bool extension = !g_qkEGL.es2 && QkGLHasExtension(QK_GL_EXT_OES_FRAMEBUFFER_OBJECT);
  const QkGLExtensionEntries& entries = g_qkGLExtensionEntries;
#define QK_GL_FRAMEBUFFER_FILL(field, core) \
  table.field = extension ? reinterpret_cast<decltype(table.field)>(entries.core##OES) : qkapi::core;
  QK_GL_FRAMEBUFFER_TABLE(QK_GL_FRAMEBUFFER_FILL)
#undef QK_GL_FRAMEBUFFER_FILL
}
