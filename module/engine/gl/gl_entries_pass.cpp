// The entries that call the host's function unchanged, made from the list;
// the entries with behaviour of their own are written where it lives.
#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/gl_entries.h"

#define QK_GL_ENTRY_OWN(result, name, entry, parameters, arguments)
#define QK_GL_ENTRY_HOST(result, name, entry, parameters, arguments)
#define QK_GL_ENTRY_PASS(result, name, entry, parameters, arguments) \
  result entry parameters { return qkapi::name arguments; }
#define QK_GL_FORWARDER(kind, result, name, entry, parameters, arguments) \
  QK_GL_ENTRY_##kind(result, name, entry, parameters, arguments)
#include "module/engine/gl/gl_forwarders.inc"
#undef QK_GL_FORWARDER
#undef QK_GL_ENTRY_OWN
#undef QK_GL_ENTRY_PASS
#undef QK_GL_ENTRY_HOST

GLuint QkGLHostCreateShader(GLenum type) { return qkapi::glCreateShader(type); }
GLuint QkGLHostCreateProgram() { return qkapi::glCreateProgram(); }
