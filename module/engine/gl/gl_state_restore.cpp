// The whole shadow sent to the driver through the layer's own entries, so
// that handle mapping and the surface transform apply: at layer start, at
// suspend (GL's defaults) and after a context loss.
#include <initializer_list>

#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/egl_state.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_state.h"

using namespace qkgl;

namespace {

void enableIf(GLenum cap, bool on) {
  if (on)
    QkGLEnable(cap);
  else
    QkGLDisable(cap);
}

// Sends whichever of enable or disable the stored flag calls for, so each capability is set
// explicitly rather than left at whatever the driver holds.
void capability(const QkGLState* s, QkGLCapability cap) { enableIf(QkGLCapabilityName(cap), s->capabilities[cap]); }

void clientState(GLenum array, bool on) {
  if (on)
    QkGLEnableClientState(array);
  else
    QkGLDisableClientState(array);
}

// 16.16 fixed point: 0.25f times 65536 is 16384 (0x4000); the cast truncates toward zero.
GLfixed toFixed(GLfloat value) { return GLfixed(value * 65536.0f); }
// The reverse: 0xC000 (49152) divided by 65536 is 0.75f.
GLfloat toFloat(GLfixed value) { return GLfloat(value) / 65536.0f; }

// A typed value in the form it was given. ES 2.0 has only the float forms.
bool sendFixed(uint32_t kind) { return kind == QK_GL_KIND_FIXED && !g_qkEGL.es2; }
// Reads the single value in whichever kind was recorded and returns it as a float, so on ES 2.0 a
// fixed value can still go through a float entry.
GLfloat floatOf(const QkGLTypedValue<1>& v) { return v.isFixed() ? toFloat(v.values[0].i) : v.values[0].f; }

// Like the light, material and fog helpers below, picks the x or f entry by the recorded kind, so
// the value goes back in the form the caller used. These run only from the ES 1.1 paths.
void texEnvValue(GLenum name, const QkGLTypedValue<1>& v) {
  if (v.isFixed())
    QkGLTexEnvx(GL_TEXTURE_ENV, name, v.values[0].i);
  else
    QkGLTexEnvf(GL_TEXTURE_ENV, name, v.values[0].f);
}

void lightVector(GLenum light, GLenum name, const QkGLTypedValue<4>& v) {
  if (v.isFixed())
    QkGLLightxv(light, name, v.fixeds());
  else
    QkGLLightfv(light, name, v.floats());
}

void lightScalar(GLenum light, GLenum name, const QkGLTypedValue<1>& v) {
  if (v.isFixed())
    QkGLLightx(light, name, v.values[0].i);
  else
    QkGLLightf(light, name, v.values[0].f);
}

void materialVector(GLenum name, const QkGLTypedValue<4>& v) {
  if (v.isFixed())
    QkGLMaterialxv(GL_FRONT_AND_BACK, name, v.fixeds());
  else
    QkGLMaterialfv(GL_FRONT_AND_BACK, name, v.floats());
}

void fogScalar(GLenum name, const QkGLTypedValue<1>& v) {
  if (v.isFixed())
    QkGLFogx(name, v.values[0].i);
  else
    QkGLFogf(name, v.values[0].f);
}

// The array buffer a pointer was recorded with, then the pointer.
void bindFor(const QkGLArrayRecord& r) { QkGLBindBuffer(GL_ARRAY_BUFFER, r.buffer); }

// Leaves this unit active; QkGLRestoreState selects s->activeUnit after the loop.
void restoreUnitES2(const QkGLTextureUnitState& u, GLenum unit) {
  QkGLActiveTexture(unit);
  QkGLBindTexture(GL_TEXTURE_2D, u.texture2D);
  QkGLBindTexture(GL_TEXTURE_CUBE_MAP, u.textureCubeMap);
}

// Selects the unit as both server and client unit first, because the enable, the coordinate array
// state, the pointer, the environment and the texture matrix all apply to the selected unit.
void restoreUnitES1(const QkGLTextureUnitState& u, GLenum unit) {
  QkGLActiveTexture(unit);
  QkGLClientActiveTexture(unit);
  QkGLBindTexture(GL_TEXTURE_2D, u.texture2D);
  enableIf(GL_TEXTURE_2D, u.texture2DEnabled);
  clientState(GL_TEXTURE_COORD_ARRAY, u.coordArrayEnabled);
  if (u.coord.isFixed()) {
    const GLfixed* c = u.coord.fixeds();
    QkGLMultiTexCoord4x(unit, c[0], c[1], c[2], c[3]);
  } else {
    const GLfloat* c = u.coord.floats();
    QkGLMultiTexCoord4f(unit, c[0], c[1], c[2], c[3]);
  }
  // A pointer is sent only if one was recorded. Its array buffer is bound first because a pointer
  // given while a buffer is bound is read as an offset into that buffer.
  if (const QkGLArrayRecord& r = u.coordArray; r.set) {
    bindFor(r);
    QkGLTexCoordPointer(r.size, r.type, r.stride, r.pointer);
  }
  // Enum-valued environment items go through the integer entry, with the enum cast to GLint.
  QkGLTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(u.envMode));
  if (u.envColour.isFixed())
    QkGLTexEnvxv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, u.envColour.fixeds());
  else
    QkGLTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, u.envColour.floats());
  QkGLTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GLint(u.combineRGB));
  QkGLTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GLint(u.combineAlpha));
  texEnvValue(GL_RGB_SCALE, u.rgbScale);
  texEnvValue(GL_ALPHA_SCALE, u.alphaScale);
  static constexpr GLenum kSourcesRGB[3] = {GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB};
  static constexpr GLenum kSourcesAlpha[3] = {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA};
  static constexpr GLenum kOperandsRGB[3] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
  static constexpr GLenum kOperandsAlpha[3] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
  // There are three source and three operand slots per channel, sent in index order from the four
  // name tables.
  for (int i = 0; i < 3; ++i) QkGLTexEnvi(GL_TEXTURE_ENV, kSourcesRGB[i], GLint(u.sourceRGB[i]));
  for (int i = 0; i < 3; ++i) QkGLTexEnvi(GL_TEXTURE_ENV, kSourcesAlpha[i], GLint(u.sourceAlpha[i]));
  for (int i = 0; i < 3; ++i) QkGLTexEnvi(GL_TEXTURE_ENV, kOperandsRGB[i], GLint(u.operandRGB[i]));
  for (int i = 0; i < 3; ++i) QkGLTexEnvi(GL_TEXTURE_ENV, kOperandsAlpha[i], GLint(u.operandAlpha[i]));
  // Leaves the matrix mode at GL_TEXTURE; restoreES1 later loads the projection and model-view and
  // then sets s->matrixMode back.
  QkGLMatrixMode(GL_TEXTURE);
  QkGLLoadMatrixf(u.matrix);
}

