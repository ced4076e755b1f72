/*
 * Keeps a heap-allocated shadow of the driver's fixed-function and ES 2.0 state, filled with GL's
 * initial values and sent to the driver at start and resume. QkGLStateStart builds the defaults
 * and sends them all, then keeps the copy as g_qkGLState only when CACHE_STATE is set, freeing it
 * otherwise. QkGLStateSendAll runs QkGLRestoreState with shadowing switched off. QkGLStateReadBack
 * refreshes the matrices from non-ES2 drivers, and the Forget functions clear bindings that name
 * deleted textures, buffers or the program.
 */
#include "module/engine/gl/gl_state.h"

#include <algorithm>
#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/egl_state.h"
#include "module/engine/gl/gl_alloc.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/gl/gl_surface_transform.h"

using namespace qkgl;

QkGLState* g_qkGLState = nullptr;
// Set from CACHE_STATE at start, turned off by QkGLStateSendAll for the length of its restore, and
// switchable through QkGLStateSetShadowing.
bool g_qkGLShadowing = true;

namespace {

// Copied into the modelview, the projection and every unit's texture matrix.
constexpr GLfloat kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Returns 0 if the driver leaves the value unwritten; the clamps below then lift it or keep it in
// range.
GLint driverInt(GLenum name) {
  GLint value = 0;
  qkapi::glGetIntegerv(name, &value);
  return value;
}

QkGLTypedValue<4> floats4(GLfloat a, GLfloat b, GLfloat c, GLfloat d) {
  const GLfloat v[4] = {a, b, c, d};
  return QkGLFloats<4>(v);
}

// Per unit: texture coordinate (0,0,0,1) and GL_MODULATE. The combine sources are texture,
// previous and constant, with colour operands for the first two RGB sources and alpha for the
// third.
void setUnitDefaults(QkGLTextureUnitState& u) {
  u.coord = floats4(0, 0, 0, 1);
  u.envMode = GL_MODULATE;
  u.envColour = floats4(0, 0, 0, 0);
  u.combineRGB = u.combineAlpha = GL_MODULATE;
  u.rgbScale = u.alphaScale = QkGLFloat(1);
  const GLenum sources[3] = {GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT};
  const GLenum operandsRGB[3] = {GL_SRC_COLOR, GL_SRC_COLOR, GL_SRC_ALPHA};
  for (int i = 0; i < 3; ++i) {
    u.sourceRGB[i] = u.sourceAlpha[i] = sources[i];
    u.operandRGB[i] = operandsRGB[i];
    u.operandAlpha[i] = GL_SRC_ALPHA;
  }
  std::memcpy(u.matrix, kIdentity, sizeof kIdentity);
}

// Only the first light starts with white diffuse and specular; the others start black. Every light
// points down -Z with a cutoff of 180, GL's value for no spot.
void setLightDefaults(QkGLLightState& light, bool first) {
  light.ambient = floats4(0, 0, 0, 1);
  light.diffuse = light.specular = first ? floats4(1, 1, 1, 1) : floats4(0, 0, 0, 1);
  light.position = floats4(0, 0, 1, 0);
  const GLfloat down[3] = {0, 0, -1};
  light.spotDirection = QkGLFloats<3>(down);
  light.spotExponent = QkGLFloat(0);
  light.spotCutoff = QkGLFloat(180);
  light.constantAttenuation = QkGLFloat(1);
  light.linearAttenuation = QkGLFloat(0);
  light.quadraticAttenuation = QkGLFloat(0);
}

}  // namespace

// The switch and the name table below expand the same QK_GL_CAPABILITIES list, so
// QkGLCapabilityName(QkGLCapabilityIndex(cap)) gives back any listed cap; an unlisted cap gives
// -1.
int QkGLCapabilityIndex(GLenum cap) {
  switch (cap) {
#define QK_GL_CAP_CASE(name, value) \
  case value: return QK_GL_CAP_##name;
    QK_GL_CAPABILITIES(QK_GL_CAP_CASE)
#undef QK_GL_CAP_CASE
    default: return -1;
  }
}

GLenum QkGLCapabilityName(int index) {
  static constexpr GLenum kNames[] = {
#define QK_GL_CAP_NAME(name, value) value,
      QK_GL_CAPABILITIES(QK_GL_CAP_NAME)
#undef QK_GL_CAP_NAME
  };
  // Any index out of range, -1 included, gives 0.
  return index >= 0 && index < QK_GL_CAP_COUNT ? kNames[index] : 0;
}

