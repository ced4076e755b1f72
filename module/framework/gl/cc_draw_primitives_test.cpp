// The drawing primitives: the vertices and modes the driver receives, one
// counted draw call each, and what they draw on Mesa.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/engine/gl/gl_forwarders.h"
#include "module/framework/gl/cc_draw_call_counter.h"
#include "module/framework/gl/cc_draw_primitives.h"
#include "module/framework/gl/cc_gl_enums.h"
#include "module/framework/gl/cc_gl_matrix.h"
#include "module/framework/test/draw_recorder.h"
#include "module/framework/test/framework_gl_fixture.h"

namespace scene2d {
namespace {

using namespace qkgl;

// With the orthographic projection set in SetUp, one unit is one pixel of this 64 by 64 surface.
constexpr int32_t kSurfaceSize = 64;

class DrawPrimitivesTest : public FrameworkGLTest {
 protected:
  void SetUp() override {
    FrameworkGLTest::SetUp();
    ASSERT_TRUE(startGL(kSurfaceSize, kSurfaceSize));
    // Every draw made after this is read back from draw_recorder::draws with its mode and
    // vertices.
    draw_recorder::install();
    // Surface pixels are units.
    ccMat4 ortho;
    ccGLMatrixMode(GL_PROJECTION);
    // Maps x and y from 0 to 64 onto the surface, so pixel (x, y) has its centre at (x + 0.5, y +
    // 0.5). This is why the lines below sit at 8.5.
    ccGLMultMatrix(ccMat4Ortho(&ortho, 0, kSurfaceSize, 0, kSurfaceSize, -1, 1));
    ccGLMatrixMode(GL_MODELVIEW);
    // The drawing colour lives in a static that outlasts each test, so every test starts from
    // white.
    ccSetDrawColor(1, 1, 1, 1);
  }

