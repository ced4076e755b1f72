// The shadowed setters of the ES 1.x fixed-function pipeline: current
// values, alpha test, fog, lights, light model, material, texture
// environment and clip planes.
#include <cstdint>

#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_state.h"
#include "module/engine/gl/gl_texture_records.h"

using namespace qkgl;

namespace {

// The typed form of one value of a call: floats as floats, the integer
// and fixed-point forms as 16.16 fixed point.
struct FromFloats {
  // This is the form policy the store helpers are instantiated with. typed<N> reads N values from
  // the array. asEnum turns an enum-valued parameter into a GLenum by plain conversion, so a
  // fractional float is truncated toward zero.
  template <int N>
  static QkGLTypedValue<N> typed(const GLfloat* v) { return QkGLFloats<N>(v); }
  static GLenum asEnum(GLfloat v) { return GLenum(v); }
};
// This is the same policy for fixed-point arrays. asEnum keeps the raw integer, so an enum passed
// to an x entry is compared as given and is not divided by 65536.
struct FromFixeds {
  template <int N>
  static QkGLTypedValue<N> typed(const GLfixed* v) { return QkGLFixeds<N>(v); }
  static GLenum asEnum(GLfixed v) { return GLenum(v); }
};

// Returns true when the driver must be called: either an item differed and was stored, or pname is
// not kept. GL_FOG_COLOR reads four values, so the scalar entries keep that pname away from here.
template <typename Form, typename T>
bool storeFog(QkGLState* s, GLenum pname, const T* params) {
  switch (pname) {
    case GL_FOG_MODE: return QkGLShadowStore(s->fogMode, Form::asEnum(params[0]));  // a float mode kept as an integer
    case GL_FOG_DENSITY: return QkGLShadowStore(s->fogDensity, Form::template typed<1>(params));
    case GL_FOG_START: return QkGLShadowStore(s->fogStart, Form::template typed<1>(params));
    case GL_FOG_END: return QkGLShadowStore(s->fogEnd, Form::template typed<1>(params));
    case GL_FOG_COLOR: return QkGLShadowStore(s->fogColour, Form::template typed<4>(params));
    default: return true;  // not kept: the driver is called
  }
}

// Maps GL_LIGHT0 to GL_LIGHT7 onto its record, so GL_LIGHT0 + 3 gives lights[3]. Any other light
// gives null, which storeLight turns into a driver call with nothing stored.
QkGLLightState* lightOf(QkGLState* s, GLenum light) {
  return light >= GL_LIGHT0 && light < GL_LIGHT0 + QK_GL_MAX_LIGHTS ? &s->lights[light - GL_LIGHT0] : nullptr;
}

// vector says whether params points at a whole array. The colour, position and direction pnames
// are stored only from the v entries; from a scalar entry they return true and reach the driver
// unstored, since only one value was given. The single-value pnames read params[0] from either
// form.
template <typename Form, typename T>
bool storeLight(QkGLState* s, GLenum light, GLenum pname, const T* params, bool vector) {
  QkGLLightState* l = lightOf(s, light);
  if (!l) return true;
  switch (pname) {
    case GL_AMBIENT: return !vector || QkGLShadowStore(l->ambient, Form::template typed<4>(params));
    case GL_DIFFUSE: return !vector || QkGLShadowStore(l->diffuse, Form::template typed<4>(params));
    case GL_SPECULAR: return !vector || QkGLShadowStore(l->specular, Form::template typed<4>(params));
    case GL_POSITION: return !vector || QkGLShadowStore(l->position, Form::template typed<4>(params));
    case GL_SPOT_DIRECTION: return !vector || QkGLShadowStore(l->spotDirection, Form::template typed<3>(params));
    case GL_SPOT_EXPONENT: return QkGLShadowStore(l->spotExponent, Form::template typed<1>(params));
    case GL_SPOT_CUTOFF: return QkGLShadowStore(l->spotCutoff, Form::template typed<1>(params));
    case GL_CONSTANT_ATTENUATION: return QkGLShadowStore(l->constantAttenuation, Form::template typed<1>(params));
    case GL_LINEAR_ATTENUATION: return QkGLShadowStore(l->linearAttenuation, Form::template typed<1>(params));
    case GL_QUADRATIC_ATTENUATION: return QkGLShadowStore(l->quadraticAttenuation, Form::template typed<1>(params));
    default: return true;
  }
}

// This follows the same split as storeLight. The ambient colour needs four values, so only a
// vector call stores it, while two-side reads one value from either form.
template <typename Form, typename T>
bool storeLightModel(QkGLState* s, GLenum pname, const T* params, bool vector) {
  switch (pname) {
    case GL_LIGHT_MODEL_AMBIENT: return !vector || QkGLShadowStore(s->lightModelAmbient, Form::template typed<4>(params));
    case GL_LIGHT_MODEL_TWO_SIDE: return QkGLShadowStore(s->lightModelTwoSide, Form::template typed<1>(params));
    default: return true;
  }
}

// The face is not looked at: the shadow keeps one material.
template <typename Form, typename T>
bool storeMaterial(QkGLState* s, GLenum pname, const T* params) {
  switch (pname) {
    case GL_AMBIENT: return QkGLShadowStore(s->materialAmbient, Form::template typed<4>(params));
    case GL_DIFFUSE: return QkGLShadowStore(s->materialDiffuse, Form::template typed<4>(params));
    case GL_SPECULAR: return QkGLShadowStore(s->materialSpecular, Form::template typed<4>(params));
    case GL_EMISSION: return QkGLShadowStore(s->materialEmission, Form::template typed<4>(params));
    case GL_SHININESS: return QkGLShadowStore(s->shininess, Form::template typed<1>(params));
    case GL_AMBIENT_AND_DIFFUSE: {
      // Skipped only when both match.
      const QkGLTypedValue<4> v = Form::template typed<4>(params);
      // The bitwise | evaluates both stores, so each item is updated even when the first already
      // differed; with || a changed ambient would leave the diffuse item stale.
      return QkGLShadowStore(s->materialAmbient, v) | QkGLShadowStore(s->materialDiffuse, v);
    }
    default: return true;
  }
}

// The enum items of GL_TEXTURE_ENV on a unit, or null.
GLenum* envEnumOf(QkGLTextureUnitState& u, GLenum pname) {
  // Only the enum-valued pnames are handled here. The scales come from envScaleOf, and
  // GL_TEXTURE_ENV_COLOR is handled only by the vector entries.
  switch (pname) {
    case GL_TEXTURE_ENV_MODE: return &u.envMode;
    case GL_COMBINE_RGB: return &u.combineRGB;
    case GL_COMBINE_ALPHA: return &u.combineAlpha;
    case GL_SRC0_RGB: return &u.sourceRGB[0];
    case GL_SRC1_RGB: return &u.sourceRGB[1];
    case GL_SRC2_RGB: return &u.sourceRGB[2];
    case GL_SRC0_ALPHA: return &u.sourceAlpha[0];
    case GL_SRC1_ALPHA: return &u.sourceAlpha[1];
    case GL_SRC2_ALPHA: return &u.sourceAlpha[2];
    case GL_OPERAND0_RGB: return &u.operandRGB[0];
    case GL_OPERAND1_RGB: return &u.operandRGB[1];
    case GL_OPERAND2_RGB: return &u.operandRGB[2];
    case GL_OPERAND0_ALPHA: return &u.operandAlpha[0];
    case GL_OPERAND1_ALPHA: return &u.operandAlpha[1];
    case GL_OPERAND2_ALPHA: return &u.operandAlpha[2];
    default: return nullptr;
  }
}

QkGLTypedValue<1>* envScaleOf(QkGLTextureUnitState& u, GLenum pname) {
  if (pname == GL_RGB_SCALE) return &u.rgbScale;
  if (pname == GL_ALPHA_SCALE) return &u.alphaScale;
  return nullptr;
}

// The shadow rule for a texture environment item of the active unit, its
// value in the typed form given; only for GL_TEXTURE_ENV.
bool envChanged(GLenum target, GLenum pname, GLenum asEnum, const QkGLTypedValue<1>& scale) {
  QkGLState* s = QkGLShadow();
  // Another target, or no shadow, always reaches the driver. The unit is the one
  // g_qkGLTextureCurrent names, as in the capability switches.
  if (!s || target != GL_TEXTURE_ENV) return true;
  QkGLTextureUnitState& u = s->units[g_qkGLTextureCurrent.activeUnit];
  // The caller passes the one parameter in both forms. Only the form that suits pname is compared:
  // asEnum for an enum item, scale for a scale item. A pname that is neither is not kept.
  if (GLenum* item = envEnumOf(u, pname)) return QkGLShadowStore(*item, asEnum);
  if (QkGLTypedValue<1>* item = envScaleOf(u, pname)) return QkGLShadowStore(*item, scale);
  return true;
}

// An integer scale in the fixed-point form the x entries use, so that the
// state sends it again as the same scale.
GLfixed integerAsFixed(GLint value) {
  // The product is taken in 64 bits so it cannot overflow, then clamped. For example, 4 gives
  // 0x40000, while 40000 gives 2621440000, which is above INT32_MAX and is clamped to it.
  const int64_t fixed = int64_t(value) * 65536;
  return fixed > INT32_MAX ? INT32_MAX : fixed < INT32_MIN ? INT32_MIN : GLfixed(fixed);
}

}  // namespace

