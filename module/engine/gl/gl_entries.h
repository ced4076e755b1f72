// The GL layer's entries: one per forwarded name (gl_forwarders.inc), named
// with the layer prefix (glEnable -> QkGLEnable). Only these, and the rest
// of the layer, call the host's EGL and GL functions.
#pragma once

#include <cstddef>

#include "module/engine/gl/gl_types.h"

#define QK_GL_ENTRY_OWN(result, entry, parameters) result entry parameters;
#define QK_GL_ENTRY_PASS(result, entry, parameters) result entry parameters;
#define QK_GL_ENTRY_HOST(result, entry, parameters)
#define QK_GL_FORWARDER(kind, result, name, entry, parameters, arguments) \
  QK_GL_ENTRY_##kind(result, entry, parameters)
#include "module/engine/gl/gl_forwarders.inc"
#undef QK_GL_FORWARDER
#undef QK_GL_ENTRY_OWN
#undef QK_GL_ENTRY_PASS
#undef QK_GL_ENTRY_HOST

// A layer entry with no forwarded name: the current colour from bytes, as
// 16.16 fixed point through QkGLColor4x.
void QkGLColor4ub(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha);

// glTexImage2D for pixels the caller gives up: from the call on the layer
// owns `pixels` (`size` bytes, freed with `release`). With
// "CacheTextures", a buffer laid out as the level's kept copy becomes that
// copy, so that a large picture is not copied again; any other buffer is
// released once uploaded and copied as glTexImage2D's would be.
void QkGLTexImage2DHandOver(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                            GLint border, GLenum format, GLenum type, void* pixels, size_t size,
                            void (*release)(void*));

// The object registries' private creators: driver objects made without
// passing through the layer's own create entries.
GLuint QkGLHostCreateShader(GLenum type);
GLuint QkGLHostCreateProgram();