void QkGLStateSetDefaults(QkGLState* s) {
  // Zeroing first leaves every field not set below at 0: the bindings, every capability except
  // dither and multisample, the scissor origin, and projectionFromDriver.
  std::memset(s, 0, sizeof *s);
  const QkEGLState& egl = g_qkEGL;
  // At least one unit even when the driver reports 0, and never more than the arrays hold. ES 2.0
  // asks for combined image units, ES 1.x for texture units.
  s->unitCount = std::clamp(driverInt(egl.es2 ? GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS : GL_MAX_TEXTURE_UNITS), 1,
                            QK_GL_MAX_UNITS);
  // Clip planes count only for non-ES2 contexts with glVersion above 0x100; otherwise the count is
  // 0.
  s->clipPlaneCount =
      egl.glVersion > 0x100 && !egl.es2 ? std::clamp(driverInt(GL_MAX_CLIP_PLANES), 0, QK_GL_MAX_CLIP_PLANES) : 0;
  s->attribCount = egl.es2 ? std::clamp(driverInt(GL_MAX_VERTEX_ATTRIBS), 0, QK_GL_MAX_ATTRIBS) : 0;
  // Every unit and light gets defaults, not just the driver's count of them, so entries past that
  // count are defined too.
  for (QkGLTextureUnitState& u : s->units) setUnitDefaults(u);
  for (int i = 0; i < QK_GL_MAX_LIGHTS; ++i) setLightDefaults(s->lights[i], i == 0);

  s->alphaFunc = GL_ALWAYS;
  s->alphaRef = QkGLFloat(0);
  s->clearColour = floats4(0, 0, 0, 0);
  s->clearDepth = QkGLFloat(1);
  s->colour = floats4(1, 1, 1, 1);
  const GLfloat up[3] = {0, 0, 1};
  s->normal = QkGLFloats<3>(up);
  s->depthNear = 0;
  s->depthFar = 1;
  s->depthRangeFloats = true;

  s->fogMode = GL_EXP;
  s->fogDensity = QkGLFloat(1);
  s->fogStart = QkGLFloat(0);
  s->fogEnd = QkGLFloat(1);
  s->fogColour = floats4(0, 0, 0, 0);
  for (QkGLTypedValue<4>& plane : s->clipPlanes) plane = floats4(0, 0, 0, 0);

  s->capabilities[QK_GL_CAP_DITHER] = true;
  s->capabilities[QK_GL_CAP_MULTISAMPLE] = true;

  s->lightModelAmbient = floats4(0.2f, 0.2f, 0.2f, 1);
  s->lightModelTwoSide = QkGLFloat(0);
  s->shininess = QkGLFloat(0);
  s->materialAmbient = floats4(0.2f, 0.2f, 0.2f, 1);
  s->materialDiffuse = floats4(0.8f, 0.8f, 0.8f, 1);
  s->materialSpecular = floats4(0, 0, 0, 1);
  s->materialEmission = floats4(0, 0, 0, 1);

  for (GLboolean& on : s->colourMask) on = GL_TRUE;
  s->depthFunc = GL_LESS;
  s->depthMask = GL_TRUE;
  s->cullFace = GL_BACK;
  s->frontFace = GL_CCW;
  s->shadeModel = GL_SMOOTH;
  s->logicOp = GL_COPY;

  std::memcpy(s->modelview, kIdentity, sizeof kIdentity);
  std::memcpy(s->projection, kIdentity, sizeof kIdentity);
  s->matrixMode = GL_MODELVIEW;

  for (GLenum& hint : s->hints) hint = GL_DONT_CARE;

  // Both stencil faces: function ALWAYS, reference 0, masks of all ones, and KEEP for all three
  // operations.
  for (QkGLStencilFace& face : s->stencil) face = {GL_ALWAYS, 0, ~0u, ~0u, GL_KEEP, GL_KEEP, GL_KEEP};

  s->blendEquationRGB = s->blendEquationAlpha = GL_FUNC_ADD;
  s->blendSrcRGB = s->blendSrcAlpha = GL_ONE;
  s->blendDstRGB = s->blendDstAlpha = GL_ZERO;
  s->blendColour = floats4(0, 0, 0, 0);

  s->lineWidth = QkGLFloat(1);
  const GLfloat noOffset[2] = {0, 0};
  s->polygonOffset = QkGLFloats<2>(noOffset);

  s->packAlignment = s->unpackAlignment = 4;
  s->activeUnit = s->clientActiveUnit = GL_TEXTURE0;

  // The scissor covers the layer's reported width and height from the origin 0,0.
  s->scissor[2] = QkGLGetInt(QK_GL_WIDTH);
  s->scissor[3] = QkGLGetInt(QK_GL_HEIGHT);
}

