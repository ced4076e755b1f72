// The physics step, with numbers worked by hand: gravity, edge correction,
// fixed and cloth nodes, the inactive solver, re-seating on the pivot, and
// the rounding of every coordinate it writes.
#include <cmath>

#include "module/game/body/test/body_test_rig.h"
#include "module/game/body/model_edge.h"
#include "module/game/body/model_node.h"
#include "module/game/stage/game_settings.h"
#include "module/game/test/game_fixture.h"

namespace {

class ModelSolverTest : public BodyTest {
 protected:
  static void steps(BodyRig& rig, int count) {
    for (int i = 0; i < count; ++i) rig.solver()->step();
  }
  static void expectAt(const ModelNode& node, double x, double y) {
    EXPECT_NEAR(node.position().x, x, kExact) << node.name();
    EXPECT_NEAR(node.position().y, y, kExact) << node.name();
  }
};

TEST_F(ModelSolverTest, AFreeNodeFallsByPointTwoTimesNTimesNPlusOne) {
  struct Case {
    bool slow;
    int steps;
    double y;
  } cases[] = {{false, 1, 0.4}, {false, 2, 1.2}, {false, 10, 22.0}, {false, 22, 101.2},
               {true, 1, 0.04}, {true, 10, 2.2},  {true, 22, 10.12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slow " << c.slow << ", " << c.steps << " steps");
    GameSettings::instance()->setTimeFactor(c.slow);
    BodyRig rig(bodyScene(bodyNode("N", 0, 0)));
    rig.solver()->activate();
    steps(rig, c.steps);
    expectAt(rig.node("N"), 0.0, c.y);
  }
}

TEST_F(ModelSolverTest, TheTimeFactorIsReadAtEveryStep) {
  BodyRig rig(bodyScene(bodyNode("N", 0, 0)));
  rig.solver()->activate();
  steps(rig, 1);
  GameSettings::instance()->setTimeFactor(true);
  steps(rig, 1);
  expectAt(rig.node("N"), 0.0, 0.4 + 0.44);
}

TEST_F(ModelSolverTest, AnEdgeIsPulledToItsLengthAboutItsMassWeightedCentre) {
  BodyRig rig(bodyScene(bodyNode("A", 0, 0) + bodyNode("B", 60, 0, "Mass=\"3\""), bodyEdge("E", "A", "B", 50)));
  rig.solver()->activate();
  steps(rig, 1);
  expectAt(rig.node("A"), 7.5, 0.4);
  expectAt(rig.node("B"), 57.5, 0.4);
  for (int i = 0; i < 300; ++i) {
    steps(rig, 1);
    ASSERT_NEAR(rig.edge("E").currentLength(), 50.0, 1e-6) << "step " << i + 2;
  }
}

TEST_F(ModelSolverTest, AFixedEndStaysAndOnlyTheFreeEndIsCorrected) {
  BodyRig rig(bodyScene(bodyNode("Top", 0, 0, "Fixed=\"1\"") + bodyNode("End", 0, 60), bodyEdge("E", "Top", "End", 50)));
  rig.solver()->activate();
  steps(rig, 1);
  // Integrated to 60.4; the centre is at 30.2, so the free end goes to
  // 30.2 + 30.2 * 50 / 60.4 = 55.2: half the error is left.
  expectAt(rig.node("Top"), 0.0, 0.0);
  expectAt(rig.node("End"), 0.0, 55.2);
}

TEST_F(ModelSolverTest, AnInactiveSolverMovesOnlyClothNodes) {
  BodyRig rig(bodyScene(bodyNode("Still", 0, 0) + bodyNode("Other", 100, 0) + bodyNode("Cloth", 0, 50, R"(Cloth="1" Attenuation="0.1")"),
                        bodyEdge("Wrong", "Still", "Other", 30)));
  rig.node("Still").setPreviousXYZ(-3, 0, 0);
  rig.node("Cloth").setPreviousXYZ(-10, 50, 0);
  steps(rig, 1);
  expectAt(rig.node("Cloth"), 9.0, 50.4);
  for (int i = 1; i < 100; ++i) steps(rig, 1);
  expectAt(rig.node("Still"), 0.0, 0.0);
  expectAt(rig.node("Other"), 100.0, 0.0);
  EXPECT_EQ(rig.node("Still").previousPosition().x, -3.0) << "its velocity is left to the move controller";
}

TEST_F(ModelSolverTest, AnInactiveSolverCorrectsAnEdgeWithOneClothEndButWritesOnlyThatEnd) {
  BodyRig rig(bodyScene(bodyNode("Anchor", 0, 0) + bodyNode("Tail", 0, 60, R"(Cloth="1")"),
                        bodyEdge("E", "Anchor", "Tail", 50)));
  steps(rig, 1);
  // The tail falls to 60.4; the centre is 30.2, the tail goes to 55.2 and
  // the anchor's corrected point (5.2) is not written.
  expectAt(rig.node("Anchor"), 0.0, 0.0);
  expectAt(rig.node("Tail"), 0.0, 55.2);
}

TEST_F(ModelSolverTest, MacroAndCentreOfMassNodesAreNeverWrittenByTheCorrection) {
  BodyRig rig(bodyScene(bodyNode("A", 0, 0) + bodyNode("C", 60, 0, "NodesCount=\"0\"", "CenterOfMass") +
                            bodyNode("M", 0, 100, R"(NodesCount="1" ChildNode1="A" LCC1="1")", "MacroNode") +
                            bodyNode("B", 60, 100),
                        bodyEdge("AC", "A", "C", 50) + bodyEdge("MB", "M", "B", 50)));
  rig.solver()->activate();
  steps(rig, 1);
  // Everything falls 0.4; each edge is 60 long, centres at x = 30, so the
  // ordinary ends go to x = 5 and x = 55 while the others keep theirs.
  expectAt(rig.node("A"), 5.0, 0.4);
  expectAt(rig.node("C"), 60.0, 0.4);
  expectAt(rig.node("M"), 0.0, 100.4);
  expectAt(rig.node("B"), 55.0, 100.4);
}

TEST_F(ModelSolverTest, WhileActiveTheAuxiliaryNodesRideOnThePivot) {
  const std::string nodes = bodyNode("NPivot", 100, 50) + bodyNode("DetectorH", 0, 0) + bodyNode("DetectorV", 10, 0) +
                            bodyNode("Camera", 20, 0) + bodyNode("COM", 30, 0, "", "CenterOfMass") +
                            bodyNode("Other", 40, 0);
  BodyRig rig(bodyScene(nodes));
  rig.node("NPivot").setPreviousXYZ(98, 50, 0);
  steps(rig, 1);
  for (const char* name : {"DetectorH", "DetectorV", "Camera", "COM"})
    EXPECT_EQ(rig.node(name).position().y, 0.0) << name << ": inactive, not re-seated";

  rig.solver()->activate();
  steps(rig, 1);
  // The pivot moved from (100, 50) by its velocity (2, 0) and gravity.
  expectAt(rig.node("NPivot"), 102.0, 50.4);
  for (const char* name : {"DetectorH", "DetectorV", "Camera", "COM"}) {
    SCOPED_TRACE(name);
    expectAt(rig.node(name), 101.0, 49.4);
    EXPECT_NEAR(rig.node(name).previousPosition().x, 99.0, kExact);
    EXPECT_NEAR(rig.node(name).previousPosition().y, 49.0, kExact);
  }
  expectAt(rig.node("Other"), 40.0, 0.4);
}

TEST_F(ModelSolverTest, WithoutAPivotNothingIsReseated) {
  BodyRig rig(bodyScene(bodyNode("DetectorH", 5, 0) + bodyNode("COM", 30, 0, "", "CenterOfMass")));
  rig.solver()->activate();
  steps(rig, 1);
  expectAt(rig.node("DetectorH"), 5.0, 0.4);
  expectAt(rig.node("COM"), 30.0, 0.4);
}

TEST_F(ModelSolverTest, EveryCoordinateWrittenIsAWholeMultipleOfTenToTheMinusSeven) {
  // Masses 2 and 1 pulled together: the centre is at x = 1/3.
  BodyRig rig(bodyScene(bodyNode("A", 0, 0, "Mass=\"2\"") + bodyNode("B", 1, 0), bodyEdge("E", "A", "B", 0)));
  rig.solver()->activate();
  steps(rig, 1);
  EXPECT_EQ(rig.node("A").position().x, 0.3333333);
  EXPECT_EQ(rig.node("B").position().x, 0.3333333);
}

// Ends that coincide have no direction: the edge waits a step. Ends whose
// masses add up to 0 turn about their midpoint.
TEST_F(ModelSolverTest, DegenerateEdgesStayFinite) {
  BodyRig rig(bodyScene(bodyNode("A", 10, 10) + bodyNode("B", 10, 10) + bodyNode("C", 0, 50, "Mass=\"0\"") +
                            bodyNode("D", 60, 50, "Mass=\"0\""),
                        bodyEdge("Zero", "A", "B", 50) + bodyEdge("Massless", "C", "D", 50)));
  rig.solver()->activate();
  steps(rig, 1);
  expectAt(rig.node("A"), 10.0, 10.4);
  expectAt(rig.node("B"), 10.0, 10.4);
  expectAt(rig.node("C"), 5.0, 50.4);
  expectAt(rig.node("D"), 55.0, 50.4);
  steps(rig, 50);
  for (const ModelNode* node : rig.body()->nodes())
    EXPECT_TRUE(std::isfinite(node->position().x) && std::isfinite(node->position().y)) << node->name();
}

}  // namespace
