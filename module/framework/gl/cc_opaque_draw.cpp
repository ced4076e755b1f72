/*
 * Decides from a blend pair and the source's alpha which blend a draw uses, and whether the draw
 * can be skipped. Both decisions depend on one switch.
 */
#include "module/framework/gl/cc_opaque_draw.h"

#include "module/framework/gl/cc_gl_enums.h"
#include "module/framework/gl/cc_shader_cache.h"

namespace scene2d {

bool& ccOpaqueDrawing() {
  // A function-local static returned by reference, so callers switch it by assignment.
  static bool on = true;
  return on;
}

bool ccIsOverBlend(const ccBlendFunc& blend) {
  return blend.dst == GL_ONE_MINUS_SRC_ALPHA && (blend.src == GL_ONE || blend.src == GL_SRC_ALPHA);
}

bool ccBlendReplaces(const ccBlendFunc& blend) {
  return (blend.src == GL_ONE && blend.dst == GL_ZERO) || ccIsOverBlend(blend);
}

ccBlendFunc ccBlendForSource(const ccBlendFunc& blend, bool opaqueSource) {
  if (ccIsOverBlend(blend) && opaqueSource && ccOpaqueDrawing()) return ccBlendFunc{GL_ONE, GL_ZERO};
  return blend;
}

bool ccDrawLeavesPixels(const ccBlendFunc& blend, bool transparentSource) {
  return transparentSource && blend.src == GL_SRC_ALPHA && blend.dst == GL_ONE_MINUS_SRC_ALPHA && ccOpaqueDrawing();
}

bool ccIsBuiltinProgram(const CCGLProgram* program, const char* name) {
  return program && program == CCShaderCache::shared()->findProgram(name);
}

}  // namespace scene2d