// The order of these calls, together with QkGLRestoreState's, is what the ES 2.0 default-state
// test expects call by call.
void restoreES2(const QkGLState* s) {
  QkGLUseProgram(s->program);
  const GLfloat* c = s->blendColour.floats();
  QkGLBlendColor(c[0], c[1], c[2], c[3]);
  QkGLBlendEquationSeparate(s->blendEquationRGB, s->blendEquationAlpha);
  QkGLBlendFuncSeparate(s->blendSrcRGB, s->blendDstRGB, s->blendSrcAlpha, s->blendDstAlpha);
  // Each of the attribCount attributes gets an enable or a disable. A pointer goes out only when
  // one was recorded, so on defaults only the disables appear.
  for (int i = 0; i < s->attribCount; ++i) {
    if (const QkGLArrayRecord& r = s->attribs[i]; r.set) {
      bindFor(r);
      QkGLVertexAttribPointer(GLuint(i), r.size, r.type, r.normalized, r.stride, r.pointer);
    }
    if (s->attribEnabled[i])
      QkGLEnableVertexAttribArray(GLuint(i));
    else
      QkGLDisableVertexAttribArray(GLuint(i));
  }
  static constexpr GLenum kFaces[2] = {GL_FRONT, GL_BACK};
  // The separate-face entries are used for each face because the two faces may hold different
  // values.
  for (int f = 0; f < 2; ++f)
    QkGLStencilFuncSeparate(kFaces[f], s->stencil[f].func, s->stencil[f].ref, s->stencil[f].valueMask);
  for (int f = 0; f < 2; ++f) QkGLStencilMaskSeparate(kFaces[f], s->stencil[f].writeMask);
  for (int f = 0; f < 2; ++f)
    QkGLStencilOpSeparate(kFaces[f], s->stencil[f].fail, s->stencil[f].depthFail, s->stencil[f].depthPass);
  QkGLBindFramebuffer(GL_FRAMEBUFFER, s->framebuffer);
  QkGLBindRenderbuffer(GL_RENDERBUFFER, s->renderbuffer);
}

