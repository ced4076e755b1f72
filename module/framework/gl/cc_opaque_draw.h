// Opaque sources drawn without blending. Under the "over" blends a source
// fragment of alpha 1 keeps nothing of the pixel below it, so such a draw
// gives the same bits with (GL_ONE, GL_ZERO), which the state cache turns
// into blending off: the rasteriser then neither reads nor mixes the
// pixels below, the larger part of a fill-bound frame.
#pragma once

#include "module/framework/gl/cc_blend_func.h"

namespace scene2d {

class CCGLProgram;

// Whether opaque sources are drawn unblended and wholly transparent ones
// left out (on; the tests and the benchmarks draw frames with it off to
// compare).
bool& ccOpaqueDrawing();

// Whether `blend` is one of the "over" blends, (GL_ONE,
// GL_ONE_MINUS_SRC_ALPHA) or (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
bool ccIsOverBlend(const ccBlendFunc& blend);

// Whether the blend writes an opaque source over whatever lies below
// unchanged: (GL_ONE, GL_ZERO) or an "over" blend.
bool ccBlendReplaces(const ccBlendFunc& blend);

// The blend function a draw uses: (GL_ONE, GL_ZERO) in place of an "over"
// blend, (GL_ONE, GL_ONE_MINUS_SRC_ALPHA) or (GL_SRC_ALPHA,
// GL_ONE_MINUS_SRC_ALPHA), when every fragment of the source has alpha 1;
// else `blend` as it is.
ccBlendFunc ccBlendForSource(const ccBlendFunc& blend, bool opaqueSource);

// Whether a draw can be left out: under (GL_SRC_ALPHA,
// GL_ONE_MINUS_SRC_ALPHA) a source whose every fragment has alpha 0 adds
// nothing and keeps all of the pixel below it. Never while
// ccOpaqueDrawing() is off.
bool ccDrawLeavesPixels(const ccBlendFunc& blend, bool transparentSource);

// Whether a program is the built-in one of that name, whose fragments
// carry the alpha of their texture and vertex colour and nothing else.
bool ccIsBuiltinProgram(const CCGLProgram* program, const char* name);

}  // namespace scene2d
