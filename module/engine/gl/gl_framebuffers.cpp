#include "module/engine/gl/gl_framebuffers.h"

#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_stand_ins.h"
#include "module/engine/gl/gl_state.h"

void QkGLFramebuffersStart() { QkGLStandInCalled("QkGLFramebuffersStart"); }
void QkGLFramebufferTableFill() { QkGLStandInCalled("QkGLFramebufferTableFill"); }
void QkGLFramebuffersSuspend() { QkGLStandInCalled("QkGLFramebuffersSuspend"); }
void QkGLFramebuffersResume() { QkGLStandInCalled("QkGLFramebuffersResume"); }
void QkGLFramebuffersRelease() { QkGLStandInCalled("QkGLFramebuffersRelease"); }
bool QkGLFramebufferIsBound() { return false; }

// Shadowed; without a framebuffer registry handles are the driver's names.
void QkGLBindFramebuffer(GLenum target, GLuint framebuffer) {
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->framebuffer, framebuffer)) return;
  qkapi::glBindFramebuffer(target, framebuffer);
}

void QkGLBindRenderbuffer(GLenum target, GLuint renderbuffer) {
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->renderbuffer, renderbuffer)) return;
  qkapi::glBindRenderbuffer(target, renderbuffer);
}
