#include "module/engine/gl/gl_extensions.h"

#include "module/engine/gl/gl_stand_ins.h"

void QkGLDetectExtensions() { QkGLStandInCalled("QkGLDetectExtensions"); }
bool QkGLHasExtension(int) { return false; }
bool QkGLFramebufferQueryRaisesError() { return false; }
