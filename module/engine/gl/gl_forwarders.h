// The standard EGL and OpenGL ES names for the rest of the module: each is
// a forwarder in the namespace qkgl (qkgl::glEnable) with the standard
// signature, passing its arguments unchanged to the layer's entry. Module
// code outside the layer calls GL only through these; the names are
// never global, so they cannot meet the system library's.
#pragma once

#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_types.h"

namespace qkgl {

#define QK_GL_FORWARDER(kind, result, name, entry, parameters, arguments) \
  inline result name parameters { return entry arguments; }
#include "module/engine/gl/gl_forwarders.inc"
#undef QK_GL_FORWARDER

// The number of forwarded names.
constexpr int kForwarderCount = 0
#define QK_GL_FORWARDER(kind, result, name, entry, parameters, arguments) +1
#include "module/engine/gl/gl_forwarders.inc"
#undef QK_GL_FORWARDER
    ;

}  // namespace qkgl
