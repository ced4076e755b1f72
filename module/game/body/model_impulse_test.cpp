// Impulses: the share of each end by the hit's place on the edge, slow
// mode, fixed and massless ends, a hit on an edge of length 0, and the
// halving of every collisible node's velocity before the push.
#include <cmath>

#include "module/game/body/test/body_test_rig.h"
#include "module/game/body/model_edge.h"
#include "module/game/body/model_node.h"
#include "module/game/stage/game_settings.h"
#include "module/game/test/game_fixture.h"

namespace {

class ModelImpulseTest : public BodyTest {
 protected:
  // Builds the hit from the rig's named edge and applies it through the body's impulse object.
  static void hit(BodyRig& rig, const std::string& edge, Point3D at, Point3D force) {
    rig.impulse()->apply(ModelHit{&rig.edge(edge), at, force});
  }
};

TEST_F(ModelImpulseTest, EachEndTakesTheShareOfTheForceNearerToIt) {
  // A hit 25 along the 100-long edge with force 8: A moves 8 * 0.75 = 6 and B 8 * 0.25 = 2, to
  // 102. Slow mode divides each by about 3.1623, so A reaches about 1.897.
  struct Case {
    const char* what;
    bool slow;
    double hitX;
    double ax, bx;
  } cases[] = {
      {"a quarter along", false, 25, 6.0, 102.0},
      {"a quarter along, slow: divided by the root of 10", true, 25, 1.8973666, 100.6324555},
      {"at the first node", false, 0, 8.0, 100.0},
      {"at the second node", false, 100, 0.0, 108.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The setting lives in the shared settings instance, so each case sets it rather than relying
    // on the previous one.
    GameSettings::instance()->setTimeFactor(c.slow);
    BodyRig rig(bodyScene(bodyNode("A", 0, 0) + bodyNode("B", 100, 0), bodyEdge("E", "A", "B", 100)));
    hit(rig, "E", {c.hitX, 0, 0}, {8, 0, 0});
    EXPECT_NEAR(rig.node("A").position().x, c.ax, kExact);
    EXPECT_NEAR(rig.node("B").position().x, c.bx, kExact);
    EXPECT_EQ(rig.node("A").position().y, 0.0);
    // Neither node is collisible, so halving does not touch them and the previous positions stay
    // at the start.
    EXPECT_EQ(rig.node("A").previousPosition().x, 0.0) << "previous positions are kept";
    EXPECT_EQ(rig.node("B").previousPosition().x, 100.0);
  }
}

TEST_F(ModelImpulseTest, TheShareIsTakenInThePlayPlaneAndTheNodesLandInIt) {
  // A sits at z 30 and B at z -5; once all z are dropped the hit at y 75 is three quarters along,
  // so A takes 0.25 of -4 and reaches -1, and B takes 0.75 and reaches 97.
  BodyRig rig(bodyScene(bodyNode("A", 0, 0, "Z=\"30\"") + bodyNode("B", 0, 100, "Z=\"-5\""), bodyEdge("E", "A", "B", 100)));
  hit(rig, "E", {0, 75, 40}, {0, -4, 0});
  EXPECT_NEAR(rig.node("A").position().y, -1.0, kExact);
  EXPECT_NEAR(rig.node("B").position().y, 97.0, kExact);
  EXPECT_EQ(rig.node("A").position().z, 0.0);
  EXPECT_EQ(rig.node("B").position().z, 0.0);
}

TEST_F(ModelImpulseTest, FixedAndMasslessEndsAreNeverMoved) {
  BodyRig rig(bodyScene(bodyNode("A", 0, 0, "Fixed=\"1\"") + bodyNode("B", 100, 0) + bodyNode("C", 0, 50, "Mass=\"0\"") +
                            bodyNode("D", 100, 50, "Mass=\"2\"") + bodyNode("F", 0, 90, "Fixed=\"1\"") +
                            bodyNode("G", 100, 90, "Fixed=\"1\""),
                        bodyEdge("AB", "A", "B", 100) + bodyEdge("CD", "C", "D", 100) + bodyEdge("FG", "F", "G", 100)));
  // A hit at the middle: fixed A stays, and B takes half of 10 with mass 1, reaching 105.
  hit(rig, "AB", {50, 0, 0}, {10, 0, 0});
  EXPECT_EQ(rig.node("A").position().x, 0.0);
  EXPECT_NEAR(rig.node("B").position().x, 105.0, kExact);
  // D has mass 2, so its half share of 10 moves it by 2.5; C, with mass 0, is skipped.
  hit(rig, "CD", {50, 50, 0}, {10, 0, 0});
  EXPECT_EQ(rig.node("C").position().x, 0.0) << "no division by a mass of 0";
  EXPECT_NEAR(rig.node("D").position().x, 102.5, kExact);
  // Both ends fixed: apply returns before computing any share.
  hit(rig, "FG", {50, 90, 0}, {10, 0, 0});
  EXPECT_EQ(rig.node("F").position().x, 0.0);
  EXPECT_EQ(rig.node("G").position().x, 100.0);
}

TEST_F(ModelImpulseTest, AHitOnAnEdgeOfLengthZeroIsSharedEqually) {
  // Coincident ends give a span of 0, so t falls back to 0.5 and each node moves by half of (8,
  // -2), to (14, 9).
  BodyRig rig(bodyScene(bodyNode("A", 10, 10) + bodyNode("B", 10, 10), bodyEdge("E", "A", "B", 50)));
  hit(rig, "E", {10, 10, 0}, {8, -2, 0});
  for (const char* name : {"A", "B"}) {
    EXPECT_NEAR(rig.node(name).position().x, 14.0, kExact) << name;
    EXPECT_NEAR(rig.node(name).position().y, 9.0, kExact) << name;
  }
}

TEST_F(ModelImpulseTest, EveryCollisibleNodeLosesHalfItsVelocityFirst) {
  BodyRig rig(bodyScene(bodyNode("A", 0, 0, "Collisible=\"1\"") + bodyNode("B", 100, 0) +
                            bodyNode("Far", 0, 200, "Collisible=\"1\"") + bodyNode("Loose", 50, 200),
                        bodyEdge("E", "A", "B", 100)));
  // A's implied velocity is 2 along x and Far's (4, -3); halving moves their previous positions to
  // -1 and (-2, 201.5).
  rig.node("A").setPreviousXYZ(-2, 0, 0);
  rig.node("Far").setPreviousXYZ(-4, 203, 0);
  rig.node("Loose").setPreviousXYZ(46, 200, 0);
  hit(rig, "E", {0, 0, 0}, {8, 0, 0});
  EXPECT_NEAR(rig.node("A").previousPosition().x, -1.0, kExact);
  // The hit at A's own position gives t = 0, so A takes the whole force of 8.
  EXPECT_NEAR(rig.node("A").position().x, 8.0, kExact);
  EXPECT_NEAR(rig.node("Far").previousPosition().x, -2.0, kExact);
  EXPECT_NEAR(rig.node("Far").previousPosition().y, 201.5, kExact);
  EXPECT_EQ(rig.node("Loose").previousPosition().x, 46.0) << "not collisible";
}

}  // namespace
