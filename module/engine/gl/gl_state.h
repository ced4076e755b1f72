// GL state shadowing: the layer's own copy of the pipeline state. A state
// call whose values equal the copy never reaches the driver, and the whole
// copy is sent to a new context after the old one was lost.
//
// The shadow rule of a setter entry: while shadowing is active, each
// argument is compared with its item and stored when it differs; when
// nothing differed the call ends there. Otherwise, and always while
// shadowing is off, the driver is called.
#pragma once

#include <cstdint>

#include "module/engine/gl/gl_typed_value.h"
#include "module/engine/gl/gl_types.h"

constexpr int QK_GL_MAX_UNITS = 32;
constexpr int QK_GL_MAX_LIGHTS = 8;
constexpr int QK_GL_MAX_CLIP_PLANES = 6;
constexpr int QK_GL_MAX_ATTRIBS = 32;

// A pointer call as it was made, with the array buffer bound then.
struct QkGLArrayRecord {
  bool set;  // a pointer call was made
  GLuint buffer;
  GLint size;
  GLenum type;
  GLboolean normalized;  // attributes only
  GLsizei stride;
  const void* pointer;

  bool operator==(const QkGLArrayRecord&) const = default;
};

struct QkGLTextureUnitState {
  GLuint texture2D;
  GLuint textureCubeMap;
  bool texture2DEnabled;
  bool coordArrayEnabled;
  QkGLTypedValue<4> coord;
  QkGLArrayRecord coordArray;
  // The environment of GL_TEXTURE_ENV.
  GLenum envMode;
  QkGLTypedValue<4> envColour;
  GLenum combineRGB, combineAlpha;
  QkGLTypedValue<1> rgbScale, alphaScale;
  GLenum sourceRGB[3], sourceAlpha[3];
  GLenum operandRGB[3], operandAlpha[3];
  GLfloat matrix[16];
};

struct QkGLLightState {
  QkGLTypedValue<4> ambient, diffuse, specular, position;
  QkGLTypedValue<3> spotDirection;
  QkGLTypedValue<1> spotExponent, spotCutoff, constantAttenuation, linearAttenuation, quadraticAttenuation;
};

struct QkGLStencilFace {
  GLenum func;
  GLint ref;
  GLuint valueMask;
  GLuint writeMask;
  GLenum fail, depthFail, depthPass;
};

// The capabilities of glEnable and glDisable the shadow keeps, one flag
// each (GL_TEXTURE_2D is kept per unit instead).
#define QK_GL_CAPABILITIES(X)                                                                                    \
  X(ALPHA_TEST, 0x0BC0) X(BLEND, 0x0BE2) X(COLOR_LOGIC_OP, 0x0BF2) X(COLOR_MATERIAL, 0x0B57) X(CULL_FACE, 0x0B44) \
  X(DEPTH_TEST, 0x0B71) X(DITHER, 0x0BD0) X(FOG, 0x0B60) X(LIGHTING, 0x0B50) X(LIGHT0, 0x4000) X(LIGHT1, 0x4001) \
  X(LIGHT2, 0x4002) X(LIGHT3, 0x4003) X(LIGHT4, 0x4004) X(LIGHT5, 0x4005) X(LIGHT6, 0x4006) X(LIGHT7, 0x4007)     \
  X(CLIP_PLANE0, 0x3000) X(CLIP_PLANE1, 0x3001) X(CLIP_PLANE2, 0x3002) X(CLIP_PLANE3, 0x3003)                   \
  X(CLIP_PLANE4, 0x3004) X(CLIP_PLANE5, 0x3005) X(LINE_SMOOTH, 0x0B20) X(MULTISAMPLE, 0x809D)                   \
  X(NORMALIZE, 0x0BA1) X(POINT_SMOOTH, 0x0B10) X(POINT_SPRITE, 0x8861) X(POLYGON_OFFSET_FILL, 0x8037)           \
  X(RESCALE_NORMAL, 0x803A) X(SAMPLE_ALPHA_TO_COVERAGE, 0x809E) X(SAMPLE_ALPHA_TO_ONE, 0x809F)                  \
  X(SAMPLE_COVERAGE, 0x80A0) X(SCISSOR_TEST, 0x0C11) X(STENCIL_TEST, 0x0B90)

enum QkGLCapability : int {
#define QK_GL_CAP_ENUM(name, value) QK_GL_CAP_##name,
  QK_GL_CAPABILITIES(QK_GL_CAP_ENUM)
#undef QK_GL_CAP_ENUM
      QK_GL_CAP_COUNT
};

// The flag index of a capability, or -1 when the shadow does not keep it.
int QkGLCapabilityIndex(GLenum cap);
GLenum QkGLCapabilityName(int index);

// The client arrays of glEnableClientState (the texture-coordinate array
// is kept per unit instead).
enum QkGLClientArray : int {
  QK_GL_ARRAY_VERTEX,
  QK_GL_ARRAY_NORMAL,
  QK_GL_ARRAY_COLOR,
  QK_GL_ARRAY_POINT_SIZE,
  QK_GL_ARRAY_COUNT
};