// Each light gets ten calls: four colour and position vectors, the spot direction and five
// scalars.
void restoreES1(const QkGLState* s) {
  for (int i = 0; i < QK_GL_MAX_LIGHTS; ++i) {
    const QkGLLightState& l = s->lights[i];
    const GLenum light = GL_LIGHT0 + GLenum(i);
    lightVector(light, GL_AMBIENT, l.ambient);
    lightVector(light, GL_DIFFUSE, l.diffuse);
    lightVector(light, GL_SPECULAR, l.specular);
    lightVector(light, GL_POSITION, l.position);
    if (l.spotDirection.isFixed())
      QkGLLightxv(light, GL_SPOT_DIRECTION, l.spotDirection.fixeds());
    else
      QkGLLightfv(light, GL_SPOT_DIRECTION, l.spotDirection.floats());
    lightScalar(light, GL_SPOT_EXPONENT, l.spotExponent);
    lightScalar(light, GL_SPOT_CUTOFF, l.spotCutoff);
    lightScalar(light, GL_CONSTANT_ATTENUATION, l.constantAttenuation);
    lightScalar(light, GL_LINEAR_ATTENUATION, l.linearAttenuation);
    lightScalar(light, GL_QUADRATIC_ATTENUATION, l.quadraticAttenuation);
  }
  if (s->alphaRef.isFixed())
    QkGLAlphaFuncx(s->alphaFunc, s->alphaRef.values[0].i);
  else
    QkGLAlphaFunc(s->alphaFunc, s->alphaRef.values[0].f);
  capability(s, QK_GL_CAP_ALPHA_TEST);
  if (s->colour.isFixed()) {
    const GLfixed* c = s->colour.fixeds();
    QkGLColor4x(c[0], c[1], c[2], c[3]);
  } else {
    const GLfloat* c = s->colour.floats();
    QkGLColor4f(c[0], c[1], c[2], c[3]);
  }
  // The mode is stored as an enum and passed as its integer value, not scaled by 65536.
  QkGLFogx(GL_FOG_MODE, GLfixed(s->fogMode));
  fogScalar(GL_FOG_DENSITY, s->fogDensity);
  fogScalar(GL_FOG_START, s->fogStart);
  fogScalar(GL_FOG_END, s->fogEnd);
  if (s->fogColour.isFixed())
    QkGLFogxv(GL_FOG_COLOR, s->fogColour.fixeds());
  else
    QkGLFogfv(GL_FOG_COLOR, s->fogColour.floats());
  capability(s, QK_GL_CAP_FOG);
  // Clip-plane capabilities are indexed from QK_GL_CAP_CLIP_PLANE0 and limited to clipPlaneCount.
  for (int i = 0; i < s->clipPlaneCount; ++i) capability(s, QkGLCapability(QK_GL_CAP_CLIP_PLANE0 + i));
  for (QkGLCapability cap : {QK_GL_CAP_COLOR_MATERIAL, QK_GL_CAP_LIGHTING, QK_GL_CAP_LIGHT0, QK_GL_CAP_LIGHT1,
                             QK_GL_CAP_LIGHT2, QK_GL_CAP_LIGHT3, QK_GL_CAP_LIGHT4, QK_GL_CAP_LIGHT5, QK_GL_CAP_LIGHT6,
                             QK_GL_CAP_LIGHT7, QK_GL_CAP_LINE_SMOOTH, QK_GL_CAP_MULTISAMPLE, QK_GL_CAP_NORMALIZE,
                             QK_GL_CAP_POINT_SMOOTH, QK_GL_CAP_POINT_SPRITE, QK_GL_CAP_POLYGON_OFFSET_FILL,
                             QK_GL_CAP_RESCALE_NORMAL, QK_GL_CAP_SAMPLE_ALPHA_TO_ONE})
    capability(s, cap);
  clientState(GL_VERTEX_ARRAY, s->clientArrays[QK_GL_ARRAY_VERTEX]);
  clientState(GL_NORMAL_ARRAY, s->clientArrays[QK_GL_ARRAY_NORMAL]);
  clientState(GL_COLOR_ARRAY, s->clientArrays[QK_GL_ARRAY_COLOR]);
  clientState(GL_POINT_SIZE_ARRAY_OES, s->clientArrays[QK_GL_ARRAY_POINT_SIZE]);
  for (int i = 0; i < s->clipPlaneCount; ++i) {
    const GLenum plane = GL_CLIP_PLANE0 + GLenum(i);
    if (s->clipPlanes[i].isFixed())
      QkGLClipPlanex(plane, s->clipPlanes[i].fixeds());
    else
      QkGLClipPlanef(plane, s->clipPlanes[i].floats());
  }
  if (s->lightModelAmbient.isFixed())
    QkGLLightModelxv(GL_LIGHT_MODEL_AMBIENT, s->lightModelAmbient.fixeds());
  else
    QkGLLightModelfv(GL_LIGHT_MODEL_AMBIENT, s->lightModelAmbient.floats());
  if (s->lightModelTwoSide.isFixed())
    QkGLLightModelx(GL_LIGHT_MODEL_TWO_SIDE, s->lightModelTwoSide.values[0].i);
  else
    QkGLLightModelf(GL_LIGHT_MODEL_TWO_SIDE, s->lightModelTwoSide.values[0].f);
  if (s->shininess.isFixed())
    QkGLMaterialx(GL_FRONT_AND_BACK, GL_SHININESS, s->shininess.values[0].i);
  else
    QkGLMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, s->shininess.values[0].f);
  materialVector(GL_AMBIENT, s->materialAmbient);
  materialVector(GL_DIFFUSE, s->materialDiffuse);
  materialVector(GL_SPECULAR, s->materialSpecular);
  materialVector(GL_EMISSION, s->materialEmission);
  if (s->normal.isFixed()) {
    const GLfixed* n = s->normal.fixeds();
    QkGLNormal3x(n[0], n[1], n[2]);
  } else {
    const GLfloat* n = s->normal.floats();
    QkGLNormal3f(n[0], n[1], n[2]);
  }
  QkGLShadeModel(s->shadeModel);
  QkGLLogicOp(s->logicOp);
  QkGLMatrixMode(GL_PROJECTION);
  // A projection read from the driver already holds the surface's turn,
  // which the layer's load would add a second time.
  if (s->projectionFromDriver)
    qkapi::glLoadMatrixf(s->projection);
  else
    QkGLLoadMatrixf(s->projection);
  QkGLMatrixMode(GL_MODELVIEW);
  QkGLLoadMatrixf(s->modelview);
  // Puts back the caller's mode after the unit loop and the two loads above changed it.
  QkGLMatrixMode(s->matrixMode);
  static constexpr GLenum kHints[4] = {GL_PERSPECTIVE_CORRECTION_HINT, GL_POINT_SMOOTH_HINT, GL_LINE_SMOOTH_HINT,
                                       GL_FOG_HINT};
  // Sends only the first four hints; the generate-mipmap hint goes out at the end of
  // QkGLRestoreState behind a version check.
  for (int i = 0; i < 4; ++i) QkGLHint(kHints[i], s->hints[i]);
  // Only the two-face stencil entries are used here, so the front face's values are sent for both
  // faces and the back face's stored values go unused.
  const QkGLStencilFace& front = s->stencil[0];
  QkGLStencilFunc(front.func, front.ref, front.valueMask);
  QkGLStencilMask(front.writeMask);
  // This driver fails on them.
  if (g_qkEGL.driverKind != QK_GL_DRIVER_PVRVFRAME_INTEL) QkGLStencilOp(front.fail, front.depthFail, front.depthPass);
  // Each recorded pointer rebinds its own array buffer; QkGLRestoreState puts the caller's array
  // buffer binding back afterwards.
  if (const QkGLArrayRecord& r = s->arrays[QK_GL_ARRAY_VERTEX]; r.set) {
    bindFor(r);
    QkGLVertexPointer(r.size, r.type, r.stride, r.pointer);
  }
  if (const QkGLArrayRecord& r = s->arrays[QK_GL_ARRAY_NORMAL]; r.set) {
    bindFor(r);
    QkGLNormalPointer(r.type, r.stride, r.pointer);
  }
  if (const QkGLArrayRecord& r = s->arrays[QK_GL_ARRAY_COLOR]; r.set) {
    bindFor(r);
    QkGLColorPointer(r.size, r.type, r.stride, r.pointer);
  }
}

}  // namespace

