// The shadowed setters of the pipeline both GL versions share: units,
// blending, stencil, depth, faces, the colour mask, clear values, line
// width, polygon offset, hints and pixel storage.
#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_framebuffers.h"
#include "module/engine/gl/gl_startup_flags.h"
#include "module/engine/gl/gl_state.h"
#include "module/engine/gl/gl_texture_records.h"

using namespace qkgl;

namespace {

// The colour mask the caller asked for, kept whether or not the state is
// shadowed, for the framebuffer switches.
GLboolean g_askedMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};

// Sends g_askedMask, not the shadow, so it works with shadowing off too. With the alpha flag set
// and no framebuffer bound, only the fourth value is forced: asked {GL_TRUE, GL_FALSE, GL_TRUE,
// GL_TRUE} goes out as {GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE}.
void sendColourMask() {
  // Alpha writes to the window are masked off: its alpha must stay opaque.
  const bool hideAlpha = (g_qkGLStartupFlags & QK_GL_ALPHA_IN_FRAMEBUFFER) && !QkGLFramebufferIsBound();
  qkapi::glColorMask(g_askedMask[0], g_askedMask[1], g_askedMask[2], hideAlpha ? GL_FALSE : g_askedMask[3]);
}

// Units from GL_TEXTURE0 up to, but not including, GL_TEXTURE0 + QK_GL_MAX_UNITS are shadowed. Any
// other value skips the shadow and goes to the driver, which reports its own error for a bad unit.
bool validUnit(GLenum unit) { return unit >= GL_TEXTURE0 && unit < GL_TEXTURE0 + QK_GL_MAX_UNITS; }

// The stencil faces a face name stands for, as [first, end); empty for a
// name the driver refuses.
struct Faces {
  // Indexes into QkGLState::stencil, where 0 is the front face and 1 the back face; end is
  // exclusive.
  int first, end;
};
// GL_FRONT_AND_BACK yields {0, 2}, so both faces are compared and stored. The {0, 0} default makes
// stencilChanged pass the call through unchanged, so the driver raises its own error.
Faces stencilFaces(GLenum face) {
  switch (face) {
    case GL_FRONT: return {0, 1};
    case GL_BACK: return {1, 2};
    case GL_FRONT_AND_BACK: return {0, 2};
    default: return {0, 0};
  }
}

// The shadow rule over a range of stencil faces; true when the driver is
// to be called.
template <typename Store>
bool stencilChanged(Faces faces, Store store) {
  QkGLState* s = QkGLShadow();
  // With no shadow, or with the empty range from an unknown face, nothing is stored and the call
  // always goes through.
  if (!s || faces.first == faces.end) return true;
  bool changed = false;
  // Uses or-assignment rather than an early exit, so every face in the range is stored. With front
  // at GL_EQUAL and back at GL_LESS, glStencilFunc(GL_LESS, ...) changes only the front, yet both
  // faces end up GL_LESS and the driver is called once.
  for (int f = faces.first; f < faces.end; ++f) changed |= store(s->stencil[f]);
  return changed;
}

// The lambda copies the arguments. The bitwise or makes all three fields store even after the
// first reports a change, which a logical or would short-circuit.
auto storeFunc(GLenum func, GLint ref, GLuint mask) {
  return [=](QkGLStencilFace& f) {
    return QkGLShadowStore(f.func, func) | QkGLShadowStore(f.ref, ref) | QkGLShadowStore(f.valueMask, mask);
  };
}
auto storeMask(GLuint mask) {
  return [=](QkGLStencilFace& f) { return QkGLShadowStore(f.writeMask, mask); };
}
auto storeOp(GLenum fail, GLenum depthFail, GLenum depthPass) {
  return [=](QkGLStencilFace& f) {
    return QkGLShadowStore(f.fail, fail) | QkGLShadowStore(f.depthFail, depthFail) |
           QkGLShadowStore(f.depthPass, depthPass);
  };
}

int hintIndex(GLenum target) {
  switch (target) {
    case GL_PERSPECTIVE_CORRECTION_HINT: return QK_GL_HINT_PERSPECTIVE_CORRECTION;
    case GL_POINT_SMOOTH_HINT: return QK_GL_HINT_POINT_SMOOTH;
    case GL_LINE_SMOOTH_HINT: return QK_GL_HINT_LINE_SMOOTH;
    case GL_FOG_HINT: return QK_GL_HINT_FOG;
    case GL_GENERATE_MIPMAP_HINT: return QK_GL_HINT_GENERATE_MIPMAP;
    default: return -1;
  }
}

}  // namespace

// The note runs before the shadow test, so it sees every call, including ones the shadow skips and
// units outside the shadowed range.
void QkGLActiveTexture(GLenum texture) {
  QkGLNoteActiveTexture(texture);
  // Returns early only when a shadow exists, the unit is in range and the stored unit already
  // equals it; every other case reaches the driver.
  if (QkGLState* s = QkGLShadow(); s && validUnit(texture) && !QkGLShadowStore(s->activeUnit, texture)) return;
  qkapi::glActiveTexture(texture);
}

