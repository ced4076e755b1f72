// Points, segments and the free geometry functions.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "module/game/base/geometry.h"
#include "module/game/base/point3d.h"
#include "module/game/base/point3f.h"
#include "module/game/base/rounding.h"
#include "module/game/base/segment3d.h"
#include "module/game/base/text_utils.h"

namespace {

// Ten significant digits hide the last bits of double arithmetic while keeping the sign of
// negative zero, which the non-unit normal case prints as -0.
std::string text(double value) {
  char out[32];
  std::snprintf(out, sizeof out, "%.10g", value);
  return out;
}
// Seven digits for floats, widened to double for printf.
std::string text(float value) {
  char out[32];
  std::snprintf(out, sizeof out, "%.7g", double(value));
  return out;
}
std::string text(const Point3D& p) { return "(" + text(p.x) + ", " + text(p.y) + ", " + text(p.z) + ")"; }
std::string text(const Point3F& p) { return "(" + text(p.x) + ", " + text(p.y) + ", " + text(p.z) + ")"; }
std::string text(const std::optional<Point3D>& p) { return p ? text(*p) : "none"; }
std::string text(const ColorBytes& c) {
  return std::to_string(c.red) + " " + std::to_string(c.green) + " " + std::to_string(c.blue);
}
// Brackets around each piece make empty pieces visible; no pieces at all gives an empty text.
std::string split(const char* whole, const char* separator) {
  std::vector<std::string> pieces;
  splitString(whole, separator, pieces);
  std::string out;
  for (const std::string& piece : pieces) out += "[" + piece + "]";
  return out;
}

struct Case {
  const char* what;
  std::function<std::string()> result;
  const char* expected;
};

// Each case turns its result into text, so points, optionals and numbers share one table of
// expected texts.
TEST(GeometryTest, EdgeCases) {
  // A crossing at an end of either segment, and parallel or collinear segments, answer none; the
  // crossing at (3, 0) comes from t = 0.3 along the first segment. The angles read 90.04565 and
  // 180.0913 rather than 90 and 180 because of the degree factor.
  const Case cases[] = {
      {"segments meeting at an end point",
       [] { return text(intersectSegments({0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 2, 0})); }, "none"},
      {"one segment ending on the other",
       [] { return text(intersectSegments({0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 2, 0})); }, "none"},
      {"parallel segments", [] { return text(intersectSegments({0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0})); },
       "none"},
      {"collinear overlapping segments",
       [] { return text(intersectSegments({0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0})); }, "none"},
      {"crossing segments, z set to 0",
       [] { return text(intersectSegments({0, 0, 5}, {4, 4, 5}, {0, 4, 7}, {4, 0, 7})); }, "(2, 2, 0)"},
      {"crossing off the middle",
       [] { return text(intersectSegments({0, 0, 0}, {10, 0, 0}, {3, -1, 0}, {3, 4, 0})); }, "(3, 0, 0)"},
      {"segments apart", [] { return text(intersectSegments({0, 0, 0}, {1, 0, 0}, {3, -1, 0}, {3, 4, 0})); },
       "none"},
      {"normalize of zero",
       [] {
         Point3D p;
         // A zero point normalizes to itself and reports length 0.
         const double size = p.normalize();
         return text(p) + " " + text(size);
       },
       "(0, 0, 0) 0"},
      {"normalize of (3, 4, 0)",
       [] {
         Point3D p{3, 4, 0};
         // (3, 4, 0) has length 5, which is returned, and divides to (0.6, 0.8, 0).
         const double size = p.normalize();
         return text(p) + " " + text(size);
       },
       "(0.6, 0.8, 0) 5"},
      {"unit normal of (0, 0) -> (2, 0)", [] { return text(segmentNormal({0, 0, 0}, {2, 0, 0}, true)); },
       "(0, -1, 0)"},
      {"normal of (1, 1) -> (1, 4), not unit", [] { return text(segmentNormal({1, 1, 9}, {1, 4, 2}, false)); },
       "(3, -0, 0)"},
      {"perpendicular directions in degrees", [] { return text(angleBetweenDegrees(0, 0, 1, 0, 5, 5, 5, 9)); },
       "90.04565"},
      {"opposite directions in degrees", [] { return text(angleBetweenDegrees(0, 0, 1, 0, 0, 0, -3, 0)); },
       "180.0913"},
      {"setXRounded of 0.123456789",
       [] {
         Point3D p;
         // Printed at ten digits as 0.1234568, so the setter drops the digits past the seventh
         // decimal here.
         p.setXRounded(0.123456789);
         return text(p.x);
       },
       "0.1234568"},
      {"roundToFractionD of 2.5", [] { return text(roundToFractionD(2.5, 1)); }, "3"},
      {"roundToFractionD of -2.5", [] { return text(roundToFractionD(-2.5, 1)); }, "-2"},
      {"roundToFraction of 0.25 in tenths", [] { return text(roundToFraction(0.25f, 10.0f)); }, "0.3"},
      {"roundPointD to thousandths",
       [] {
         Point3D out;
         // Halves round upward, as -2.5 gives -2: 1234.49 gives 1234, -1234.6 gives -1235 and
         // 7000.6 gives 7001, each then divided by 1000.
         return text(roundPointD(out, {1.23449, -1.2346, 7.0006}, 1000));
       },
       "(1.234, -1.235, 7.001)"},
      {"roundPoint to thousandths, narrowed first",
       [] {
         Point3F out;
         // Each coordinate is narrowed to float before scaling; 2.0006 becomes about 2000.6 and
         // rounds to 2001.
         return text(roundPoint(out, {0.1234, 2.0006, -3.0}, 1000.0f));
       },
       "(0.123, 2.001, -3)"},
      {"index of the minimum of (2, 1, 1)",
       [] {
         const double values[] = {2, 1, 1};
         return std::to_string(indexOfMinimum(values, 3));
       },
       "1"},
      {"minimum compared as floats: the first of float-equal values",
       [] {
         const double values[] = {1.0 + 1e-12, 1.0};
         // 1 + 1e-12 and 1 are the same float, and the strict comparison keeps the first index.
         return std::to_string(indexOfMinimum(values, 2));
       },
       "0"},
      {"index of the minimum of nothing", [] { return std::to_string(indexOfMinimum(nullptr, 0)); }, "0"},
      {"split of 1|2|3", [] { return split("1|2|3", "|"); }, "[1][2][3]"},
      {"split of an empty text", [] { return split("", "|"); }, "[]"},
      {"split of a|", [] { return split("a|", "|"); }, "[a][]"},
      {"split of a||b", [] { return split("a||b", "|"); }, "[a][][b]"},
      {"colour of 0xFF8000", [] { return text(parseColorHex("0xFF8000")); }, "255 128 0"},
      {"colour of 0xFF, too short to read", [] { return text(parseColorHex("0xFF")); }, "0 0 0"},
      {"colour of one character", [] { return text(parseColorHex("0")); }, "0 0 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result(), c.expected) << c.what;
}

// An out parameter may be an operand itself: a - b, then + b, restores a.
TEST(GeometryTest, ResultsMayBeWrittenOverAnOperand) {
  Point3D a{1, 2, 3};
  const Point3D b{10, 20, 30};
  a.subtract(a, b);
  EXPECT_EQ(text(a), "(-9, -18, -27)");
  a.add(a, b);
  EXPECT_EQ(text(a), "(1, 2, 3)");
  a.cross(a, b);  // the other point is taken by value
  EXPECT_EQ(text(a), "(0, 0, 0)") << "parallel vectors";
  Point3D x{1, 0, 0};
  x.cross(x, {0, 1, 0});
  EXPECT_EQ(text(x), "(0, 0, 1)");

  Point3F f{1, 2, 3};
  f.subtract(f, {0.5f, 0.5f, 0.5f});
  EXPECT_EQ(text(f), "(0.5, 1.5, 2.5)");
  // Both operands alias the output, doubling (0.5, 1.5, 2.5).
  f.add(f, f);
  EXPECT_EQ(text(f), "(1, 3, 5)");
}

TEST(GeometryTest, PointSettersLeaveWhatTheySay) {
  Point3D p{1, 2, 3};
  p.clearXY();
  EXPECT_EQ(text(p), "(0, 0, 3)");
  p.setXY(0.1f, 2.5f);  // widened from float
  // The widened value of 0.1f, not the double 0.1.
  EXPECT_EQ(p.x, double(0.1f));
  EXPECT_EQ(p.z, 3.0);
  EXPECT_EQ(text(p.setXYZeroZ(4, 5)), "(4, 5, 0)");
  p.assignXYZ(7, 8, 9);
  // 1.000000049 prints as 1, so the rounding setter drops its digits past the seventh decimal.
  p.setZRounded(1.000000049);
  EXPECT_EQ(text(p), "(7, 8, 1)");
  Point3D copy;
  p.copyTo(copy);
  EXPECT_EQ(text(copy.assign({6, 6, 6})), "(6, 6, 6)");
  // copyTo gave an independent copy: assigning to it leaves p unchanged.
  EXPECT_EQ(text(p), "(7, 8, 1)");
  p.scale(2);
  // Scaled to (14, 16, 2), whose coordinates sum to 32.
  EXPECT_EQ(p.dot({1, 1, 1}), 32.0);
  p.reset();
  EXPECT_EQ(text(p), "(0, 0, 0)");
  EXPECT_EQ(p.length(), 0.0);

  Point3F f;
  f.set(1, 2, 3).scale(2);
  f.setXY(0.5f, 0.25f);
  EXPECT_EQ(text(f), "(0.5, 0.25, 0)") << "setXY of a float point clears z";
  f.setXRounded(0.123456789f);
  EXPECT_EQ(f.x, 0.1234568f);
  // 1e-50 lies below the smallest float and narrows to 0.
  f.fromPoint3D({0.1, 1e-50, -2});
  EXPECT_EQ(f.x, 0.1f);
  EXPECT_EQ(f.y, 0.0f);
  f.addInPlace({1, 1, 1});
  EXPECT_EQ(f.getZ(), -1.0f);
}

// Default construction gives scalar 3, tag 255 and flag 0; set replaces only the ends, while init
// also restores these three defaults.
TEST(GeometryTest, SegmentsKeepTheirTrailingValuesUnlessInitialised) {
  Segment3D segment;
  EXPECT_EQ(segment.scalar, 3.0);
  EXPECT_EQ(segment.tag, 255);
  EXPECT_EQ(segment.flag, 0);
  segment.scalar = 9;
  segment.tag = 1;
  segment.flag = 2;
  segment.set({1, 2, 0}, {3, 4, 0});
  EXPECT_EQ(text(segment.start) + text(segment.end), "(1, 2, 0)(3, 4, 0)");
  EXPECT_EQ(segment.scalar, 9.0);
  EXPECT_EQ(segment.tag, 1);
  segment.init(segment.end, segment.start);  // the ends are taken by value
  EXPECT_EQ(text(segment.start) + text(segment.end), "(3, 4, 0)(1, 2, 0)");
  EXPECT_EQ(segment.scalar, 3.0);
  EXPECT_EQ(segment.tag, 255);
  EXPECT_EQ(segment.flag, 0);
}

TEST(GeometryTest, DistancesMidpointsAndEdgeParameters) {
  // A 3-4-5 triangle in x and y.
  EXPECT_EQ(distance3D({1, 1, 1}, {4, 5, 1}), 5.0);
  EXPECT_EQ(distance3D({1, 1, 1}, {1, 1, 1}), 0.0);
  Point3D mid;
  EXPECT_EQ(text(midpoint(mid, {0, 0, 0}, {3, -4, 8})), "(1.5, -2, 4)");
  Point3F midF;
  EXPECT_EQ(text(midpointF({0, 0, 0}, {1, 3, -5}, midF)), "(0.5, 1.5, -2.5)");

  // z is dropped from all three points first.
  Point3D p{3, 0, 7}, a{0, 0, 2}, b{4, 0, -9};
  // Once z is zeroed, p lies 3 of the 4 units from a to b.
  EXPECT_EQ(edgeParameter(p, a, b), 0.75);
  EXPECT_EQ(p.z + a.z + b.z, 0.0);
}

TEST(GeometryTest, ProjectionOverwritesTheDirection) {
  Point3D out;
  Point3D direction{2, 0, 0};
  // w = (4, 2), w·dir = 8 and |dir|² = 4, so dir is scaled by 2 to (4, 0, 0) and added to the
  // origin.
  projectOnLine(out, {5, 3, 0}, {1, 1, 0}, direction);
  EXPECT_EQ(text(out), "(5, 1, 0)");
  EXPECT_EQ(text(direction), "(4, 0, 0)") << "scaled to the foot";

  Point3D slanted{1, 1, 0};
  // w·dir = 2 equals |dir|², so the scale is 1 and the foot is origin + (1, 1, 0).
  projectOnLine(out, {2, 0, 0}, {0, 0, 0}, slanted);
  EXPECT_EQ(text(out), "(1, 1, 0)");

  Point3D none;
  // |dir|² is 0, so dir is scaled by 0 and the origin comes back.
  projectOnLine(out, {5, 3, 0}, {1, 1, 0}, none);
  EXPECT_EQ(text(out), "(1, 1, 0)") << "a zero direction answers the origin";
}

}  // namespace
