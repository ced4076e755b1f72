// The layer's error latch: one GL error held back for the next
// QkGLGetError. 1 (its first value) and 0 both mean nothing is latched.
#pragma once

#include "module/engine/gl/gl_types.h"

extern GLenum g_qkGLErrorLatch;

// When nothing is latched, asks the driver; an error equal to `expected`
// is swallowed, any other is latched.
void QkGLLatchError(GLenum expected);
// The layer's own error for a call it refuses, as the driver would raise
// it: latched when nothing is.
void QkGLRaiseError(GLenum error);
// When nothing is latched, latches the driver's error and returns it;
// otherwise returns 0 and keeps what is latched.
GLenum QkGLPollError();
