// A detector's probe follows its node; with a zero half-extent it is a
// point, and its sweep is last frame's point twice.
#include "module/game/body/test/body_test_rig.h"
#include "module/game/body/detector.h"
#include "module/game/body/model_node.h"
#include "module/game/test/game_fixture.h"

namespace {

using DetectorTest = BodyTest;

// Compares exactly, with no tolerance, since a zero-delta probe takes its node's coordinates as
// they are.
void expectSegment(const Segment3D& segment, Point3D start, Point3D end, const char* what) {
  EXPECT_EQ(segment.start.x, start.x) << what;
  EXPECT_EQ(segment.start.y, start.y) << what;
  EXPECT_EQ(segment.start.z, start.z) << what;
  EXPECT_EQ(segment.end.x, end.x) << what;
  EXPECT_EQ(segment.end.y, end.y) << what;
  EXPECT_EQ(segment.end.z, end.z) << what;
}

TEST_F(DetectorTest, AZeroDeltaProbeIsAPointAndItsSweepIsLastFramesPointTwice) {
  // DetectorH at (10,20) with Z 5 and DetectorV at the origin; no delta is set, so both probes are
  // points.
  BodyRig rig(bodyScene(bodyNode("DetectorH", 10, 20, "Z=\"5\"") + bodyNode("DetectorV", 0, 0)));
  Detector& probe = *rig.body()->horizontalDetector();
  EXPECT_EQ(probe.delta().x, 0.0);
  EXPECT_FALSE(probe.isSafe());
  expectSegment(probe.segments().now, {10, 20, 5}, {10, 20, 5}, "built at the node");
  expectSegment(probe.segments().sweep, {10, 20, 5}, {10, 20, 5}, "built at the node");

  // The update puts the probe in the play plane: z 5 becomes 0.
  rig.body()->updateDetectors();
  expectSegment(probe.segments().now, {10, 20, 0}, {10, 20, 0}, "in the play plane");
  // After this move the current segment is at (13,24) and the previous one keeps (10,20).
  rig.node("DetectorH").setPositionXYZ(13, 24, 0);
  rig.body()->updateDetectors();
  expectSegment(probe.segments().now, {13, 24, 0}, {13, 24, 0}, "this frame");
  expectSegment(probe.segments().previous, {10, 20, 0}, {10, 20, 0}, "last frame");
  // A zero-length probe gives the sweep no direction to follow, so it stays at (10,20) instead of
  // reaching (13,24).
  expectSegment(probe.segments().sweep, {10, 20, 0}, {10, 20, 0}, "a line of no direction projects to its origin");
  expectSegment(rig.body()->verticalDetector()->segments().now, {0, 0, 0}, {0, 0, 0}, "the vertical one too");
}

}  // namespace
