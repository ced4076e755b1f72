// The sample art's drawing primitives: shapes cover what they should,
// smooth their edges, blend once per shape, and stay inside the picture;
// sheet frames never reach their neighbours; labels only when asked for.
#include "tools/sampledata/canvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tools/sampledata/picture_files.h"

namespace sampledata {
namespace {

constexpr Rgba kWhite{255, 255, 255, 255};

// The alpha of every pixel added up, in pixels.
float coveredArea(const Canvas& canvas) {
  float area = 0;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) area += float(canvas.at(x, y).a) / 255.0f;
  return area;
}

TEST(Canvas, ShapesCoverTheirAreaWithSmoothEdges) {
  struct Case {
    const char* shape;
    void (*draw)(Canvas&);
    float area;
  };
  constexpr float kPi = 3.14159265f;
  const Case cases[] = {
      {"pixel-aligned square", [](Canvas& c) { c.rect({4, 4, 10, 10}, kWhite); }, 100},
      {"square off the grid", [](Canvas& c) { c.rect({4.5f, 4.25f, 10, 10}, kWhite); }, 100},
      {"triangle", [](Canvas& c) { c.polygon({{2, 2}, {30, 2}, {2, 30}}, kWhite); }, 28 * 28 / 2.0f},
      {"disc", [](Canvas& c) { c.disc({16, 16}, 10, kWhite); }, kPi * 100},
      {"ring", [](Canvas& c) { c.ring({16, 16}, 10, 6, kWhite); }, kPi * (100 - 36)},
      {"half ring", [](Canvas& c) { c.arc({16, 16}, 10, 6, 0, kPi, kWhite); }, kPi * (100 - 36) / 2},
      {"line with round ends", [](Canvas& c) { c.line({8, 16}, {24, 16}, 4, kWhite); }, 16 * 4 + kPi * 4},
      {"rounded box", [](Canvas& c) { c.roundedBox({4, 4, 20, 10}, 5, kWhite); }, 200 - (4 - kPi) * 25},
  };
  for (const Case& test : cases) {
    Canvas canvas(32, 32, {0, 0, 0, 0});
    test.draw(canvas);
    EXPECT_NEAR(coveredArea(canvas), test.area, test.area * 0.02f) << test.shape;
  }
  // Exact edges fill whole pixels; an edge half across a pixel half covers it.
  Canvas square(16, 16, {0, 0, 0, 0});
  square.rect({4, 4, 4.5f, 4}, kWhite);
  EXPECT_EQ(square.at(4, 4).a, 255);
  EXPECT_EQ(square.at(8, 5).a, 128);
  EXPECT_EQ(square.at(9, 5).a, 0);
  EXPECT_EQ(square.at(5, 8).a, 0);
}

TEST(Canvas, WindingEitherWayFillsAndHolesNeedTheirOwnShape) {
  Canvas clockwise(16, 16, {0, 0, 0, 0}), counter(16, 16, {0, 0, 0, 0});
  clockwise.polygon({{2, 2}, {14, 2}, {14, 14}, {2, 14}}, kWhite);
  counter.polygon({{2, 2}, {2, 14}, {14, 14}, {14, 2}}, kWhite);
  EXPECT_EQ(clockwise.rgba(), counter.rgba());
  Canvas ring(32, 32, {0, 0, 0, 0});
  ring.ring({16, 16}, 10, 6, kWhite);
  EXPECT_EQ(ring.at(16, 16).a, 0) << "the ring's middle stays clear";
  EXPECT_EQ(ring.at(16, 8).a, 255);
}

TEST(Canvas, OneShapeBlendsOnceWhereItsPiecesOverlap) {
  // A translucent line: its band and its round ends overlap, and a line
  // crossing its own path twice still blends each pixel once.
  const Rgba glass{255, 0, 0, 128};
  Canvas canvas(32, 32, {0, 0, 0, 0});
  canvas.line({8, 16}, {24, 16}, 6, glass);
  for (const int x : {8, 9, 16, 23, 24}) EXPECT_EQ(canvas.at(x, 16).a, 128) << x;
  Canvas folded(32, 32, {0, 0, 0, 0});
  folded.polygon({{4, 4}, {28, 4}, {28, 28}, {4, 28}, {4, 4}, {28, 4}, {28, 28}, {4, 28}}, glass);
  EXPECT_EQ(folded.at(16, 16).a, 128);
}

TEST(Canvas, BlendsOverWhatIsThere) {
  Canvas canvas(4, 4, {0, 0, 255, 255});
  canvas.rect({0, 0, 4, 4}, {255, 0, 0, 128});
  const Rgba mixed = canvas.at(1, 1);
  EXPECT_EQ(mixed.a, 255);
  EXPECT_NEAR(mixed.r, 128, 1);
  EXPECT_NEAR(mixed.b, 127, 1);
  // Over a clear picture the colour stays, only its alpha is partial.
  Canvas clear(4, 4, {0, 0, 0, 0});
  clear.rect({0, 0, 4, 4}, {200, 100, 50, 64});
  EXPECT_EQ(clear.at(2, 2).r, 200);
  EXPECT_EQ(clear.at(2, 2).a, 64);
}

TEST(Canvas, GradientRunsFromTheTopRowToTheBottomRow) {
  Canvas canvas(2, 11, {0, 0, 0, 0});
  canvas.verticalGradient({0, 0, 2, 11}, {0, 0, 0, 255}, {200, 100, 0, 255});
  EXPECT_EQ(canvas.at(0, 0).r, 0);
  EXPECT_EQ(canvas.at(1, 5).r, 100);
  EXPECT_EQ(canvas.at(1, 5).g, 50);
  EXPECT_EQ(canvas.at(0, 10).r, 200);
}

TEST(Canvas, ShapesPastTheEdgesAreClipped) {
  Canvas canvas(8, 8, {0, 0, 0, 0});
  canvas.disc({0, 0}, 40, kWhite);
  canvas.polygon({{-50, -50}, {60, -40}, {-30, 70}}, kWhite);
  canvas.text({-10, -3}, 4, "HELLO", kWhite);
  Canvas small(3, 3, kWhite);
  canvas.place(small, 6, -1);
  canvas.place(small, -2, 7);
  EXPECT_EQ(canvas.at(7, 7).a, 255);
  EXPECT_EQ(canvas.rgba().size(), 8u * 8u * 4u);
}

TEST(Canvas, BlockLettersAreThreeByFiveWithAGap) {
  Canvas canvas(16, 8, {0, 0, 0, 0});
  EXPECT_EQ(canvas.text({1, 1}, 1, "I1", kWhite), 7);
  EXPECT_EQ(Canvas::textWidth(2, "ABC"), 22);
  // "I": a full top row, a middle column, a full bottom row.
  for (int x = 1; x <= 3; ++x) EXPECT_EQ(canvas.at(x, 1).a, 255) << x;
  EXPECT_EQ(canvas.at(1, 3).a, 0);
  EXPECT_EQ(canvas.at(2, 3).a, 255);
  EXPECT_EQ(canvas.at(4, 3).a, 0) << "the gap between letters";
}

TEST(Sheets, AFrameThatDrawsPastItsBoxNeverReachesItsNeighbours) {
  // The first frame's drawing spills far outside its box.
  const Drawing spill = [](Canvas& canvas, const Box&) { canvas.disc({0, 0}, 100, kWhite); };
  const Drawing nothing = [](Canvas&, const Box&) {};
  const SampleFiles files = sheetFiles("bundle", "sheet", {{"a.png", 8, 8, spill}, {"b.png", 8, 8, nothing}}, {});
  ASSERT_EQ(files.size(), 2u);
  EXPECT_NE(files[0].bytes.find("<key>b.png</key><dict><key>x</key><real>9</real>"), std::string::npos)
      << files[0].bytes;
  const Canvas a = drawPicture(8, 8, spill, "a.png", {});
  EXPECT_EQ(a.at(7, 7).a, 255);
  // The sheet is the first frame, a clear pixel apart, and a clear second.
  Canvas expected(18, 8, {0, 0, 0, 0});
  expected.place(a, 0, 0);
  EXPECT_EQ(files[1].bytes, pngOf(expected));
}

TEST(Pictures, CarryTheirNameOnlyWithLabels) {
  const Drawing plain = [](Canvas& canvas, const Box& box) { canvas.rect(box, {40, 80, 160, 255}); };
  const Canvas bare = drawPicture(64, 32, plain, "NAME", {});
  const Canvas labelled = drawPicture(64, 32, plain, "NAME", {.labels = true});
  for (int x = 0; x < 64; ++x)
    for (int y = 0; y < 32; ++y) EXPECT_EQ(bare.at(x, y).b, 160) << x << "," << y;
  // The label sits in the top left corner, the rest of the picture as drawn.
  int changed = 0;
  for (int x = 0; x < 64; ++x)
    for (int y = 0; y < 32; ++y) changed += labelled.at(x, y).b != 160;
  EXPECT_GT(changed, 20);
  EXPECT_EQ(labelled.at(40, 20).b, 160);
}

}  // namespace
}  // namespace sampledata
