/*
 * Draws points, lines, polygons and circles by passing each public call to the anonymous draw(),
 * which issues one glDrawArrays and adds 1 to ccDrawCallCounter. draw() first runs ccDrawInit, so
 * the uniform-colour program and its uniform locations are fetched again whenever the shader
 * cache's id changes. Then it enables only the position attribute, uses the program, sets its
 * builtin uniforms and the colour, and points the position attribute at the caller's vertices. The
 * static g_draw holds the program, the locations, the drawing colour and the point size that all
 * calls share.
 */
#include "module/framework/gl/cc_draw_primitives.h"

#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/gl/cc_builtin_shaders.h"
#include "module/framework/gl/cc_draw_call_counter.h"
#include "module/framework/gl/cc_gl_enums.h"
#include "module/framework/gl/cc_gl_program.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/gl/cc_shader_cache.h"

namespace scene2d {
namespace {

using namespace qkgl;

// glVertexAttribPointer reads a CCPoint array with stride 0 as packed float pairs, so any padding
// in CCPoint would shift every vertex after the first.
static_assert(sizeof(CCPoint) == 2 * sizeof(GLfloat), "points go to GL as two floats each");

// Kept between calls; cacheId lets ccDrawInit tell a rebuilt shader cache from the one its program
// and locations came from.
struct DrawState {
  bool initialised = false;
  uint32_t cacheId = 0;  // the shader cache the program came from
  CCGLProgram* program = nullptr;
  GLint colourLocation = -1;
  GLint pointSizeLocation = -1;
  ccColor4F colour = {1.0f, 1.0f, 1.0f, 1.0f};
  GLfloat pointSize = 1.0f;
};

DrawState g_draw;

// One draw of the vertices in the colour given.
void draw(GLenum mode, const CCPoint* vertices, GLsizei count, const ccColor4F& colour) {
  ccDrawInit();
  ccGLSetVertexAttribs(kCCVertexAttribFlagPosition);
  CCGLProgram* program = g_draw.program;
  program->use();
  program->setBuiltinUniforms();
  program->setUniformFloat4Array(g_draw.colourLocation, &colour.r, 1);
  // The point size goes to the program only for point draws; other modes leave u_pointSize as it
  // was.
  if (mode == GL_POINTS) program->setUniformFloat(g_draw.pointSizeLocation, g_draw.pointSize);
  glVertexAttribPointer(kCCVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, vertices);
  glDrawArrays(mode, 0, count);
  // Counted once per call, after the draw; the tests check for exactly one more per primitive.
  ++ccDrawCallCounter;
}

}  // namespace

// Returns at once when the program came from the current cache; otherwise it looks up
// ShaderPosition_uColor and its two uniform locations and records the cache's id.
void ccDrawInit() {
  // Taken again after the director's purge rebuilt the programs: the old
  // one is gone with its cache.
  CCShaderCache* cache = CCShaderCache::shared();
  if (g_draw.initialised && g_draw.cacheId == cache->getId()) return;
  g_draw.program = cache->findProgram(kCCShaderPositionUColor);
  g_draw.colourLocation = g_draw.program->getUniformLocation("u_color");
  g_draw.pointSizeLocation = g_draw.program->getUniformLocation("u_pointSize");
  g_draw.cacheId = cache->getId();
  g_draw.initialised = true;
}

void ccSetDrawColor(float r, float g, float b, float a) { g_draw.colour = {r, g, b, a}; }

void ccDrawPoint(const CCPoint& point) { draw(GL_POINTS, &point, 1, g_draw.colour); }

void ccDrawLine(const CCPoint& from, const CCPoint& to) {
  const CCPoint vertices[2] = {from, to};
  draw(GL_LINES, vertices, 2, g_draw.colour);
}

void ccDrawPolygon(const CCPoint* points, uint32_t count, bool closed) {
  draw(closed ? GL_LINE_LOOP : GL_LINE_STRIP, points, GLsizei(count), g_draw.colour);
}

// The colour is passed straight to draw(), so g_draw.colour stays as it was for the next outline.
void ccDrawFilledPolygon(const CCPoint* points, uint32_t count, const ccColor4F& colour) {
  draw(GL_TRIANGLE_FAN, points, GLsizei(count), colour);
}

void ccDrawCircleScaled(const CCPoint& centre, float radius, float angle, int32_t segments, bool lineToCentre,
                        float scaleX, float scaleY) {
  // Zero or negative segments return before allocating, drawing or counting anything.
  if (segments < 1) return;
  // Room for segments+1 rim points plus the centre. If the allocation fails, nothing is drawn.
  auto* points = static_cast<CCPoint*>(qkcrt::calloc(size_t(segments) + 2, sizeof(CCPoint)));
  if (!points) return;
  const float step = 6.2831855f / float(segments);
  // The loop runs to i == segments, so the last rim point lands a full turn on, back on the first.
  // With 4 segments, radius 10 and angle 0 this gives (10,0), (0,10), (-10,0), (0,-10), (10,0).
  for (int32_t i = 0; i <= segments; ++i) {
    const float theta = angle + float(i) * step;
    points[i] = {radius * qkcrt::cosf(theta) * scaleX + centre.x, radius * qkcrt::sinf(theta) * scaleY + centre.y};
  }
  // The centre is always written, but it is only sent when lineToCentre raises the count from
  // segments+1 to segments+2.
  points[segments + 1] = centre;
  draw(GL_LINE_STRIP, points, lineToCentre ? segments + 2 : segments + 1, g_draw.colour);
  qkcrt::free(points);
}

void ccDrawCircle(const CCPoint& centre, float radius, float angle, int32_t segments, bool lineToCentre) {
  ccDrawCircleScaled(centre, radius, angle, segments, lineToCentre, 1.0f, 1.0f);
}

}  // namespace scene2d