  void clear() {
    // Opaque black, so pixels that no draw touches read 0x000000FF.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  void expectVertices(const std::vector<CCPoint>& got, const std::vector<CCPoint>& want) {
    // The tolerance absorbs cos and sin of multiples of a quarter turn, which do not come out
    // exactly 0.
    draw_recorder::expectVertices(got, want, 1e-4f);
  }
};

TEST_F(DrawPrimitivesTest, ACircleVisitsItsSegmentsAndTheCentreWhenAsked) {
  ccDrawCircle(CCPoint(0, 0), 10, 0, 4, false);
  ccDrawCircle(CCPoint(0, 0), 10, 0, 4, true);
  ASSERT_EQ(draw_recorder::draws.size(), 2u);
  // Four segments step a quarter turn each from angle 0, and the fifth point repeats the first.
  // The second circle adds the centre (0, 0) after these.
  const std::vector<CCPoint> round = {{10, 0}, {0, 10}, {-10, 0}, {0, -10}, {10, 0}};
  EXPECT_EQ(draw_recorder::draws[0].mode, GL_LINE_STRIP);
  expectVertices(draw_recorder::draws[0].vertices, round);
  std::vector<CCPoint> toCentre = round;
  toCentre.push_back({0, 0});
  expectVertices(draw_recorder::draws[1].vertices, toCentre);
}

TEST_F(DrawPrimitivesTest, ScalesStretchACircleIntoAnEllipseAroundItsCentre) {
  ccDrawCircleScaled(CCPoint(5, -3), 10, 0, 4, false, 2, 1);
  ccDrawCircle(CCPoint(5, -3), 10, 3.14159265f / 2, 4, false);  // started a quarter turn on
  ASSERT_EQ(draw_recorder::draws.size(), 2u);
  // A scaleX of 2 makes the x radius 20, so the rim runs from 5 + 20 = 25 to 5 - 20 = -15 while y
  // still spans -13 to 7.
  expectVertices(draw_recorder::draws[0].vertices, {{25, -3}, {5, 7}, {-15, -3}, {5, -13}, {25, -3}});  // 40 by 20
  // Starting a quarter turn on puts the first point at the top, (5, 7), and the circle goes on
  // anticlockwise to the left, (-5, -3).
  expectVertices(draw_recorder::draws[1].vertices, {{5, 7}, {-5, -3}, {5, -13}, {15, -3}, {5, 7}});
}

TEST_F(DrawPrimitivesTest, EachPrimitiveIsOneCountedDrawOfItsMode) {
  const CCPoint triangle[] = {{1, 1}, {9, 1}, {1, 9}};
  const CCPoint square[] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}};
  const struct {
    const char* what;
    void (*draw)(const CCPoint*, const CCPoint*);
    GLenum mode;
    size_t vertices;
  } cases[] = {
      {"point", [](const CCPoint* t, const CCPoint*) { ccDrawPoint(t[0]); }, GL_POINTS, 1},
      {"line", [](const CCPoint* t, const CCPoint*) { ccDrawLine(t[0], t[1]); }, GL_LINES, 2},
      {"closed polygon", [](const CCPoint* t, const CCPoint*) { ccDrawPolygon(t, 3, true); }, GL_LINE_LOOP, 3},
      {"open polygon", [](const CCPoint* t, const CCPoint*) { ccDrawPolygon(t, 3, false); }, GL_LINE_STRIP, 3},
      {"filled polygon", [](const CCPoint*, const CCPoint* s) { ccDrawFilledPolygon(s, 4, {1, 0, 0, 1}); },
       GL_TRIANGLE_FAN, 4},
      {"circle", [](const CCPoint*, const CCPoint*) { ccDrawCircle(CCPoint(8, 8), 4, 0, 12, false); }, GL_LINE_STRIP,
       13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    draw_recorder::draws.clear();
    // The counter is compared relative to its value before the call, so earlier draws in the loop
    // do not matter.
    const uint32_t before = ccDrawCallCounter;
    c.draw(triangle, square);
    EXPECT_EQ(ccDrawCallCounter, before + 1);
    ASSERT_EQ(draw_recorder::draws.size(), 1u);
    EXPECT_EQ(draw_recorder::draws[0].mode, c.mode);
    EXPECT_EQ(draw_recorder::draws[0].vertices.size(), c.vertices);
  }
  // One check after all six cases covers any GL error that any of them raised.
  EXPECT_EQ(GLenum(glGetError()), GL_NO_ERROR);
}

TEST_F(DrawPrimitivesTest, ACircleOfNoSegmentsDrawsNothing) {
  for (int32_t segments : {0, -1, -2, -100}) ccDrawCircle(CCPoint(8, 8), 4, 0, segments, true);
  EXPECT_TRUE(draw_recorder::draws.empty());
  // Compared with 0, so the counter is expected to be 0 when this test starts.
  EXPECT_EQ(ccDrawCallCounter, 0u);
}

TEST_F(DrawPrimitivesTest, ALineAndAPointInTheDrawingColour) {
  clear();
  ccSetDrawColor(1, 0, 0, 1);
  // At y = 8.5 the line passes through the centres of row 8. Row 10 stays black.
  ccDrawLine(CCPoint(0, 8.5f), CCPoint(kSurfaceSize, 8.5f));
  ccSetDrawColor(0, 0, 1, 1);
  // A point of size 1 at (40.5, 40.5) fills only pixel (40, 40), so its neighbour (41, 40) stays
  // black.
  ccDrawPoint(CCPoint(40.5f, 40.5f));
  // Expected pixels are written as 0xRRGGBBAA; the red line with colour (1, 0, 0, 1) reads
  // 0xFF0000FF.
  expectPixel(32, 8, 0xFF0000FF);
  expectPixel(32, 10, 0x000000FF);
  expectPixel(40, 40, 0x0000FFFF);
  expectPixel(41, 40, 0x000000FF);
}

TEST_F(DrawPrimitivesTest, AClosedTriangleHasAThirdSideThatTheOpenOneLacks) {
  // Down the hypotenuse, down x = 8 to the right angle, and only when
  // closed back along y = 8.
  const CCPoint triangle[] = {{56.5f, 8.5f}, {8.5f, 56.5f}, {8.5f, 8.5f}};
  ccSetDrawColor(0, 1, 0, 1);
  for (bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "closed" : "open");
    clear();
    ccDrawPolygon(triangle, 3, closed);
    expectPixel(32, 32, 0x00FF00FF);
    expectPixel(8, 32, 0x00FF00FF);
    // Pixel (32, 8) lies only on the side from (8.5, 8.5) back to (56.5, 8.5), which the line loop
    // adds and the line strip leaves out.
    expectPixel(32, 8, closed ? 0x00FF00FF : 0x000000FF);
    expectPixel(20, 20, 0x000000FF);  // an outline only
  }
}

TEST_F(DrawPrimitivesTest, AFilledPolygonKeepsTheDrawingColourForTheNextLine) {
  clear();
  ccSetDrawColor(0, 0, 1, 1);
  const CCPoint square[] = {{16, 16}, {48, 16}, {48, 48}, {16, 48}};
  // The square spans pixels 16 to 48 in yellow, while the drawing colour is still blue for the
  // line at y = 4.5 below.
  ccDrawFilledPolygon(square, 4, {1, 1, 0, 1});
  ccDrawLine(CCPoint(0, 4.5f), CCPoint(kSurfaceSize, 4.5f));
  expectPixel(32, 32, 0xFFFF00FF);
  expectPixel(20, 44, 0xFFFF00FF);
  expectPixel(8, 8, 0x000000FF);
  expectPixel(32, 4, 0x0000FFFF);
}

TEST_F(DrawPrimitivesTest, DrawingGoesOnAfterTheProgramsAreRebuilt) {
  clear();
  ccSetDrawColor(1, 0, 1, 1);
  ccDrawLine(CCPoint(0, 8.5f), CCPoint(kSurfaceSize, 8.5f));
  // The director's purge at the end of a run; a later run draws again.
  CCShaderCache::purgeShared();
  ccDrawLine(CCPoint(0, 12.5f), CCPoint(kSurfaceSize, 12.5f));
  expectPixel(32, 8, 0xFF00FFFF);
  expectPixel(32, 12, 0xFF00FFFF);
}

}  // namespace
}  // namespace scene2d