void QkGLClientActiveTexture(GLenum texture) {
  if (QkGLState* s = QkGLShadow(); s && validUnit(texture) && !QkGLShadowStore(s->clientActiveUnit, texture)) return;
  qkapi::glClientActiveTexture(texture);
}

void QkGLBlendColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  const GLfloat c[4] = {red, green, blue, alpha};
  // The four values are stored as one float-kind typed value compared as floats. So 0 and -0 count
  // as equal, while a NaN never matches and is always sent.
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->blendColour, QkGLFloats<4>(c))) return;
  qkapi::glBlendColor(red, green, blue, alpha);
}

void QkGLBlendEquationSeparate(GLenum modeRGB, GLenum modeAlpha) {
  // Both stores run because of the bitwise or; the driver is skipped only when neither mode
  // changed.
  if (QkGLState* s = QkGLShadow();
      s && !(QkGLShadowStore(s->blendEquationRGB, modeRGB) | QkGLShadowStore(s->blendEquationAlpha, modeAlpha)))
    return;
  qkapi::glBlendEquationSeparate(modeRGB, modeAlpha);
}

void QkGLBlendFunc(GLenum sfactor, GLenum dfactor) {
  // The single pair is stored into both the RGB and the alpha slots. A later QkGLBlendFuncSeparate
  // with the same four factors is then skipped, while one with different alpha factors is sent.
  if (QkGLState* s = QkGLShadow();
      s && !(QkGLShadowStore(s->blendSrcRGB, sfactor) | QkGLShadowStore(s->blendDstRGB, dfactor) |
             QkGLShadowStore(s->blendSrcAlpha, sfactor) | QkGLShadowStore(s->blendDstAlpha, dfactor)))
    return;
  qkapi::glBlendFunc(sfactor, dfactor);
}

void QkGLBlendFuncSeparate(GLenum srcRGB, GLenum dstRGB, GLenum srcAlpha, GLenum dstAlpha) {
  if (QkGLState* s = QkGLShadow();
      s && !(QkGLShadowStore(s->blendSrcRGB, srcRGB) | QkGLShadowStore(s->blendDstRGB, dstRGB) |
             QkGLShadowStore(s->blendSrcAlpha, srcAlpha) | QkGLShadowStore(s->blendDstAlpha, dstAlpha)))
    return;
  qkapi::glBlendFuncSeparate(srcRGB, dstRGB, srcAlpha, dstAlpha);
}

void QkGLStencilFunc(GLenum func, GLint ref, GLuint mask) {
  if (stencilChanged(stencilFaces(GL_FRONT_AND_BACK), storeFunc(func, ref, mask)))
    qkapi::glStencilFunc(func, ref, mask);
}

void QkGLStencilFuncSeparate(GLenum face, GLenum func, GLint ref, GLuint mask) {
  if (stencilChanged(stencilFaces(face), storeFunc(func, ref, mask)))
    qkapi::glStencilFuncSeparate(face, func, ref, mask);
}

void QkGLStencilMask(GLuint mask) {
  if (stencilChanged(stencilFaces(GL_FRONT_AND_BACK), storeMask(mask))) qkapi::glStencilMask(mask);
}

void QkGLStencilMaskSeparate(GLenum face, GLuint mask) {
  if (stencilChanged(stencilFaces(face), storeMask(mask))) qkapi::glStencilMaskSeparate(face, mask);
}

void QkGLStencilOp(GLenum fail, GLenum zfail, GLenum zpass) {
  if (stencilChanged(stencilFaces(GL_FRONT_AND_BACK), storeOp(fail, zfail, zpass)))
    qkapi::glStencilOp(fail, zfail, zpass);
}

void QkGLStencilOpSeparate(GLenum face, GLenum sfail, GLenum dpfail, GLenum dppass) {
  if (stencilChanged(stencilFaces(face), storeOp(sfail, dpfail, dppass)))
    qkapi::glStencilOpSeparate(face, sfail, dpfail, dppass);
}

void QkGLDepthFunc(GLenum func) {
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->depthFunc, func)) return;
  qkapi::glDepthFunc(func);
}

void QkGLDepthMask(GLboolean flag) {
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->depthMask, flag)) return;
  qkapi::glDepthMask(flag);
}

// The form flag decides whether QkGLRestoreState later sends glDepthRangef or glDepthRangex, so it
// always follows the latest call.
void QkGLDepthRangef(GLfloat n, GLfloat f) {
  if (QkGLState* s = QkGLShadow()) {
    s->depthRangeFloats = true;  // even when the call goes no further
    if (!(QkGLShadowStore(s->depthNear, n) | QkGLShadowStore(s->depthFar, f))) return;
  }
  qkapi::glDepthRangef(n, f);
}

