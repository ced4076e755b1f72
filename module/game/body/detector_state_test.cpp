// What a detector offers the move controller (its half-extent by
// direction, the safe flag, moving its node without velocity) and the
// on/off notice, with the landing snap onto the platform's edge.
#include <gtest/gtest.h>

#include "module/game/body/detector.h"
#include "module/game/body/detector_state.h"
#include "module/game/body/model_node.h"
#include "module/game/test/game_fixture.h"
#include "module/game/world/runners/platform_runner.h"

namespace {

// Compares with a floating tolerance and tags any failure with the case's text.
void expectPoint(const Point3D& actual, Point3D expected, const char* what) {
  EXPECT_DOUBLE_EQ(actual.x, expected.x) << what;
  EXPECT_DOUBLE_EQ(actual.y, expected.y) << what;
  EXPECT_DOUBLE_EQ(actual.z, expected.z) << what;
}

// Only the exact names pick an axis: "horizontal" sets x, "vertical" sets y, any other name
// neither, and the value comes back rounded (6.123456789 reads 6.1234568).
TEST(DetectorProbeTest, SetDeltaSetsOnlyTheProbesOwnAxisRounded) {
  const struct {
    const char* name;
    double value;
    double x, y;
    bool vertical;
  } cases[] = {
      {"horizontal", 6.123456789, 6.1234568, 0, false},
      {"vertical", 40, 0, 40, true},
      {"vertical", -2.00000004, 0, -2.0, true},
      {"Vertical", 5, 0, 0, false},  // names are exact
      {"", 5, 0, 0, false},
  };
  // Each case starts from a fresh node at (10,20), so the rebuilt segment runs from that point
  // minus the delta to that point plus it: "vertical" 40 gives (10,-20) to (10,60).
  for (const auto& c : cases) {
    ModelNode node(Point3D{10, 20, 0});
    Detector detector(&node, c.name);
    detector.setDelta(c.value);
    detector.setDelta(c.value);  // a second move sets, not adds
    EXPECT_DOUBLE_EQ(detector.delta().x, c.x) << c.name;
    EXPECT_DOUBLE_EQ(detector.delta().y, c.y) << c.name;
    EXPECT_EQ(detector.delta().z, 0.0) << c.name;
    EXPECT_EQ(detector.isVertical(), c.vertical) << c.name;
    // The name is returned as given, even one that selects no axis.
    EXPECT_EQ(detector.directionName(), c.name);
    detector.rebuild();
    expectPoint(detector.segments().now.start, {10 - c.x, 20 - c.y, 0}, c.name);
    expectPoint(detector.segments().now.end, {10 + c.x, 20 + c.y, 0}, c.name);
  }
}

// The node is built at (8,19) and then moved, so its previous position differs before moveBy.
TEST(DetectorProbeTest, SafeFlagNodePositionAndMovingWithoutVelocity) {
  ModelNode node(Point3D{8, 19, 1});
  node.setPosition(Point3D{10, 20, 1});  // moving: previous (8, 19)
  Detector detector(&node, "horizontal");
  EXPECT_FALSE(detector.isSafe());
  detector.setSafe(true);
  EXPECT_TRUE(detector.isSafe());
  // Same address: the detector hands out the node's own position, not a copy.
  EXPECT_EQ(&detector.nodePosition(), &node.position());

  // Position goes to (11.5,18), and previous is set to the same point, so the move leaves no
  // velocity.
  detector.moveBy(Point3D{1.5, -2, 0});
  expectPoint(node.position(), {11.5, 18, 1}, "moved");
  expectPoint(node.previousPosition(), {11.5, 18, 1}, "stopped");
}

class DetectorStateTest : public GameTest {};

// Only the two exact texts map to codes; a case change, suffix or prefix gives 0, while edge and
// detector are stored as given.
TEST_F(DetectorStateTest, StateCodes) {
  ModelNode node(Point3D{});
  Detector detector(&node, "vertical");
  const struct {
    const char* state;
    int32_t code;
  } cases[] = {{"detector_on", 1}, {"detector_off", 2}, {"", 0}, {"Detector_on", 0}, {"detector_onx", 0},
               {"detector", 0}};
  for (const auto& c : cases) {
    const DetectorState state(&detector, c.state, 3);
    EXPECT_EQ(state.stateCode(), c.code) << c.state;
    EXPECT_EQ(state.edgeIndex(), 3);
    EXPECT_EQ(state.detector(), &detector);
  }
}

// The platform spans x 100..400 and has its top at y 200, so edge 0 is y 200 and edge 1 is x 400.
TEST_F(DetectorStateTest, LandOnPlatformSnapsTheNodeOntoTheEdgeWhenOn) {
  PlatformRunner platform("", 100, 200, 300, 50);
  platform.placeAt(Point3D{});
  const struct {
    const char* what;
    const char* state;
    bool standing;  // the node stands on the platform
    int32_t edge;
    Point3D offset;
    Point3D end;
  } cases[] = {
      {"on the top", "detector_on", true, 0, {}, {150, 200, 0}},
      {"on the top with an offset", "detector_on", true, 0, {2, -1, 0}, {152, 199, 0}},
      {"on the right side", "detector_on", true, 1, {}, {400, 203, 0}},
      {"off", "detector_off", true, 0, {2, -1, 0}, {150, 203, 0}},
      {"another text", "landed", true, 0, {}, {150, 203, 0}},
      {"on no platform", "detector_on", false, 0, {0, 4, 0}, {150, 207, 0}},
      {"on no edge", "detector_on", true, -1, {1, 0, 0}, {151, 203, 0}},
  };
  for (const auto& c : cases) {
    // Starting at (149,201) and moving to (150,203) gives the node a velocity; a landing clears
    // it, while other states leave previous at (149,201).
    ModelNode node(Point3D{149, 201, 0});
    node.setPosition(Point3D{150, 203, 0});
    Detector detector(&node, "horizontal");
    node.setContact(c.standing ? &platform : nullptr);
    const DetectorState state(&detector, c.state, c.edge);
    EXPECT_EQ(state.platform(), c.standing ? &platform : nullptr) << c.what;
    // The node is put back at (150,203) before each landing, so both directions start from the
    // same place and must end alike.
    for (const int32_t direction : {1, -1}) {  // the direction is not used
      node.setPosition(Point3D{150, 203, 0});
      state.landOnPlatform(direction, c.offset);
      expectPoint(node.position(), c.end, c.what);
      if (std::string(c.state) == "detector_on")
        expectPoint(node.previousPosition(), c.end, c.what);
      else
        expectPoint(node.previousPosition(), {149, 201, 0}, c.what);
    }
  }
  // With no detector there is no platform, and landOnPlatform returns before moving anything.
  const DetectorState orphan(nullptr, "detector_on", 0);
  EXPECT_EQ(orphan.platform(), nullptr);
  orphan.landOnPlatform(1, Point3D{1, 1, 0});  // nothing to move
}

}  // namespace
