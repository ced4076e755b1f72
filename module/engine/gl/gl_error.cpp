/*
 * Keeps at most one GL error back for QkGLGetError: the latch, raise and poll calls store an error
 * only while none is held, and QkGLGetError hands a held error out once, resetting to 1, before it
 * asks the driver again.
 */
#include "module/engine/gl/gl_error.h"

#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/gl_entries.h"

GLenum g_qkGLErrorLatch = 1;

namespace {

bool latched() { return g_qkGLErrorLatch != 0 && g_qkGLErrorLatch != 1; }

}  // namespace

GLenum QkGLGetError() {
  if (latched()) {
    const GLenum error = g_qkGLErrorLatch;
    g_qkGLErrorLatch = 1;
    return error;
  }
  return qkapi::glGetError();
}

void QkGLLatchError(GLenum expected) {
  if (latched()) return;
  const GLenum error = qkapi::glGetError();
  g_qkGLErrorLatch = error == expected ? 1 : error;
}

void QkGLRaiseError(GLenum error) {
  if (!latched()) g_qkGLErrorLatch = error;
}

GLenum QkGLPollError() {
  if (latched()) return 0;
  g_qkGLErrorLatch = qkapi::glGetError();
  return g_qkGLErrorLatch;
}
