// The drawing surface transform: the numbers by hand, then on Mesa.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/gl/gl_surface_transform.h"
#include "module/engine/test/fixture_gl.h"

namespace {

using namespace qkgl;
using Settings = std::vector<std::pair<const char*, const char*>>;

// Drives the transform through a recorded host GL, with the settings replaced in full before each
// surface change.
class GLTransformTest : public GLTest {
 protected:
  // The transform for a surface under those settings, the host's GL
  // answering 0 (its calls recorded).
  void apply(const Settings& settings, int32_t width, int32_t height, int32_t rotation = 0) {
    // Old settings are dropped so each case sees only its own.
    host().settings.clear();
    for (const auto& [name, value] : settings) host().setSetting("GL", name, value);
    QkGLSettingsLoad(false);
    QkGLSurfaceChanged(width, height, rotation);
  }
  // In the order of each case's numbers vector.
  static std::vector<int32_t> numbers() {
    const QkGLSurfaceTransform& t = QkGLSurface();
    return {t.drawWidth, t.drawHeight, t.virtualRotation, t.scaleX, t.scaleY, t.barWidth, t.barHeight};
  }
};

TEST_F(GLTransformTest, TheTransformOfEachSurfaceAndSetting) {
  // Host queries answer 0; only the arithmetic is checked.
  gl().answerZero();
  struct Case {
    const char* what;
    Settings settings;
    int32_t width, height, rotation;
    // draw width, draw height, virtual rotation, scale x, scale y, bar width, bar height
    std::vector<int32_t> numbers;
    QkGLPoint from, to;
  };
  // On 1024 x 768 this fits tighter across: scaleY 3637, and 43-row bars at the top and bottom.
  const Settings letterbox480 = {{"VirtualWidth", "480"}, {"VirtualHeight", "320"}, {"VirtualLetterbox", "1"}};
  // Pillars: 320 x 320 gives scaleX = 768*4096/1024 = 3072 and side bars of (1024 - 768)/2 = 128.
  // A 0 x 0 surface with fixed sizes maps every point to 0, since 0*x/area is 0. A following size
  // over a zero side leaves drawWidth 0, so the point comes back unchanged. A turned 768 x 1024
  // surface at one quarter turn maps (0, 0) through b = 0, c = 480 over a 320 x 480 area to (0 +
  // 43, 1024).
  const Case cases[] = {
      {"letterbox 480 x 320 on 1024 x 768", letterbox480, 1024, 768, 0, {480, 320, 0, 4096, 3637, 0, 43},
       {480, 320}, {1024, 724}},
      {"letterbox corner", letterbox480, 1024, 768, 0, {480, 320, 0, 4096, 3637, 0, 43}, {0, 0}, {0, 43}},
      {"no virtual size", {}, 1024, 768, 0, {1024, 768, 0, 4096, 4096, 0, 0}, {10, 20}, {10, 20}},
      {"only the height", {{"VirtualHeight", "320"}}, 1024, 768, 0, {426, 320, 0, 4096, 4096, 0, 0}, {426, 320},
       {1024, 768}},
      {"only the width", {{"VirtualWidth", "512"}}, 1024, 768, 0, {512, 384, 0, 4096, 4096, 0, 0}, {256, 192},
       {512, 384}},
      {"both sizes, no letterbox", {{"VirtualWidth", "480"}, {"VirtualHeight", "320"}}, 1024, 768, 0,
       {480, 320, 0, 4096, 4096, 0, 0}, {240, 160}, {512, 384}},
      {"pillars", {{"VirtualWidth", "320"}, {"VirtualHeight", "320"}, {"VirtualLetterbox", "1"}}, 1024, 768, 0,
       {320, 320, 0, 3072, 4096, 128, 0}, {320, 320}, {896, 768}},
      {"-90 degrees is three quarter turns", {{"VirtualRotate", "-90"}}, 1024, 768, 0,
       {768, 1024, 3, 4096, 4096, 0, 0}, {0, 0}, {1024, 0}},
      {"450 degrees is one", {{"VirtualRotate", "450"}}, 1024, 768, 0, {768, 1024, 1, 4096, 4096, 0, 0}, {0, 0},
       {0, 768}},
      {"a turned surface letterboxed", letterbox480, 768, 1024, 1, {480, 320, 0, 3637, 4096, 43, 0}, {0, 0},
       {43, 1024}},
      // Steps that would divide by zero keep the unscaled transform.
      {"a 0 x 0 surface", letterbox480, 0, 0, 0, {480, 320, 0, 4096, 4096, 0, 0}, {7, 9}, {0, 0}},
      {"a 0 x 0 surface, sizes following it", {{"VirtualHeight", "320"}}, 0, 0, 0, {0, 320, 0, 4096, 4096, 0, 0},
       {7, 9}, {7, 9}},
      {"virtual size 0", {{"VirtualWidth", "0"}, {"VirtualHeight", "0"}, {"VirtualLetterbox", "1"}}, 1024, 768, 0,
       {0, 0, 0, 4096, 4096, 0, 0}, {7, 9}, {7, 9}},
  };
  // Each case starts from fresh settings and does not depend on the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    apply(c.settings, c.width, c.height, c.rotation);
    EXPECT_EQ(numbers(), c.numbers);
    const QkGLPoint p = QkGLTransformPoint(c.from);
    EXPECT_EQ(p.x, c.to.x);
    EXPECT_EQ(p.y, c.to.y);
  }
}

