// The EGL and GL functions of the API record that go straight to the
// library (the ones with bookkeeping are in gl_egl.cpp).
#include "host/devices/gl/gl_api.h"
#include "host/devices/gl/gl_call.h"

#define QVO_GL_FORWARD_FORWARD(name, result, parameters, arguments) \
  result name parameters { return QVO_GL_LIBRARY(name) arguments; }
#define QVO_GL_FORWARD_WRAPPED(name, result, parameters, arguments)
#define QVO_GL_ENTRY(name, offer, kind, result, parameters, arguments) \
  QVO_GL_FORWARD_##kind(name, result, parameters, arguments)
#include "host/devices/gl/gl_entries.inc"
#undef QVO_GL_ENTRY
#undef QVO_GL_FORWARD_FORWARD
#undef QVO_GL_FORWARD_WRAPPED