void QkGLStateStart() {
  QkGLStateDelete();
  g_qkGLShadowing = QkGLSettingGet(QK_GL_CACHE_STATE) != 0;
  auto* state = static_cast<QkGLState*>(QkGLAlloc(sizeof(QkGLState)));
  if (!state) return;  // no shadow: every entry reaches the driver
  QkGLStateSetDefaults(state);
  // The defaults are sent even when they will not be kept, so the driver starts in the known state
  // either way.
  QkGLStateSendAll(state);
  if (g_qkGLShadowing)
    g_qkGLState = state;
  else
    QkGLFree(state);
}

void QkGLStateSendAll(QkGLState* state) {
  // The flag is saved and put back, so the caller's shadowing setting survives the restore.
  const bool was = g_qkGLShadowing;
  g_qkGLShadowing = false;
  QkGLRestoreState(state);
  g_qkGLShadowing = was;
}

void QkGLStateSendDefaults() {
  auto* fresh = static_cast<QkGLState*>(QkGLAlloc(sizeof(QkGLState)));
  if (!fresh) return;
  QkGLStateSetDefaults(fresh);
  QkGLStateSendAll(fresh);
  QkGLFree(fresh);
}

void QkGLStateReadBack() {
  QkGLState* s = g_qkGLState;
  const QkEGLState& egl = g_qkEGL;
  // Nothing is read without a shadow, on ES 2.0, or at glVersion 0x100 or below.
  if (!s || egl.es2 || egl.glVersion <= 0x100) return;
  // Straight to the driver: the shadow's active unit stays as it is.
  for (int unit = 0; unit < s->unitCount; ++unit) {
    // Each texture matrix can be read only with its unit selected; after the loop the driver is
    // put back on the shadow's active unit.
    qkapi::glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    qkapi::glGetFloatv(GL_TEXTURE_MATRIX, s->units[unit].matrix);
  }
  qkapi::glActiveTexture(s->activeUnit);
  qkapi::glGetFloatv(GL_MODELVIEW_MATRIX, s->modelview);
  qkapi::glGetFloatv(GL_PROJECTION_MATRIX, s->projection);
  s->projectionFromDriver = true;
}

void QkGLStateSetShadowing(bool on) { g_qkGLShadowing = on; }

void QkGLStateResume() {
  // A kept shadow is sent whole; then the caller's viewport, if one is recorded, goes through
  // QkGLViewport again.
  if (g_qkGLState) QkGLStateSendAll(g_qkGLState);
  QkGLRect viewport;
  if (QkGLCallerViewport(&viewport)) QkGLViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

void QkGLStateDelete() {
  // Freeing and then clearing the pointer lets QkGLStateStart call this first, and makes
  // QkGLStateExists report false.
  QkGLFree(g_qkGLState);
  g_qkGLState = nullptr;
}

bool QkGLStateExists() { return g_qkGLState != nullptr; }

// Clears each unit's 2D and cube-map binding that names a deleted texture, across all units rather
// than unitCount. Name 0 is skipped, and a null list or no shadow does nothing.
void QkGLStateForgetTextures(GLsizei n, const GLuint* textures) {
  QkGLState* s = QkGLShadow();
  if (!s || !textures) return;
  for (GLsizei i = 0; i < n; ++i) {
    if (textures[i] == 0) continue;
    for (QkGLTextureUnitState& u : s->units) {
      if (u.texture2D == textures[i]) u.texture2D = 0;
      if (u.textureCubeMap == textures[i]) u.textureCubeMap = 0;
    }
  }
}

void QkGLStateForgetBuffers(GLsizei n, const GLuint* buffers) {
  QkGLState* s = QkGLShadow();
  if (!s || !buffers) return;
  const auto forget = [](GLuint& binding, GLuint deleted) {
    if (binding == deleted) binding = 0;
  };
  for (GLsizei i = 0; i < n; ++i) {
    const GLuint b = buffers[i];
    if (b == 0) continue;
    forget(s->arrayBuffer, b);
    forget(s->elementArrayBuffer, b);
    if (g_qkEGL.es2) {
      for (QkGLArrayRecord& record : s->attribs) forget(record.buffer, b);
    } else {
      for (QkGLArrayRecord& record : s->arrays) forget(record.buffer, b);
      for (QkGLTextureUnitState& u : s->units) forget(u.coordArray.buffer, b);
    }
  }
}

void QkGLStateForgetProgram(GLuint program) {
  QkGLState* s = QkGLShadow();
  // Program 0 is never matched, and only the shadow's current program is cleared.
  if (s && program != 0 && s->program == program) s->program = 0;
}