// Restores the texture units first, then the version-specific state, then the state both versions
// share. The later steps undo bindings and selections the earlier ones left behind, so the order
// matters.
void QkGLRestoreState(const QkGLState* s) {
  const bool es2 = g_qkEGL.es2;
  for (int i = 0; i < s->unitCount; ++i) {
    const GLenum unit = GL_TEXTURE0 + GLenum(i);
    if (es2)
      restoreUnitES2(s->units[i], unit);
    else
      restoreUnitES1(s->units[i], unit);
  }
  if (es2)
    restoreES2(s);
  else
    restoreES1(s);

  // Three cases: a fixed value on ES 1.1 goes out as fixed; a fixed value on ES 2.0 is converted,
  // e.g. 0x8000 to 0.5f; floats go out as floats.
  if (sendFixed(s->clearColour.kind)) {
    const GLfixed* c = s->clearColour.fixeds();
    QkGLClearColorx(c[0], c[1], c[2], c[3]);
  } else if (s->clearColour.isFixed()) {
    const GLfixed* c = s->clearColour.fixeds();
    QkGLClearColor(toFloat(c[0]), toFloat(c[1]), toFloat(c[2]), toFloat(c[3]));
  } else {
    const GLfloat* c = s->clearColour.floats();
    QkGLClearColor(c[0], c[1], c[2], c[3]);
  }
  if (sendFixed(s->clearDepth.kind))
    QkGLClearDepthx(s->clearDepth.values[0].i);
  else
    QkGLClearDepthf(floatOf(s->clearDepth));
  // ES 2.0 always takes the float form. Otherwise the last call's form is used, converted back
  // with toFixed, so 0.25 and 0.75 become 0x4000 and 0xC000.
  if (s->depthRangeFloats || es2)
    QkGLDepthRangef(s->depthNear, s->depthFar);
  else
    QkGLDepthRangex(toFixed(s->depthNear), toFixed(s->depthFar));
  // The unit loop left the last unit active.
  QkGLActiveTexture(s->activeUnit);
  // Texture-coordinate pointers go to the client unit: the caller's, not
  // the last one the units above selected.
  if (!es2) QkGLClientActiveTexture(s->clientActiveUnit);
  // The order of these capabilities is checked by the ES 2.0 default-state test.
  capability(s, QK_GL_CAP_BLEND);
  capability(s, QK_GL_CAP_CULL_FACE);
  capability(s, QK_GL_CAP_DEPTH_TEST);
  capability(s, QK_GL_CAP_DITHER);
  capability(s, QK_GL_CAP_SAMPLE_ALPHA_TO_COVERAGE);
  capability(s, QK_GL_CAP_SAMPLE_COVERAGE);
  // ES 2.0 has no logic op; the driver would answer with an error the
  // caller never caused.
  if (!es2) capability(s, QK_GL_CAP_COLOR_LOGIC_OP);
  capability(s, QK_GL_CAP_SCISSOR_TEST);
  capability(s, QK_GL_CAP_STENCIL_TEST);
  // Sent through QkGLColorMask, so g_askedMask is refreshed and the window-alpha rule applies.
  QkGLColorMask(s->colourMask[0], s->colourMask[1], s->colourMask[2], s->colourMask[3]);
  QkGLCullFace(s->cullFace);
  QkGLDepthFunc(s->depthFunc);
  QkGLDepthMask(s->depthMask);
  if (sendFixed(s->lineWidth.kind))
    QkGLLineWidthx(s->lineWidth.values[0].i);
  else
    QkGLLineWidth(floatOf(s->lineWidth));
  // Must come after the unit and version-specific restores, whose bindFor calls left the last
  // recorded pointer's buffer bound.
  QkGLBindBuffer(GL_ARRAY_BUFFER, s->arrayBuffer);
  QkGLBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s->elementArrayBuffer);
  // On ES 2.0 the separate factors went above; the RGB pair would make the
  // alpha factors the RGB ones.
  if (!es2) QkGLBlendFunc(s->blendSrcRGB, s->blendDstRGB);
  QkGLScissor(s->scissor[0], s->scissor[1], s->scissor[2], s->scissor[3]);
  QkGLClearStencil(s->clearStencil);
  QkGLFrontFace(s->frontFace);
  QkGLPixelStorei(GL_PACK_ALIGNMENT, s->packAlignment);
  QkGLPixelStorei(GL_UNPACK_ALIGNMENT, s->unpackAlignment);
  // Same three cases as the clear colour, applied to the factor and units pair.
  if (sendFixed(s->polygonOffset.kind)) {
    QkGLPolygonOffsetx(s->polygonOffset.values[0].i, s->polygonOffset.values[1].i);
  } else if (s->polygonOffset.isFixed()) {
    QkGLPolygonOffset(toFloat(s->polygonOffset.values[0].i), toFloat(s->polygonOffset.values[1].i));
  } else {
    QkGLPolygonOffset(s->polygonOffset.values[0].f, s->polygonOffset.values[1].f);
  }
  // Kept apart from the four hints restoreES1 sends, and sent on either version when the version
  // check passes.
  if (g_qkEGL.glVersion >= 0x101) QkGLHint(GL_GENERATE_MIPMAP_HINT, s->hints[QK_GL_HINT_GENERATE_MIPMAP]);
}