// With the virtual resolution off, the draw sizes stay 0 and viewports reach the host as given.
TEST_F(GLTransformTest, WithoutTheVirtualResolutionNothingIsComputedOrTransformed) {
  gl().answerZero();
  apply({{"VirtualResolution", "0"}, {"VirtualWidth", "480"}, {"VirtualHeight", "320"}}, 1024, 768);
  EXPECT_EQ(QkGLGetInt(0), 0);
  EXPECT_EQ(QkGLGetInt(1), 0);
  const QkGLPoint p = QkGLTransformPoint({33, 44});
  EXPECT_EQ(p.x, 33);
  EXPECT_EQ(p.y, 44);
  glViewport(1, 2, 3, 4);
  EXPECT_EQ(gl().callsOf("glViewport").back().args, (std::vector<double>{1, 2, 3, 4}));
}

TEST_F(GLTransformTest, PointsTurnWithTheRotation) {
  gl().answerZero();
  // Surface 200 x 100, drawing area 100 x 50: twice the size each way.
  struct Case {
    const char* degrees;
    int32_t rotation;
    QkGLPoint to;
  };
  // Each point is turned within a 100 x 50 area, then doubled onto the 200 x 100 surface. The draw
  // width stays 100 because an odd turn swaps the sizes and swaps them back.
  const Case cases[] = {
      {"0", 0, {20, 40}},     // (10, 20) scaled
      {"90", 1, {80, 90}},    // (20, 100 - 10) on a 50 x 100 area
      {"180", 2, {180, 60}},  // (100 - 10, 50 - 20)
      {"270", 3, {120, 10}},  // (50 - 20, 10) on a 50 x 100 area
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    apply({{"VirtualWidth", "100"}, {"VirtualHeight", "50"}, {"VirtualRotate", c.degrees}}, 200, 100);
    EXPECT_EQ(QkGLGetInt(2), c.rotation);
    EXPECT_EQ(QkGLGetInt(0), 100);
    const QkGLPoint p = QkGLTransformPoint({10, 20});
    EXPECT_EQ(p.x, c.to.x);
    EXPECT_EQ(p.y, c.to.y);
  }
  // The device's own rotation adds to the virtual one.
  apply({{"VirtualRotate", "270"}}, 100, 200, 3);
  // Virtual 270 degrees is 3 quarter turns; with surface rotation 3, (3 + 3) mod 4 = 2.
  EXPECT_EQ(QkGLGetInt(2), 2);
}

TEST_F(GLTransformTest, RectanglesAreTransformedAndScissorsKeptOutOfTheBars) {
  gl().answerZero();
  // The drawing area is {0, 43, 1024, 682}.
  apply({{"VirtualWidth", "480"}, {"VirtualHeight", "320"}, {"VirtualLetterbox", "1"}}, 1024, 768);
  // Calls from the surface change are dropped so each case finds only its own call.
  gl().calls.clear();
  struct Case {
    const char* call;
    std::vector<GLint> given;
    std::vector<double> host;
  };
  // In the fourth case, corners (-10, -10) and (590, 390) map to (-21, 22) and (1258, 874), and
  // clamping trims all four edges to the drawing area. In the last case, both corners map below
  // row 43 (y -170 and -63), so the height goes negative and is kept at 0. Viewports are not
  // clamped, so they get 681 rows where the scissor gets 682.
  const Case cases[] = {
      {"glViewport", {0, 0, 480, 320}, {0, 43, 1024, 681}},
      {"glViewport", {480, 320, -480, -320}, {0, 43, 1024, 681}},
      {"glScissor", {0, 0, 480, 320}, {0, 43, 1024, 681}},
      {"glScissor", {-10, -10, 600, 400}, {0, 43, 1024, 682}},
      {"glScissor", {0, -100, 10, 50}, {0, 43, 21, 0}},  // inside the bottom bar: empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.given[0]) + "," + std::to_string(c.given[1]));
    const size_t mark = gl().calls.size();
    const auto& g = c.given;
    if (std::string(c.call) == "glViewport")
      glViewport(g[0], g[1], g[2], g[3]);
    else
      glScissor(g[0], g[1], g[2], g[3]);
    // One host call per wrapper call: no extra enables or disables around a mapped rectangle.
    ASSERT_EQ(gl().calls.size(), mark + 1);
    EXPECT_EQ(gl().calls[mark].name, std::string(c.call));
    EXPECT_EQ(gl().calls[mark].args, c.host);
  }
  // The viewport asked back is the caller's, as integers and as floats.
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // The negative sizes come back as the caller gave them.
  EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{480, 320, -480, -320}));
  GLfloat asFloats[4] = {};
  glGetFloatv(GL_VIEWPORT, asFloats);
  EXPECT_EQ(std::vector<GLfloat>(asFloats, asFloats + 4), (std::vector<GLfloat>{480, 320, -480, -320}));
  // Scissoring "off" while bars show means the drawing area.
  const size_t mark = gl().calls.size();
  glDisable(GL_SCISSOR_TEST);
  // While bars show, a disable becomes a scissor on the drawing area.
  EXPECT_EQ(gl().names(mark), "glScissor");
  EXPECT_EQ(gl().calls[mark].args, (std::vector<double>{0, 43, 1024, 682}));
  apply({}, 1024, 768);  // no bars: a plain disable, after the old bars' one
  const size_t later = gl().calls.size();
  glDisable(GL_SCISSOR_TEST);
  // With the bars gone, the disable goes through.
  EXPECT_EQ(gl().names(later), "glDisable");
}