void QkGLAlphaFunc(GLenum func, GLfloat ref) {
  // Both items go through one | so each is stored. The call is skipped only when the function and
  // the reference both match the shadow.
  if (QkGLState* s = QkGLShadow();
      s && !(QkGLShadowStore(s->alphaFunc, func) | QkGLShadowStore(s->alphaRef, QkGLFloat(ref))))
    return;
  qkapi::glAlphaFunc(func, ref);
}

void QkGLAlphaFuncx(GLenum func, GLfixed ref) {
  if (QkGLState* s = QkGLShadow();
      s && !(QkGLShadowStore(s->alphaFunc, func) | QkGLShadowStore(s->alphaRef, QkGLFixed(ref))))
    return;
  qkapi::glAlphaFuncx(func, ref);
}

void QkGLColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  const GLfloat c[4] = {red, green, blue, alpha};
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->colour, QkGLFloats<4>(c))) return;
  qkapi::glColor4f(red, green, blue, alpha);
}

void QkGLColor4x(GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha) {
  const GLfixed c[4] = {red, green, blue, alpha};
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->colour, QkGLFixeds<4>(c))) return;
  qkapi::glColor4x(red, green, blue, alpha);
}

void QkGLColor4ub(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha) {
  // The bytes are turned into 16.16 so they share the fixed-point path and its shadow item. With
  // integer division, 255 gives 65536 and 128 gives 8388608 / 255 = 32896.
  const auto fixed = [](GLubyte v) { return GLfixed(int32_t(v) * 65536 / 255); };
  QkGLColor4x(fixed(red), fixed(green), fixed(blue), fixed(alpha));
}

