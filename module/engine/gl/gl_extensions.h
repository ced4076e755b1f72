// GL extension detection: which of a fixed list of extensions the driver
// offers, and their entry points. (Stands in until detection is built:
// no extension is offered.)
#pragma once

#include <cstdint>

constexpr int QK_GL_EXT_OES_FRAMEBUFFER_OBJECT = 14;
constexpr int QK_GL_EXT_OES_GET_PROGRAM_BINARY = 21;

void QkGLDetectExtensions();
bool QkGLHasExtension(int index);
// The driver raises an error when asked for the framebuffer binding.
bool QkGLFramebufferQueryRaisesError();