TEST_F(GLTransformTest, BeforeAnyViewportTheDriverAnswers) {
  // No glViewport has been made, so the query is answered by the driver with the whole 40 x 30
  // surface.
  ASSERT_TRUE(gl().start(qkfake::GLStart{true, 40, 30, true}));
  ASSERT_TRUE(QkGLInit());
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 40, 30}));
}

class GLLetterboxTest : public GLTest {
 protected:
  // The settings go in before the start, so QkGLInit builds the letterboxed transform on 1024 x
  // 768.
  void SetUp() override {
    GLTest::SetUp();
    host().setSetting("GL", "VirtualWidth", "480");
    host().setSetting("GL", "VirtualHeight", "320");
    host().setSetting("GL", "VirtualLetterbox", "1");
    ASSERT_TRUE(gl().start(qkfake::GLStart{true, 1024, 768, true}));
    ASSERT_TRUE(QkGLInit());
  }
  // Each row's colour down one column, as 0xRRGGBBAA.
  std::vector<uint32_t> column(int32_t x) const {
    // One pixel wide and 768 high, four bytes per pixel with red first.
    const std::vector<uint8_t> p = gl().readPixels(x, 0, 1, 768);
    std::vector<uint32_t> rows;
    for (size_t i = 0; i < p.size(); i += 4)
      rows.push_back(uint32_t(p[i]) << 24 | uint32_t(p[i + 1]) << 16 | uint32_t(p[i + 2]) << 8 | p[i + 3]);
    return rows;
  }
  // Rows 0-42 and 725-767 black, 43-724 in `colour`.
  void expectBars(int32_t x, uint32_t colour) const {
    const std::vector<uint32_t> rows = column(x);
    // Stops at the first wrong row, so a failure prints one line.
    for (int y = 0; y < 768; ++y) {
      const uint32_t expected = (y < 43 || y > 724) ? 0x000000FFu : colour;
      if (rows[y] != expected) {
        ADD_FAILURE() << "column " << x << " row " << y << " is " << std::hex << rows[y] << ", expected " << expected;
        return;
      }
    }
  }
};

TEST_F(GLLetterboxTest, ClearsSpareTheBarsAndNoLaterClearOrScissorReachesThem) {
  EXPECT_EQ(QkGLGetInt(0), 480);
  EXPECT_EQ(QkGLGetInt(1), 320);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Both edge columns: the blue clear stops at the bars, which stay opaque black.
  expectBars(0, 0x0000FFFFu);
  expectBars(1023, 0x0000FFFFu);
  GLfloat colour[4] = {};
  // The layer turned the clear colour black for the bars and then restored the caller's.
  glGetFloatv(0x0C22, colour);  // GL_COLOR_CLEAR_VALUE: the caller's comes back
  EXPECT_EQ(std::vector<GLfloat>(colour, colour + 4), (std::vector<GLfloat>{0, 0, 1, 1}));

  glEnable(GL_SCISSOR_TEST);
  // A scissor larger than the surface is clamped, so the red clear still misses the bars.
  glScissor(-100, -100, 2000, 2000);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  expectBars(500, 0xFF0000FFu);
  // Disabling keeps the drawing-area scissor, so the green clear misses them too.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  expectBars(500, 0x00FF00FFu);
  // A viewport over the whole drawing area draws no more than it.
  glViewport(0, 0, 480, 320);
  GLint driverViewport[4] = {};
  // Read from the driver directly, past the wrapper that answers with the caller's viewport.
  gl().driverAs<void (*)(GLenum, GLint*)>("glGetIntegerv")(GL_VIEWPORT, driverViewport);
  EXPECT_EQ(std::vector<GLint>(driverViewport, driverViewport + 4), (std::vector<GLint>{0, 43, 1024, 681}));
}