void QkGLNormal3f(GLfloat nx, GLfloat ny, GLfloat nz) {
  const GLfloat n[3] = {nx, ny, nz};
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->normal, QkGLFloats<3>(n))) return;
  qkapi::glNormal3f(nx, ny, nz);
}

void QkGLNormal3x(GLfixed nx, GLfixed ny, GLfixed nz) {
  const GLfixed n[3] = {nx, ny, nz};
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->normal, QkGLFixeds<3>(n))) return;
  qkapi::glNormal3x(nx, ny, nz);
}

void QkGLMultiTexCoord4f(GLenum target, GLfloat s0, GLfloat t, GLfloat r, GLfloat q) {
  const GLfloat c[4] = {s0, t, r, q};
  // Targets outside GL_TEXTURE0 to GL_TEXTURE0 + 31 are not stored and reach the driver. The bound
  // is the array size, not unitCount.
  if (QkGLState* s = QkGLShadow(); s && target >= GL_TEXTURE0 && target < GL_TEXTURE0 + QK_GL_MAX_UNITS &&
                                   !QkGLShadowStore(s->units[target - GL_TEXTURE0].coord, QkGLFloats<4>(c)))
    return;
  qkapi::glMultiTexCoord4f(target, s0, t, r, q);
}

void QkGLMultiTexCoord4x(GLenum texture, GLfixed s0, GLfixed t, GLfixed r, GLfixed q) {
  const GLfixed c[4] = {s0, t, r, q};
  if (QkGLState* s = QkGLShadow(); s && texture >= GL_TEXTURE0 && texture < GL_TEXTURE0 + QK_GL_MAX_UNITS &&
                                   !QkGLShadowStore(s->units[texture - GL_TEXTURE0].coord, QkGLFixeds<4>(c)))
    return;
  qkapi::glMultiTexCoord4x(texture, s0, t, r, q);
}

