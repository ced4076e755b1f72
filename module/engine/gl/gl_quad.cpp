/*
 * Builds and draws one textured, tinted rectangle in device pixels. QkGLQuadProgram compiles the
 * two sources into one program at layer start on ES 2.0, and QkGLQuadProgramRelease deletes it at
 * the end; both share g_program and whether caching was on at creation. QkGLDrawQuad maps pixel
 * corners to clip space through that program's matrix uniform on ES 2.0, or through the
 * fixed-function projection on ES 1.x, then draws two triangles from client-memory arrays. The
 * draw leaves its program, attribute arrays and matrix mode changed for the caller.
 */
#include "module/engine/gl/gl_quad.h"

#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/egl_state.h"
#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/gl/gl_host_surface.h"
#include "module/engine/gl/gl_settings.h"

using namespace qkgl;

// The sources exactly as the layer has always compiled them.
const char* const kQkGLQuadVertexSource =
    "uniform highp mat4      inPMVMat;attribute highp vec4    inVert;attribute mediump vec2  inUV0;varying mediump "
    "vec2    outUV;void main(void){    gl_Position = inPMVMat * inVert;    outUV = inUV0;}";
const char* const kQkGLQuadFragmentSource =
    "uniform sampler2D       inSampler0;uniform lowp vec4       inColour;varying mediump vec2    outUV;void "
    "main(void){    gl_FragColor = texture2D(inSampler0, outUV) * inColour;}";

namespace {

// 0 until QkGLQuadProgram runs on ES 2.0, and again after release.
GLuint g_program = 0;
// Whether caching was on at creation; release turns the settings back on from it.
bool g_madeWithCachedShaders = false;

}  // namespace

GLuint QkGLQuadProgramHandle() { return g_program; }

// Goes through the layer's own entries, so the result is a layer handle; a failed compile status
// gives 0.
GLuint QkGLCompileBuiltinShader(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  return compiled ? shader : 0;
}

void QkGLQuadProgram() {
  // No program on ES 1.x; the draw then takes the fixed-function path.
  if (!g_qkEGL.es2) return;
  // No driver-specific program binary ships with the module: the sources
  // are compiled on every device.
  const GLuint vertex = QkGLCompileBuiltinShader(GL_VERTEX_SHADER, kQkGLQuadVertexSource);
  const GLuint fragment = QkGLCompileBuiltinShader(GL_FRAGMENT_SHADER, kQkGLQuadFragmentSource);
  g_program = glCreateProgram();
  glAttachShader(g_program, vertex);
  glAttachShader(g_program, fragment);
  glLinkProgram(g_program);
  // Bindings only take effect at the next link, so the second link is the one that puts inVert at
  // 0 and inUV0 at 1, as the quad test checks.
  glBindAttribLocation(g_program, QK_GL_QUAD_VERTEX, "inVert");
  glBindAttribLocation(g_program, QK_GL_QUAD_UV, "inUV0");
  glLinkProgram(g_program);
  // Deleted through the layer: they live on while attached.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  g_madeWithCachedShaders = QkGLSettingGet(QK_GL_CACHE_SHADERS) != 0;
}

void QkGLQuadProgramRelease() {
  if (!g_qkEGL.es2) return;
  // When made with caching on, both settings are set back to 1 before the delete; the quad test
  // turns them off and finds 1 after terminate.
  if (g_madeWithCachedShaders) {
    QkGLSetInt(QK_GL_CACHE_SHADERS, 1);
    QkGLSetInt(QK_GL_CONSISTENT_HANDLES, 1);
  }
  glDeleteProgram(g_program);
  g_program = 0;
}

void QkGLDrawQuad(int32_t x, int32_t y, int32_t w, int32_t h, float u, float v, float du, float dv, uint8_t red,
                  uint8_t green, uint8_t blue, uint8_t alpha) {
  // The surface size fixes the pixel-to-clip mapping for both paths.
  const auto width = float(qkapi::qvoSurfaceGetInt(QVO_SURFACE_PROP_DEVICE_WIDTH));
  const auto height = float(qkapi::qvoSurfaceGetInt(QVO_SURFACE_PROP_DEVICE_HEIGHT));
  glDisable(GL_DEPTH_TEST);
  const float x0 = float(x), y0 = float(y), x1 = float(x + w), y1 = float(y + h);
  const GLfloat corners[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
  // v runs against y: the bottom corners take v + dv and the top ones v, so with v 0 and dv 1 the
  // texture's first row lands at the top, as in the quad test, where red sits at y 24 of 32.
  const GLfloat uvs[8] = {u, v + dv, u + du, v + dv, u + du, v, u, v};
  // Two triangles, 0-1-2 and 0-2-3, over the corners in counter-clockwise order.
  static const uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
  const GLfloat r = red / 255.0f, g = green / 255.0f, b = blue / 255.0f, a = alpha / 255.0f;

  if (g_qkEGL.es2) {
    // Device pixels to clip space, column-major.
    const GLfloat matrix[16] = {2.0f / width, 0, 0, 0, 0, 2.0f / height, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    glUseProgram(g_program);
    // Matrix and colour are given on every draw since they follow the surface and each call's
    // colour; the sampler is always unit 0.
    glUniformMatrix4fv(glGetUniformLocation(g_program, "inPMVMat"), 1, GL_FALSE, matrix);
    glUniform4f(glGetUniformLocation(g_program, "inColour"), r, g, b, a);
    glUniform1i(glGetUniformLocation(g_program, "inSampler0"), 0);
    // Pointers into client memory, so no array buffer may be bound at the draw; the loss test
    // unbinds one first.
    glVertexAttribPointer(QK_GL_QUAD_VERTEX, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glVertexAttribPointer(QK_GL_QUAD_UV, 2, GL_FLOAT, GL_FALSE, 0, uvs);
    glEnableVertexAttribArray(QK_GL_QUAD_VERTEX);
    glEnableVertexAttribArray(QK_GL_QUAD_UV);
  } else {
    glMatrixMode(GL_PROJECTION);
    qkapi::glLoadIdentity();
    // An orthographic box over the surface's pixels, the fixed-function match of the ES 2.0
    // matrix.
    qkapi::glOrthof(0.0f, width, 0.0f, height, -1.0f, 1.0f);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);  // left selected
    glLoadIdentity();
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glTexCoordPointer(2, GL_FLOAT, 0, uvs);
    glColor4f(r, g, b, a);
  }
  // Indices also come from client memory, so no element array buffer may be bound either.
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, kIndices);
}