TEST_F(GLLetterboxTest, SurfaceEventsAndVirtualSettingsApplyAgain) {
  EXPECT_EQ(QkGLSurface().barHeight, 43);
  // For 800 x 600, 6826 < 7680, so scaleY = (800*320/480 = 533)*4096/600 = 3638, and the bars are
  // (600 - 532)/2 = 34 rows.
  gl().fireSurfaceChanged(800, 600);
  EXPECT_EQ(QkGLSurface().surfaceWidth, 800);
  EXPECT_EQ(QkGLSurface().scaleY, 3638);
  EXPECT_EQ(QkGLSurface().barHeight, 34);
  // A change that keeps bars leaves the scissor on the new drawing area.
  using GetInts = void (*)(GLenum, GLint*);
  GLint on = 0, box[4] = {};
  // Read from the driver: the change's bar clear left scissoring on, over 800 x (600 - 2*34).
  gl().driverAs<GetInts>("glGetIntegerv")(GL_SCISSOR_TEST, &on);
  gl().driverAs<GetInts>("glGetIntegerv")(GL_SCISSOR_BOX, box);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(std::vector<GLint>(box, box + 4), (std::vector<GLint>{0, 34, 800, 532}));
  struct Case {
    int row;
    int32_t value;
    std::vector<int32_t> drawAndBars;  // draw width, draw height, bar width, bar height
  };
  // Rows apply one after another and stay set. With the letterbox off, a following width is
  // 800*320/600 = 426. Two following sizes give the surface size, and a quarter turn swaps it.
  // Turning the virtual resolution off keeps the last sizes.
  const Case cases[] = {
      {QK_GL_VIRTUAL_LETTERBOX, 0, {480, 320, 0, 0}},
      {QK_GL_VIRTUAL_WIDTH, -1, {426, 320, 0, 0}},
      {QK_GL_VIRTUAL_HEIGHT, -1, {800, 600, 0, 0}},
      {QK_GL_VIRTUAL_ROTATE, 90, {600, 800, 0, 0}},
      {QK_GL_VIRTUAL_RESOLUTION, 0, {600, 800, 0, 0}},  // kept, no longer computed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kQkGLSettingDefs[c.row].key);
    // Setting a value applies the transform again at once.
    QkGLSetInt(c.row, c.value);
    const QkGLSurfaceTransform& t = QkGLSurface();
    EXPECT_EQ((std::vector<int32_t>{t.drawWidth, t.drawHeight, t.barWidth, t.barHeight}), c.drawAndBars);
  }
  // The surface-size registration is the layer's for as long as it runs.
  EXPECT_EQ(gl().registrations(gl().surfaceEvents, 1), 1);
  // Set up once, with the device-orientation value 4 last.
  EXPECT_EQ(gl().surfaceSetups, (std::vector<std::vector<int32_t>>{{5, 0, 0, 4}}));
}

// A 90-degree virtual turn on a 32 x 32 surface puts a quarter turn back in front of the caller's
// projection and leaves the modelview as given.
TEST_F(GLTransformTest, OnES11TheProjectionIsTurnedBeforeTheCallersMatrix) {
  host().setSetting("GL", "VirtualRotate", "90");
  ASSERT_TRUE(gl().start(qkfake::GLStart{false, 32, 32, true}));
  ASSERT_TRUE(QkGLInit());
  using GetFloats = void (*)(GLenum, GLfloat*);
  const auto read = [&](GLenum which) {
    GLfloat m[16];
    gl().driverAs<GetFloats>("glGetFloatv")(which, m);
    std::vector<float> out;
    // Float rounding of the rotation leaves tiny non-zero values; they are snapped to 0 so the
    // comparison can be exact.
    for (float v : m) out.push_back(std::fabs(v) < 1e-6f ? 0.0f : v);
    return out;
  };
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // A quarter turn back: x goes to -y, y to x.
  EXPECT_EQ(read(GL_PROJECTION_MATRIX), (std::vector<float>{0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  const GLfloat scale[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  glLoadMatrixf(scale);
  // Rotation times diag(2, 3): x is doubled and sent to -y, and y is tripled and sent to x.
  EXPECT_EQ(read(GL_PROJECTION_MATRIX), (std::vector<float>{0, -2, 0, 0, 3, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(scale);
  // Outside the projection, the matrix is loaded untouched.
  EXPECT_EQ(read(GL_MODELVIEW_MATRIX), (std::vector<float>{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

}  // namespace
