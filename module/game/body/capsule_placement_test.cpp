// Laying a capsule on screen: the cap centres in screen points, the bar's
// length and rotation, margins, scales, and a bar of length 0.
#include <gtest/gtest.h>

#include "module/game/body/capsule_placement.h"

namespace {

// Inputs to placeCapsule, then the expected cap centres in screen points, the length and the
// rotation.
struct Case {
  const char* what;
  Point3D p0, p1;
  double startFraction, endFraction;
  float previousRotation;
  scene2d::CCPoint start, end;
  float length, rotation;
};

// Every row assumes a window height of 768, so a body y of 0 lands at screen y 768. For "down and
// to the right", the end (30,30) maps to (30,738): the length is sqrt(1800)≈42.426, the cosine is
// 30/42.426≈0.707, giving 45, and the angle is positive because start y 768 > end y 738.
const Case kCases[] = {
    {"along x", {0, 0, 0}, {100, 0, 0}, 0, 0, 0, {0, 768}, {100, 768}, 100, 0},
    {"downwards in the body is down the screen", {0, 0, 0}, {0, 100, 0}, 0, 0, 0, {0, 768}, {0, 668}, 100, 90},
    {"upwards in the body", {0, 100, 0}, {0, 0, 0}, 0, 0, 0, {0, 668}, {0, 768}, 100, -90},
    {"margins 0.1 and 0.2", {0, 0, 0}, {100, 0, 0}, 0.1, 0.2, 0, {10, 768}, {80, 768}, 70, 0},
    {"backwards along x", {100, 0, 0}, {0, 0, 0}, 0, 0, 0, {100, 768}, {0, 768}, 100, -180},
    {"down and to the right", {0, 0, 0}, {30, 30, 0}, 0, 0, 0, {0, 768}, {30, 738}, 42.4264069f, 45},
    {"length 0 keeps the last rotation", {5, 5, 0}, {5, 5, 0}, 0, 0, 33, {5, 763}, {5, 763}, 0, 33},
    {"margins that meet keep it too", {0, 0, 0}, {100, 0, 0}, 0.5, 0.5, -12, {50, 768}, {50, 768}, 0, -12},
};

TEST(CapsulePlacementTest, Cases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The same window height of 768 that the expected rows were worked out with.
    const CapsulePlacement placed = placeCapsule(c.p0, c.p1, c.startFraction, c.endFraction, 768.0f, c.previousRotation);
    EXPECT_FLOAT_EQ(placed.start.x, c.start.x);
    EXPECT_FLOAT_EQ(placed.start.y, c.start.y);
    EXPECT_FLOAT_EQ(placed.end.x, c.end.x);
    EXPECT_FLOAT_EQ(placed.end.y, c.end.y);
    // Length and rotation are compared with a tolerance because they pass through float sqrt and
    // acos.
    EXPECT_NEAR(placed.length, c.length, 1e-4f);
    EXPECT_NEAR(placed.rotation, c.rotation, 1e-4f);
    EXPECT_NEAR(barScaleX(placed.length), c.length * 0.01f, 1e-6f);
  }
}

// A radius of 25 gives 25*0.04 = 1; the bar's thickness is that times 1.02, and its length scale
// is length*0.01.
TEST(CapsulePlacementTest, ARadiusOf25GivesCapsOfScaleOneAndABarTwoPercentThicker) {
  EXPECT_FLOAT_EQ(capScale(25.0), 1.0f);
  EXPECT_FLOAT_EQ(barScaleY(capScale(25.0)), 1.02f);
  EXPECT_FLOAT_EQ(barScaleX(100.0f), 1.0f);
  EXPECT_FLOAT_EQ(barScaleX(70.0f), 0.7f);
}

}  // namespace
