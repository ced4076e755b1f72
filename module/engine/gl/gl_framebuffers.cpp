#include "module/engine/gl/gl_framebuffers.h"

#include "module/engine/gl/gl_stand_ins.h"

void QkGLFramebuffersStart() { QkGLStandInCalled("QkGLFramebuffersStart"); }
void QkGLFramebufferTableFill() { QkGLStandInCalled("QkGLFramebufferTableFill"); }
void QkGLFramebuffersSuspend() { QkGLStandInCalled("QkGLFramebuffersSuspend"); }
void QkGLFramebuffersResume() { QkGLStandInCalled("QkGLFramebuffersResume"); }
void QkGLFramebuffersRelease() { QkGLStandInCalled("QkGLFramebuffersRelease"); }
bool QkGLFramebufferIsBound() { return false; }
