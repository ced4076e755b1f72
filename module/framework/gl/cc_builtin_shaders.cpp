/*
 * Holds the GLSL sources of the built-in programs and a table that pairs each program name with a
 * vertex and a fragment source and with the attribute names bound to fixed vertex slots. Several
 * programs share one vertex stage, and the position-color fragment serves two programs. Each
 * attribute list ends with an entry whose name is null, so a reader walks it until that entry.
 * Four slots hold the longest list, three names plus the end.
 */
#include "module/framework/gl/cc_builtin_shaders.h"

#include "module/framework/gl/cc_gl_state_cache.h"

namespace scene2d {
namespace {

// Every source follows the prefix CCGLProgram puts before it: a precision
// line and the CC_ uniforms.

// ---- vertex stages ----
constexpr const char* kPositionTextureColorVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main() {
  gl_Position = CC_MVPMatrix * a_position;
  v_fragmentColor = a_color;
  v_texCoord = a_texCoord;
}
)";

// Per-vertex color with no texture coordinate, for untextured primitives.
constexpr const char* kPositionColorVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
void main() {
  gl_Position = CC_MVPMatrix * a_position;
  v_fragmentColor = a_color;
}
)";

constexpr const char* kPositionTextureVertex = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying mediump vec2 v_texCoord;
void main() {
  gl_Position = CC_MVPMatrix * a_position;
  v_texCoord = a_texCoord;
}
)";

// Only a_position is an attribute: color and point size come from uniforms. Setting gl_PointSize
// makes point primitives take their size from u_pointSize.
constexpr const char* kPositionUColorVertex = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;
varying lowp vec4 v_fragmentColor;
void main() {
  gl_Position = CC_MVPMatrix * a_position;
  gl_PointSize = u_pointSize;
  v_fragmentColor = u_color;
}
)";

// The color is premultiplied by its alpha: a_color (1, 0.5, 0, 0.5) becomes v_color (0.5, 0.25, 0,
// 0.5). The texture coordinate here is spelled a_texcoord in lower case, unlike the other stages,
// so the table names it separately.
constexpr const char* kPositionLengthTextureColorVertex = R"(
attribute mediump vec4 a_position;
attribute mediump vec2 a_texcoord;
attribute mediump vec4 a_color;
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
void main() {
  v_color = vec4(a_color.rgb * a_color.a, a_color.a);
  v_texcoord = a_texcoord;
  gl_Position = CC_MVPMatrix * a_position;
}
)";

// ---- fragment stages ----
constexpr const char* kPositionTextureColorFragment = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main() {
  gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
}
)";

// The alpha tested is the texel's own, before the vertex color multiplies it. With CC_alpha_value
// 0.5, a texel alpha of 0.5 is discarded and 0.51 is drawn.
constexpr const char* kPositionTextureColorAlphaTestFragment = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform float CC_alpha_value;
void main() {
  vec4 texel = texture2D(CC_Texture0, v_texCoord);
  if (texel.a <= CC_alpha_value)
    discard;
  gl_FragColor = texel * v_fragmentColor;
}
)";

// Also used by ShaderPosition_uColor, whose vertex stage passes u_color through v_fragmentColor.
constexpr const char* kPositionColorFragment = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
void main() {
  gl_FragColor = v_fragmentColor;
}
)";

constexpr const char* kPositionTextureFragment = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying mediump vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main() {
  gl_FragColor = texture2D(CC_Texture0, v_texCoord);
}
)";

// One color from a uniform tints the whole draw instead of a per-vertex color.
constexpr const char* kPositionTextureUColorFragment = R"(
#ifdef GL_ES
precision lowp float;
#endif
uniform vec4 u_color;
varying mediump vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main() {
  gl_FragColor = texture2D(CC_Texture0, v_texCoord) * u_color;
}
)";

constexpr const char* kPositionTextureA8ColorFragment = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main() {
  gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(CC_Texture0, v_texCoord).a);
}
)";

// step yields 1 when the length is at most 1. Coordinates (0.6, 0.8) have length 1 and keep the
// color; (1, 1) has length about 1.41, so the fragment is transparent black.
constexpr const char* kPositionLengthTextureColorFragment = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
void main() {
  // A filled disc: nothing outside the unit circle of the coordinates.
  gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

// Each entry binds a shader attribute name to a fixed vertex slot index.
constexpr ccBuiltinAttribute kPosition = {"a_position", kCCVertexAttribPosition};
constexpr ccBuiltinAttribute kColor = {"a_color", kCCVertexAttribColor};
constexpr ccBuiltinAttribute kTexCoord = {"a_texCoord", kCCVertexAttribTexCoords};
// The null name ends an attribute list; its index is never used.
constexpr ccBuiltinAttribute kEnd = {nullptr, 0};

}  // namespace

// The last entry binds a_texcoord in lower case to the texture-coordinate slot, because
// kTexCoord's a_texCoord would not match its vertex stage.
const ccBuiltinProgram kCCBuiltinPrograms[kCCBuiltinProgramCount] = {
    {kCCShaderPositionTextureColor, kPositionTextureColorVertex, kPositionTextureColorFragment,
     {kPosition, kColor, kTexCoord, kEnd}},
    {kCCShaderPositionTextureColorAlphaTest, kPositionTextureColorVertex, kPositionTextureColorAlphaTestFragment,
     {kPosition, kColor, kTexCoord, kEnd}},
    {kCCShaderPositionColor, kPositionColorVertex, kPositionColorFragment, {kPosition, kColor, kEnd}},
    {kCCShaderPositionTexture, kPositionTextureVertex, kPositionTextureFragment, {kPosition, kTexCoord, kEnd}},
    {kCCShaderPositionTextureUColor, kPositionTextureVertex, kPositionTextureUColorFragment,
     {kPosition, kTexCoord, kEnd}},
    {kCCShaderPositionTextureA8Color, kPositionTextureColorVertex, kPositionTextureA8ColorFragment,
     {kPosition, kColor, kTexCoord, kEnd}},
    {kCCShaderPositionUColor, kPositionUColorVertex, kPositionColorFragment, {kPosition, kEnd}},
    {kCCShaderPositionLengthTextureColor, kPositionLengthTextureColorVertex, kPositionLengthTextureColorFragment,
     {kPosition, kColor, {"a_texcoord", kCCVertexAttribTexCoords}, kEnd}},
};

}  // namespace scene2d
