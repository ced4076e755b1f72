/*
 * Draws a filled ellipse as a triangle fan through the framework's position-and-uniform-colour
 * shader. The fan's points are computed on the CPU, scaled separately on each axis. The program
 * and its uniform locations are cached in a file-level struct until the shader cache reports a new
 * id.
 */
#include "module/game/world/debug/draw_filled_ellipse.h"

#include <cmath>

#include "module/engine/gl/gl_forwarders.h"
#include "module/framework/gl/cc_builtin_shaders.h"
#include "module/framework/gl/cc_draw_call_counter.h"
#include "module/framework/gl/cc_gl_enums.h"
#include "module/framework/gl/cc_gl_program.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/gl/cc_shader_cache.h"

using namespace scene2d;
using namespace qkgl;

namespace {

// The cached program and uniform locations, together with the id of the shader cache they came
// from.
struct EllipseShader {
  uint32_t cacheId = 0;
  CCGLProgram* program = nullptr;
  GLint colourLocation = -1;
  GLint pointSizeLocation = -1;
};

EllipseShader g_shader;

// Taken on first use, and again once the director's purge has rebuilt the
// programs, so that the program is never one of a freed cache.
CCGLProgram* ellipseProgram() {
  CCShaderCache* cache = CCShaderCache::shared();
  // The program is looked up again when none is cached or when the cache's id has changed since
  // the last lookup.
  if (!g_shader.program || g_shader.cacheId != cache->getId()) {
    g_shader.program = cache->findProgram(kCCShaderPositionUColor);
    // If the lookup fails, the null program is stored, so the next call tries again and nothing is
    // drawn until it succeeds.
    if (!g_shader.program) return nullptr;
    g_shader.colourLocation = g_shader.program->getUniformLocation("u_color");
    g_shader.pointSizeLocation = g_shader.program->getUniformLocation("u_pointSize");
    g_shader.cacheId = cache->getId();
  }
  return g_shader.program;
}

}  // namespace

// For 10 segments this makes 12 points: indices 0 to 10 on the rim, with index 10 at angle + 2π
// (where index 0 is), and index 11 at the centre.
std::vector<CCPoint> filledEllipsePoints(const CCPoint& centre, float radius, float angle, int32_t segments,
                                         float scaleX, float scaleY) {
  std::vector<CCPoint> points(size_t(segments) + 2);
  const float coef = 6.2831855f / float(segments);
  for (int32_t i = 0; i <= segments; ++i) {
    const float a = float(i) * coef + angle;
    // scaleX and scaleY stretch the radius on each axis separately, which turns the circle into an
    // ellipse.
    points[size_t(i)] = CCPoint(std::cos(a) * radius * scaleX + centre.x, std::sin(a) * radius * scaleY + centre.y);
  }
  // Keeping the centre last lets one buffer serve both counts: the draw either includes it or
  // stops before it.
  points[size_t(segments) + 1] = centre;
  return points;
}

void drawFilledEllipse(const CCPoint& centre, float radius, float angle, int32_t segments, bool lineToCentre,
                       float scaleX, float scaleY, const ccColor4F& colour) {
  // This check runs before the points are built, so zero or negative segments never size the
  // vector.
  if (segments < 1) return;
  CCGLProgram* program = ellipseProgram();
  if (!program) return;
  const std::vector<CCPoint> points = filledEllipsePoints(centre, radius, angle, segments, scaleX, scaleY);
  program->use();
  // The builtin uniforms are set first, then the colour is written as one vec4 taken from colour.r
  // onward.
  program->setBuiltinUniforms();
  program->setUniformFloat4Array(g_shader.colourLocation, &colour.r, 1);
  ccGLSetVertexAttribs(kCCVertexAttribFlagPosition);
  // The vertex pointer refers to the local vector, which stays alive until glDrawArrays has read
  // it.
  glVertexAttribPointer(kCCVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, points.data());
  // For 10 segments the fan uses 11 vertices, or 12 when the centre closes it.
  glDrawArrays(GL_TRIANGLE_FAN, 0, GLsizei(segments) + (lineToCentre ? 2 : 1));
  ++ccDrawCallCounter;
}