void QkGLDepthRangex(GLfixed n, GLfixed f) {
  if (QkGLState* s = QkGLShadow()) {
    s->depthRangeFloats = false;
    // Stored as plain floats divided by 65536, so the two forms compare equal. For example, 0x4000
    // and 0xC000 become 0.25 and 0.75, and after glDepthRangef(0.25f, 0.75f) this call is skipped.
    if (!(QkGLShadowStore(s->depthNear, GLfloat(n) / 65536.0f) | QkGLShadowStore(s->depthFar, GLfloat(f) / 65536.0f)))
      return;
  }
  qkapi::glDepthRangex(n, f);
}

void QkGLCullFace(GLenum mode) {
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->cullFace, mode)) return;
  qkapi::glCullFace(mode);
}

void QkGLFrontFace(GLenum mode) {
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->frontFace, mode)) return;
  qkapi::glFrontFace(mode);
}

// g_askedMask is written before the shadow test, whether or not a shadow exists. The shadow keeps
// the asked-for alpha rather than the one sent, so a repeat of the same mask is skipped even when
// alpha was hidden.
void QkGLColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
  const GLboolean mask[4] = {red, green, blue, alpha};
  for (int i = 0; i < 4; ++i) g_askedMask[i] = mask[i];
  if (QkGLState* s = QkGLShadow()) {
    bool changed = false;
    for (int i = 0; i < 4; ++i) changed |= QkGLShadowStore(s->colourMask[i], mask[i]);
    if (!changed) return;
  }
  sendColourMask();
}

// Bypasses the shadow: a framebuffer switch can change whether alpha is hidden while the asked
// mask stays the same, and the shadow would otherwise drop the call.
void QkGLReapplyColorMask() { sendColourMask(); }

void QkGLClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  const GLfloat c[4] = {red, green, blue, alpha};
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->clearColour, QkGLFloats<4>(c))) return;
  qkapi::glClearColor(red, green, blue, alpha);
}

void QkGLClearColorx(GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha) {
  const GLfixed c[4] = {red, green, blue, alpha};
  // A fixed-kind value never equals a float-kind one. So switching from glClearColor to
  // glClearColorx always reaches the driver, even for the same colour given as 1.0f and 0x10000.
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->clearColour, QkGLFixeds<4>(c))) return;
  qkapi::glClearColorx(red, green, blue, alpha);
}

void QkGLClearDepthf(GLfloat d) {
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->clearDepth, QkGLFloat(d))) return;
  qkapi::glClearDepthf(d);
}

void QkGLClearDepthx(GLfixed depth) {
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->clearDepth, QkGLFixed(depth))) return;
  qkapi::glClearDepthx(depth);
}

void QkGLClearStencil(GLint stencil) {
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->clearStencil, stencil)) return;
  qkapi::glClearStencil(stencil);
}

void QkGLLineWidth(GLfloat width) {
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->lineWidth, QkGLFloat(width))) return;
  qkapi::glLineWidth(width);
}

void QkGLLineWidthx(GLfixed width) {
  // Same kind rule as the clear colour: a width first given as a float and then as fixed point is
  // sent both times.
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->lineWidth, QkGLFixed(width))) return;
  qkapi::glLineWidthx(width);
}

void QkGLPolygonOffset(GLfloat factor, GLfloat units) {
  const GLfloat v[2] = {factor, units};
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->polygonOffset, QkGLFloats<2>(v))) return;
  qkapi::glPolygonOffset(factor, units);
}

void QkGLPolygonOffsetx(GLfixed factor, GLfixed units) {
  const GLfixed v[2] = {factor, units};
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->polygonOffset, QkGLFixeds<2>(v))) return;
  qkapi::glPolygonOffsetx(factor, units);
}

void QkGLHint(GLenum target, GLenum mode) {
  if (QkGLState* s = QkGLShadow()) {
    // Targets without a shadow slot get -1 and are forwarded on every call.
    const int index = hintIndex(target);
    if (index >= 0 && !QkGLShadowStore(s->hints[index], mode)) return;
  }
  qkapi::glHint(target, mode);
}

void QkGLPixelStorei(GLenum pname, GLint param) {
  // Every unpack alignment is noted, including calls the shadow then skips.
  if (pname == GL_UNPACK_ALIGNMENT) QkGLNoteUnpackAlignment(param);
  if (QkGLState* s = QkGLShadow()) {
    // Only the two alignments are shadowed; any other name leaves item null and is forwarded each
    // time.
    GLint* item = pname == GL_PACK_ALIGNMENT     ? &s->packAlignment
                  : pname == GL_UNPACK_ALIGNMENT ? &s->unpackAlignment
                                                 : nullptr;
    if (item && !QkGLShadowStore(*item, param)) return;
  }
  qkapi::glPixelStorei(pname, param);
}

void QkGLShadeModel(GLenum mode) {
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->shadeModel, mode)) return;
  qkapi::glShadeModel(mode);
}

void QkGLLogicOp(GLenum opcode) {
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->logicOp, opcode)) return;
  qkapi::glLogicOp(opcode);
}