enum QkGLHintTarget : int {
  QK_GL_HINT_PERSPECTIVE_CORRECTION,
  QK_GL_HINT_POINT_SMOOTH,
  QK_GL_HINT_LINE_SMOOTH,
  QK_GL_HINT_FOG,
  QK_GL_HINT_GENERATE_MIPMAP,
  QK_GL_HINT_COUNT
};

struct QkGLState {
  // Texture units.
  QkGLTextureUnitState units[QK_GL_MAX_UNITS];
  int32_t unitCount;       // in use: the driver's units, at most 32
  int32_t clipPlaneCount;  // at most 6; none on ES 2.0
  int32_t attribCount;     // generic vertex attributes, at most 32 (ES 2.0)

  QkGLLightState lights[QK_GL_MAX_LIGHTS];

  GLenum alphaFunc;
  QkGLTypedValue<1> alphaRef;
  QkGLTypedValue<4> clearColour;
  QkGLTypedValue<1> clearDepth;
  GLint clearStencil;
  QkGLTypedValue<4> colour;
  QkGLTypedValue<3> normal;
  GLfloat depthNear, depthFar;
  bool depthRangeFloats;  // last set with glDepthRangef

  GLenum fogMode;
  QkGLTypedValue<1> fogDensity, fogStart, fogEnd;
  QkGLTypedValue<4> fogColour;
  QkGLTypedValue<4> clipPlanes[QK_GL_MAX_CLIP_PLANES];

  bool capabilities[QK_GL_CAP_COUNT];
  bool clientArrays[QK_GL_ARRAY_COUNT];

  QkGLTypedValue<4> lightModelAmbient;
  QkGLTypedValue<1> lightModelTwoSide;
  QkGLTypedValue<1> shininess;
  QkGLTypedValue<4> materialAmbient, materialDiffuse, materialSpecular, materialEmission;

  GLboolean colourMask[4];  // as the caller asked
  GLenum depthFunc;
  GLboolean depthMask;
  GLenum cullFace;
  GLenum frontFace;
  GLenum shadeModel;
  GLenum logicOp;

  GLfloat modelview[16];
  GLfloat projection[16];
  bool projectionFromDriver;  // read back: it already holds the surface's turn
  GLenum matrixMode;

  GLenum hints[QK_GL_HINT_COUNT];

  QkGLStencilFace stencil[2];  // front, back

  GLenum blendEquationRGB, blendEquationAlpha;
  GLenum blendSrcRGB, blendDstRGB, blendSrcAlpha, blendDstAlpha;
  QkGLTypedValue<4> blendColour;

  QkGLTypedValue<1> lineWidth;
  QkGLTypedValue<2> polygonOffset;  // factor, units

  GLint packAlignment, unpackAlignment;

  GLenum activeUnit;
  GLenum clientActiveUnit;
  GLuint program;
  GLuint arrayBuffer;
  GLuint elementArrayBuffer;

  GLint scissor[4];  // as the caller gave it

  QkGLArrayRecord arrays[QK_GL_ARRAY_COUNT];  // the point-size record is never sent again
  QkGLArrayRecord attribs[QK_GL_MAX_ATTRIBS];
  bool attribEnabled[QK_GL_MAX_ATTRIBS];

  GLuint framebuffer;
  GLuint renderbuffer;
};

extern QkGLState* g_qkGLState;  // null without "CacheState"
extern bool g_qkGLShadowing;     // entries consult the shadow

// The shadow, when it exists and shadowing is active; else null. Setter
// entries ask this first.
inline QkGLState* QkGLShadow() { return g_qkGLShadowing ? g_qkGLState : nullptr; }

// One step of the shadow rule for one item: true (and the item stored)
// when the value differs.
template <typename T>
inline bool QkGLShadowStore(T& item, const T& value) {
  if (item == value) return false;
  item = value;
  return true;
}

// At layer start: the shadow made, set to GL's defaults and sent; kept
// only with "CacheState".
void QkGLStateStart();
// GL's documented initial value for every item; the counts from the
// driver.
void QkGLStateSetDefaults(QkGLState* state);
// Sends the whole state through the layer's entries with shadowing off.
void QkGLStateSendAll(QkGLState* state);
// Sends every item through the layer's own entries (handle mapping and the
// surface transform apply), in the order a new context needs.
void QkGLRestoreState(const QkGLState* state);
// At suspend (ES 1.1): the matrices, which are not shadowed, read from the
// driver.
void QkGLStateReadBack();
// Whether entries consult the shadow.
void QkGLStateSetShadowing(bool on);
// At resume: the shadow sent again, then the caller's last viewport.
void QkGLStateResume();
// At layer end.
void QkGLStateDelete();
// The shadow state object exists.
bool QkGLStateExists();

// A fresh state at GL's defaults sent to the driver, the shadow left as it
// is (the read-back draws at suspend start from GL's initial state).
void QkGLStateSendDefaults();

// The deletion rules: bindings of deleted objects become 0 in the shadow
// (only while shadowing is active).
void QkGLStateForgetTextures(GLsizei n, const GLuint* textures);
void QkGLStateForgetBuffers(GLsizei n, const GLuint* buffers);
void QkGLStateForgetProgram(GLuint program);

// The colour mask last asked for sent again, alpha masked off for the
// window with "AlphaInFrameBuffer" (used on framebuffer switches).
void QkGLReapplyColorMask();
