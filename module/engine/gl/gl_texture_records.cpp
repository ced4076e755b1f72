#include "module/engine/gl/gl_texture_records.h"

#include "module/engine/gl/gl_stand_ins.h"

void QkGLTexturesStart() { QkGLStandInCalled("QkGLTexturesStart"); }
void QkGLTexturesSuspend() { QkGLStandInCalled("QkGLTexturesSuspend"); }
void QkGLTexturesResume() { QkGLStandInCalled("QkGLTexturesResume"); }
void QkGLTexturesRelease() { QkGLStandInCalled("QkGLTexturesRelease"); }
void QkGLBuffersStart() { QkGLStandInCalled("QkGLBuffersStart"); }
void QkGLBuffersSuspend() { QkGLStandInCalled("QkGLBuffersSuspend"); }
void QkGLBuffersResume() { QkGLStandInCalled("QkGLBuffersResume"); }
void QkGLBuffersRelease() { QkGLStandInCalled("QkGLBuffersRelease"); }