void QkGLFogf(GLenum pname, GLfloat param) {
  // GL_FOG_COLOR is excluded because storeFog would read four values past the single param, so
  // that pname goes to the driver unstored.
  if (QkGLState* s = QkGLShadow(); s && pname != GL_FOG_COLOR && !storeFog<FromFloats>(s, pname, &param)) return;
  qkapi::glFogf(pname, param);
}

void QkGLFogx(GLenum pname, GLfixed param) {
  if (QkGLState* s = QkGLShadow(); s && pname != GL_FOG_COLOR && !storeFog<FromFixeds>(s, pname, &param)) return;
  qkapi::glFogx(pname, param);
}

void QkGLFogfv(GLenum pname, const GLfloat* params) {
  // A null array is never read; it goes straight to the driver.
  if (QkGLState* s = QkGLShadow(); s && params && !storeFog<FromFloats>(s, pname, params)) return;
  qkapi::glFogfv(pname, params);
}

void QkGLFogxv(GLenum pname, const GLfixed* param) {
  if (QkGLState* s = QkGLShadow(); s && param && !storeFog<FromFixeds>(s, pname, param)) return;
  qkapi::glFogxv(pname, param);
}

void QkGLLightf(GLenum light, GLenum pname, GLfloat param) {
  // The single param is passed as a one-element array with vector false, so a colour, position or
  // direction pname reaches the driver without reading past it.
  if (QkGLState* s = QkGLShadow(); s && !storeLight<FromFloats>(s, light, pname, &param, false)) return;
  qkapi::glLightf(light, pname, param);
}

void QkGLLightx(GLenum light, GLenum pname, GLfixed param) {
  if (QkGLState* s = QkGLShadow(); s && !storeLight<FromFixeds>(s, light, pname, &param, false)) return;
  qkapi::glLightx(light, pname, param);
}

void QkGLLightfv(GLenum light, GLenum pname, const GLfloat* params) {
  if (QkGLState* s = QkGLShadow(); s && params && !storeLight<FromFloats>(s, light, pname, params, true)) return;
  qkapi::glLightfv(light, pname, params);
}

void QkGLLightxv(GLenum light, GLenum pname, const GLfixed* params) {
  if (QkGLState* s = QkGLShadow(); s && params && !storeLight<FromFixeds>(s, light, pname, params, true)) return;
  qkapi::glLightxv(light, pname, params);
}

void QkGLLightModelf(GLenum pname, GLfloat param) {
  // Passed with vector false, so GL_LIGHT_MODEL_AMBIENT from a scalar call is not stored.
  if (QkGLState* s = QkGLShadow(); s && !storeLightModel<FromFloats>(s, pname, &param, false)) return;
  qkapi::glLightModelf(pname, param);
}

void QkGLLightModelx(GLenum pname, GLfixed param) {
  if (QkGLState* s = QkGLShadow(); s && !storeLightModel<FromFixeds>(s, pname, &param, false)) return;
  qkapi::glLightModelx(pname, param);
}

void QkGLLightModelfv(GLenum pname, const GLfloat* params) {
  if (QkGLState* s = QkGLShadow(); s && params && !storeLightModel<FromFloats>(s, pname, params, true)) return;
  qkapi::glLightModelfv(pname, params);
}

void QkGLLightModelxv(GLenum pname, const GLfixed* param) {
  if (QkGLState* s = QkGLShadow(); s && param && !storeLightModel<FromFixeds>(s, pname, param, true)) return;
  qkapi::glLightModelxv(pname, param);
}

// The scalar forms keep only the shininess.
void QkGLMaterialf(GLenum face, GLenum pname, GLfloat param) {
  // Every other pname, colour ones included, reaches the driver and leaves the shadow as it was.
  // face is not looked at, as in storeMaterial.
  if (QkGLState* s = QkGLShadow(); s && pname == GL_SHININESS && !QkGLShadowStore(s->shininess, QkGLFloat(param)))
    return;
  qkapi::glMaterialf(face, pname, param);
}

void QkGLMaterialx(GLenum face, GLenum pname, GLfixed param) {
  if (QkGLState* s = QkGLShadow(); s && pname == GL_SHININESS && !QkGLShadowStore(s->shininess, QkGLFixed(param)))
    return;
  qkapi::glMaterialx(face, pname, param);
}

void QkGLMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
  if (QkGLState* s = QkGLShadow(); s && params && !storeMaterial<FromFloats>(s, pname, params)) return;
  qkapi::glMaterialfv(face, pname, params);
}

void QkGLMaterialxv(GLenum face, GLenum pname, const GLfixed* param) {
  if (QkGLState* s = QkGLShadow(); s && param && !storeMaterial<FromFixeds>(s, pname, param)) return;
  qkapi::glMaterialxv(face, pname, param);
}

void QkGLTexEnvf(GLenum target, GLenum pname, GLfloat param) {
  // The one parameter is given both as a truncated enum and as a float scale. envChanged compares
  // only the form its pname needs, and GL_TEXTURE_ENV_COLOR given here is not kept.
  if (!envChanged(target, pname, GLenum(param), QkGLFloat(param))) return;
  qkapi::glTexEnvf(target, pname, param);
}

void QkGLTexEnvi(GLenum target, GLenum pname, GLint param) {
  // The integer scale is converted into 16.16 so it is kept in the same form the x entry uses; 2
  // is stored as 0x20000.
  if (!envChanged(target, pname, GLenum(param), QkGLFixed(integerAsFixed(param)))) return;
  qkapi::glTexEnvi(target, pname, param);
}

void QkGLTexEnvx(GLenum target, GLenum pname, GLfixed param) {
  if (!envChanged(target, pname, GLenum(param), QkGLFixed(param))) return;
  qkapi::glTexEnvx(target, pname, param);
}

void QkGLTexEnvfv(GLenum target, GLenum pname, const GLfloat* params) {
  if (QkGLState* s = QkGLShadow(); s && params && target == GL_TEXTURE_ENV) {
    QkGLTextureUnitState& u = s->units[g_qkGLTextureCurrent.activeUnit];
    // The colour reads four values. Any other pname reads only params[0] through envChanged, which
    // looks up the shadow and the active unit again.
    const bool changed = pname == GL_TEXTURE_ENV_COLOR
                             ? QkGLShadowStore(u.envColour, QkGLFloats<4>(params))
                             : envChanged(target, pname, GLenum(params[0]), QkGLFloat(params[0]));
    if (!changed) return;
  }
  qkapi::glTexEnvfv(target, pname, params);
}

void QkGLTexEnvxv(GLenum target, GLenum pname, const GLfixed* params) {
  if (QkGLState* s = QkGLShadow(); s && params && target == GL_TEXTURE_ENV) {
    QkGLTextureUnitState& u = s->units[g_qkGLTextureCurrent.activeUnit];
    const bool changed = pname == GL_TEXTURE_ENV_COLOR
                             ? QkGLShadowStore(u.envColour, QkGLFixeds<4>(params))
                             : envChanged(target, pname, GLenum(params[0]), QkGLFixed(params[0]));
    // This matches the float form, with the four colour values kept in fixed point.
    if (!changed) return;
  }
  qkapi::glTexEnvxv(target, pname, params);
}

void QkGLClipPlanef(GLenum p, const GLfloat* eqn) {
  // Planes beyond GL_CLIP_PLANE0 + 5, or a null equation, reach the driver unstored. The bound is
  // the array's six, not clipPlaneCount.
  if (QkGLState* s = QkGLShadow(); s && eqn && p >= GL_CLIP_PLANE0 && p < GL_CLIP_PLANE0 + QK_GL_MAX_CLIP_PLANES &&
                                   !QkGLShadowStore(s->clipPlanes[p - GL_CLIP_PLANE0], QkGLFloats<4>(eqn)))
    return;
  qkapi::glClipPlanef(p, eqn);
}

void QkGLClipPlanex(GLenum plane, const GLfixed* equation) {
  // The fixed-point twin keeps the same bounds and stores the equation in fixed form.
  if (QkGLState* s = QkGLShadow(); s && equation && plane >= GL_CLIP_PLANE0 &&
                                   plane < GL_CLIP_PLANE0 + QK_GL_MAX_CLIP_PLANES &&
                                   !QkGLShadowStore(s->clipPlanes[plane - GL_CLIP_PLANE0], QkGLFixeds<4>(equation)))
    return;
  qkapi::glClipPlanex(plane, equation);
}
