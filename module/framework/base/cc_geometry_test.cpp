/*
 * Checks the geometry value types against hand-computed values through gtest. The tests cover
 * exact comparison, edge-inclusive containment and intersection, and affine concatenation,
 * application, inversion and translation. They also cover how braced text is split and parsed into
 * points, sizes and rectangles. Several cases use tables of inputs with the expected result, and
 * every entry is reported with its input on failure.
 */
#include <gtest/gtest.h>

#include "module/framework/base/cc_affine_transform.h"
#include "module/framework/base/cc_geometry_text.h"
#include "module/framework/base/cc_point.h"
#include "module/framework/base/cc_rect.h"
#include "module/framework/base/cc_size.h"

using namespace scene2d;

namespace {

// Each field is compared with exact float equality, and the failing field shows up in the gtest
// message by its expression.
void expectTransform(const CCAffineTransform& t, const CCAffineTransform& expected) {
  EXPECT_EQ(t.a, expected.a);
  EXPECT_EQ(t.b, expected.b);
  EXPECT_EQ(t.c, expected.c);
  EXPECT_EQ(t.d, expected.d);
  EXPECT_EQ(t.tx, expected.tx);
  EXPECT_EQ(t.ty, expected.ty);
}

TEST(GeometryTest, ValuesStartAtZeroAndCompareExactly) {
  EXPECT_TRUE(CCPoint().equals(CCPointZero));
  EXPECT_TRUE(CCSize().equals(CCSizeZero));
  EXPECT_TRUE(CCRect().equals(CCRectZero));
  EXPECT_TRUE(CCPoint(1.5f, -2.0f).equals(CCPoint(1.5f, -2.0f)));
  // Near 0.1 the float spacing is about 7.5e-9, so adding 1e-7 gives a different value, and equals
  // has no tolerance.
  EXPECT_FALSE(CCPoint(0.1f, 0.0f).equals(CCPoint(0.1f + 1e-7f, 0.0f)));
  CCSize size;
  size.setSize(3.0f, 4.0f);
  EXPECT_TRUE(size.equals(CCSize(3.0f, 4.0f)));
  CCRect rect;
  rect.setRect(1.0f, 2.0f, 3.0f, 4.0f);
  CCRect copy = rect;
  EXPECT_TRUE(copy.equals(CCRect(1.0f, 2.0f, 3.0f, 4.0f)));
  EXPECT_FALSE(copy.equals(CCRect(1.0f, 2.0f, 3.0f, 5.0f)));
  // The origin (1, 2) and size (3, 4) give x from 1 to 4 and y from 2 to 6.
  EXPECT_EQ(rect.getMinX(), 1.0f);
  EXPECT_EQ(rect.getMaxX(), 4.0f);
  EXPECT_EQ(rect.getMinY(), 2.0f);
  EXPECT_EQ(rect.getMaxY(), 6.0f);
}

TEST(GeometryTest, ARectangleContainsItsEdges) {
  // The rectangle spans x 10 to 40 and y 20 to 60. Edge and corner points count as inside, and
  // points 0.01 beyond count as outside.
  const CCRect rect(10.0f, 20.0f, 30.0f, 40.0f);
  const struct {
    CCPoint point;
    bool inside;
  } cases[] = {
      {{10.0f, 30.0f}, true},  {{40.0f, 30.0f}, true},  {{25.0f, 20.0f}, true},   {{25.0f, 60.0f}, true},
      {{10.0f, 20.0f}, true},  {{40.0f, 60.0f}, true},  {{25.0f, 40.0f}, true},   {{9.99f, 30.0f}, false},
      {{40.01f, 30.0f}, false}, {{25.0f, 19.99f}, false}, {{25.0f, 60.01f}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rect.containsPoint(c.point), c.inside) << c.point.x << "," << c.point.y;
}

TEST(GeometryTest, RectanglesThatTouchIntersect) {
  // Rectangles that only share an edge or a corner intersect. A gap of 0.5 does not. Each case is
  // checked both ways round for symmetry.
  const CCRect rect(0.0f, 0.0f, 10.0f, 10.0f);
  const struct {
    CCRect other;
    bool intersects;
  } cases[] = {
      {{10.0f, 0.0f, 5.0f, 5.0f}, true},     // shares the right edge
      {{-5.0f, 0.0f, 5.0f, 5.0f}, true},     // shares the left edge
      {{0.0f, 10.0f, 5.0f, 5.0f}, true},     // shares the top edge
      {{0.0f, -5.0f, 5.0f, 5.0f}, true},     // shares the bottom edge
      {{10.0f, 10.0f, 1.0f, 1.0f}, true},    // one corner
      {{2.0f, 2.0f, 1.0f, 1.0f}, true},      // inside
      {{-5.0f, -5.0f, 20.0f, 20.0f}, true},  // around
      {{10.5f, 0.0f, 5.0f, 5.0f}, false},
      {{-5.5f, 0.0f, 5.0f, 5.0f}, false},
      {{0.0f, 10.5f, 5.0f, 5.0f}, false},
      {{0.0f, -5.5f, 5.0f, 5.0f}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rect.intersects(c.other), c.intersects) << c.other.origin.x << "," << c.other.origin.y;
    EXPECT_EQ(c.other.intersects(rect), c.intersects) << c.other.origin.x << "," << c.other.origin.y;
  }
}

TEST(GeometryTest, AffineOperationsAgainstHandComputedValues) {
  const CCAffineTransform t1 = ccAffineMake(2.0f, 1.0f, 3.0f, 4.0f, 5.0f, 6.0f);
  const CCAffineTransform t2 = ccAffineMake(1.0f, 2.0f, 0.0f, 1.0f, -1.0f, 3.0f);
  // a = 2*1 + 1*0, b = 2*2 + 1*1, c = 3*1 + 4*0, d = 3*2 + 4*1,
  // tx = 5*1 + 6*0 - 1, ty = 5*2 + 6*1 + 3.
  expectTransform(ccAffineConcat(t1, t2), {2.0f, 5.0f, 3.0f, 10.0f, 4.0f, 19.0f});
  // t1 then t2 maps a point as t2(t1(p)).
  const CCPoint p(1.0f, 2.0f);
  const CCPoint once = ccPointApplyAffine(p, ccAffineConcat(t1, t2));
  const CCPoint twice = ccPointApplyAffine(ccPointApplyAffine(p, t1), t2);
  EXPECT_TRUE(once.equals(twice));
  // (2*1 + 3*2 + 5, 1*1 + 4*2 + 6)
  EXPECT_TRUE(ccPointApplyAffine(p, t1).equals(CCPoint(13.0f, 15.0f)));

  // det = 2*4 - 1*3 = 5, k = 0.2: scaled by 5 the inverse is
  // (4, -1, -3, 2, 3*6 - 4*5, 1*5 - 2*6).
  const CCAffineTransform inverse = ccAffineInvert(ccAffineMake(2.0f, 1.0f, 3.0f, 4.0f, 5.0f, 6.0f));
  const float k = 1.0f / 5.0f;
  expectTransform(inverse, {4.0f * k, -1.0f * k, -3.0f * k, 2.0f * k, k * -2.0f, k * -7.0f});
  // A transform whose inverse is exact in float: scale 2 and 4, move (6, -8).
  expectTransform(ccAffineInvert(ccAffineMake(2.0f, 0.0f, 0.0f, 4.0f, 6.0f, -8.0f)),
                  {0.5f, -0.0f, -0.0f, 0.25f, -3.0f, 2.0f});
  expectTransform(ccAffineInvert(CCAffineTransformIdentity), CCAffineTransformIdentity);

  // A translation is applied before the transform: tx' = a dx + c dy + tx.
  expectTransform(ccAffineTranslate(t1, 1.0f, -1.0f), {2.0f, 1.0f, 3.0f, 4.0f, 4.0f, 3.0f});
}

TEST(GeometryTest, BracedPairsNeedExactlyTwoPartsInOnePairOfBraces) {
  const struct {
    const char* text;
    bool ok;
    const char* first;
    const char* second;
  } cases[] = {
      {"{1,2}", true, "1", "2"},
      {"  {3.5,-2}  ", true, "3.5", "-2"},
      {"{ 1 , 2 }", true, " 1 ", " 2 "},
      {"x{a,b}y", true, "a", "b"},
      {"{1,2}}", true, "1", "2"},
      {"{3.5}", false, "", ""},
      {"{{1,2}}", false, "", ""},
      {"{}", false, "", ""},
      {"{1,}", false, "", ""},
      {"{,2}", false, "", ""},
      {"{1,2,3}", false, "", ""},
      {"{1,2,}", false, "", ""},
      {"}1,2{", false, "", ""},
      {"{1,2", false, "", ""},
      {"1,2}", false, "", ""},
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    // The parts start stale so that each case shows a failure clearing them to empty.
    ccBracedPair parts{"stale", "stale"};
    EXPECT_EQ(ccSplitBracedPair(c.text, parts), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(parts.first, c.first) << '"' << c.text << '"';
    EXPECT_EQ(parts.second, c.second) << '"' << c.text << '"';
  }
  ccBracedPair parts{"stale", "stale"};
  // Null text fails too and leaves the parts empty.
  EXPECT_FALSE(ccSplitBracedPair(nullptr, parts));
  EXPECT_TRUE(parts.first.empty());
}

TEST(GeometryTest, PointsAndSizesFromText) {
  const struct {
    const char* text;
    CCPoint point;
  } cases[] = {
      {"{3.5,-2}", {3.5f, -2.0f}},  {"{3.5}", {0.0f, 0.0f}},       {"{{1,2}}", {0.0f, 0.0f}},
      {"  {1,2}  ", {1.0f, 2.0f}},  {"{ 7 , 8e1 }", {7.0f, 80.0f}}, {"{a,b}", {0.0f, 0.0f}},
      {"{0x10,1.5x}", {16.0f, 1.5f}}, {nullptr, {0.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(ccPointFromText(c.text).equals(c.point)) << (c.text ? c.text : "null");
    const CCSize size = ccSizeFromText(c.text);
    // Sizes are read just like points, so each case's expected size is its expected point.
    EXPECT_TRUE(size.equals(CCSize(c.point.x, c.point.y))) << (c.text ? c.text : "null");
  }
}

TEST(GeometryTest, RectanglesFromText) {
  const struct {
    const char* text;
    CCRect rect;
  } cases[] = {
      {"{{0,0},{64,32}}", {0.0f, 0.0f, 64.0f, 32.0f}},
      {"{{1.5,-2},{3,4}}", {1.5f, -2.0f, 3.0f, 4.0f}},
      {" { {1,2} , {3,4} } ", {1.0f, 2.0f, 3.0f, 4.0f}},
      {"{{0,0},{64}}", {}},
      {"{{0},{64,32}}", {}},
      {"{{0,0}{64,32}}", {}},
      {"{{0,0},{64,32}", {}},
      {"{0,0,64,32}", {}},
      {"{{0,0},{64,32},{1,1}}", {0.0f, 0.0f, 64.0f, 32.0f}},
      {"", {}},
      {nullptr, {}},
  };
  for (const auto& c : cases) {
    const CCRect rect = ccRectFromText(c.text);
    EXPECT_TRUE(rect.equals(c.rect)) << (c.text ? c.text : "null") << " -> " << rect.origin.x << ","
                                     << rect.origin.y << "," << rect.size.width << "," << rect.size.height;
  }
}

}  // namespace
