// Building the body object: the lists and named nodes, look-ups, whole-body
// operations, and descriptions that name what is not there.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "module/framework/base/cc_array.h"
#include "module/framework/test/geometry_printers.h"
#include "module/game/body/test/body_test_rig.h"
#include "module/game/body/detector.h"
#include "module/game/body/draw_triangle_layer.h"
#include "module/game/body/model_edge.h"
#include "module/game/body/model_node.h"
#include "module/game/test/camera_target_access.h"
#include "module/game/test/game_fixture.h"
#include "module/game/body/camera_target.h"
#include "module/game/test/model_edge_access.h"
#include "module/game/test/model_object_access.h"
#include "tools/bodysample/sample_body.h"

namespace {

using Names = std::vector<std::string>;

// Collects names in list order, so comparisons check order as well as membership.
Names names(const NodeList& list) {
  Names out;
  for (const ModelNode* node : list) out.push_back(node->name());
  return out;
}

Names names(const EdgeList& list) {
  Names out;
  for (const ModelEdge* edge : list) out.push_back(edge->name());
  return out;
}

// Compares x and y within 1e-9; z is not checked.
void expectPoint(const Point3D& point, double x, double y, const char* what) {
  EXPECT_NEAR(point.x, x, 1e-9) << what;
  EXPECT_NEAR(point.y, y, 1e-9) << what;
}

// One table case: a label for SCOPED_TRACE, the description files as (path, contents) pairs in
// load order, and the checks run on the built rig.
struct ObjectCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> files;
  std::function<void(BodyRig&)> check;
};

const ObjectCase kObjectCases[] = {
    {"a capsule in the second file finds an edge of the first",
     {{"0.xml", bodyScene(bodyNode("A", 0, 0) + bodyNode("B", 100, 0), bodyEdge("Arm", "A", "B", 100))},
      {"sleeve.xml", bodyScene("", "", R"(<C Type="Capsule" Edge="Arm" Radius1="10" Margin1="0.1" Margin2="0.2"/>)")}},
     [](BodyRig& rig) {
       // The width comes from Radius1, and the fractions from Margin1 and Margin2. The fractions
       // equal 0.1f and 0.2f widened to double, so they arrive at float precision.
       ASSERT_EQ(rig.body()->capsules().size(), 1u);
       const ModelEdge& capsule = *rig.body()->capsules()[0];
       EXPECT_EQ(capsule.name(), "Arm");
       EXPECT_EQ(capsule.firstNode(), &rig.node("A"));
       EXPECT_EQ(capsule.width(), 10.0);
       EXPECT_EQ(capsule.startFraction(), double(0.1f));
       EXPECT_EQ(capsule.endFraction(), double(0.2f));
       // The clone keeps the rest length 100 of Arm.
       EXPECT_EQ(ModelEdgeTestAccess::restLength(capsule), 100.0);
     }},
    {"two nodes of one name: the first is found, both are simulated",
     {{"a.xml", bodyScene(bodyNode("Twin", 0, 0) + bodyNode("Twin", 50, 0))}},
     [](BodyRig& rig) {
       ASSERT_EQ(rig.body()->nodes().size(), 2u);
       // findNode returns the first Twin, yet one solver step still moves the second Twin's y from
       // 0 to 0.4.
       EXPECT_EQ(rig.body()->findNode("Twin"), rig.body()->nodes()[0]);
       rig.solver()->activate();
       rig.solver()->step();
       EXPECT_EQ(rig.body()->nodes()[1]->position().y, 0.4);
     }},
    {"a MacroNode becomes a macro node; a CenterOfMass an ordinary node in the centre-of-mass list",
     {{"a.xml", bodyScene(bodyNode("A", 0, 0) + bodyNode("B", 10, 0) +
                          bodyNode("M", 0, 0, R"(NodesCount="2" ChildNode1="A" ChildNode2="B" LCC1="0.5" LCC2="0.5")", "MacroNode") +
                          bodyNode("C", 0, 0, R"(NodesCount="2" ChildNode1="A" ChildNode2="B")", "CenterOfMass"))}},
     [](BodyRig& rig) {
       // The CenterOfMass node goes to the centre-of-mass list, not the macro list, and gets no
       // macro data even though it has child attributes.
       EXPECT_EQ(names(ModelObjectTestAccess::plainNodes(*rig.body())), (Names{"A", "B"}));
       EXPECT_EQ(names(ModelObjectTestAccess::macroNodes(*rig.body())), Names{"M"});
       EXPECT_EQ(names(ModelObjectTestAccess::comNodes(*rig.body())), Names{"C"});
       EXPECT_EQ(names(rig.body()->nodes()), (Names{"A", "B", "M", "C"}));
       const MacroNodeData* macro = rig.node("M").macroData();
       ASSERT_NE(macro, nullptr);
       EXPECT_EQ(macro->children, (std::vector<ModelNode*>{&rig.node("A"), &rig.node("B")}));
       EXPECT_TRUE(macro->childNames.empty()) << "emptied once resolved";
       EXPECT_EQ(macro->childCount, 2);
       EXPECT_EQ(rig.node("C").macroData(), nullptr);
       // M's index is 2, its place in description order.
       EXPECT_EQ(rig.node("M").index(), 2);
     }},
    {"a cloth node with Attenuation 0.1 moving at (10, 0) steps by (9, 0.4)",
     {{"a.xml", bodyScene(bodyNode("N", 20, 30, R"(Cloth="1" Attenuation="0.1")"))}},
     [](BodyRig& rig) {
       ModelNode& node = rig.node("N");
       // The previous position (10, 30) against the position (20, 30) gives velocity (10, 0).
       // Attenuation 0.1 makes that (9, 0), and g adds 0.4 to y, giving (29, 30.4); the previous
       // position becomes the old (20, 30).
       node.setPreviousXYZ(10, 30, 0);
       node.step(0.4);
       expectPoint(node.position(), 29.0, 30.4, "position");
       expectPoint(node.previousPosition(), 20.0, 30.0, "previous");
     }},
    {"moveTo leaves the named node at the point at rest and takes its velocity from the others",
     {{"a.xml", bodyScene(bodyNode("A", 0, 0) + bodyNode("B", 100, 10))}},
     [](BodyRig& rig) {
       // A moves at (5, 0) and B at (7, 0); after moveTo, A is at rest and B keeps 7 - 5 = 2.
       rig.node("A").setPreviousXYZ(-5, 0, 0);
       rig.node("B").setPreviousXYZ(93, 10, 0);
       rig.body()->moveTo({500, 200, 0}, "A");
       expectPoint(rig.node("A").position(), 500, 200, "A");
       expectPoint(rig.node("A").previousPosition(), 500, 200, "A at rest");
       expectPoint(rig.node("B").position(), 600, 210, "B");
       expectPoint(rig.node("B").previousPosition(), 598, 210, "B moving at (2, 0)");
       // An unknown anchor returns before anything changes.
       rig.body()->moveTo({0, 0, 0}, "Nobody");
       expectPoint(rig.node("A").position(), 500, 200, "an unknown name moves nothing");
     }},
    {"reseatOnPivot puts a node at the pivot plus (-1, -1)",
     {{"a.xml", bodyScene(bodyNode("NPivot", 100, 50) + bodyNode("X", 7, 7))}},
     [](BodyRig& rig) {
       // The pivot's velocity is (3, -2). X ends at (99, 49) with previous (96, 51), the same
       // velocity.
       rig.node("NPivot").setPreviousXYZ(97, 52, 0);
       rig.body()->reseatOnPivot(&rig.node("X"));
       expectPoint(rig.node("X").position(), 99, 49, "position");
       expectPoint(rig.node("X").previousPosition(), 96, 51, "previous");
       // A null node is ignored.
       rig.body()->reseatOnPivot(nullptr);
     }},
    {"macro weights 0.5 and 0.5 give the midpoint, 1 and 1 the sum",
     {{"a.xml", bodyScene(bodyNode("A", 10, 20) + bodyNode("B", 30, 60) +
                          bodyNode("Mid", 0, 0, R"(NodesCount="2" ChildNode1="A" ChildNode2="B" LCC1="0.5" LCC2="0.5")", "MacroNode") +
                          bodyNode("Sum", 0, 0, R"(NodesCount="2" ChildNode1="A" ChildNode2="B" LCC1="1" LCC2="1")", "MacroNode"))}},
     [](BodyRig& rig) {
       // Only A moves, from x 8 to 10, so Mid's previous x is (8 + 30) / 2 = 19.
       rig.node("A").setPreviousXYZ(8, 20, 0);
       rig.body()->updateMacroNodes();
       expectPoint(rig.node("Mid").position(), 20, 40, "midpoint");
       expectPoint(rig.node("Mid").previousPosition(), 19, 40, "previous midpoint");
       // The weights are not normalised: 1 and 1 give (10 + 30, 20 + 60).
       expectPoint(rig.node("Sum").position(), 40, 80, "sum");
     }},
    {"bounds are (-200, -200, 400, 400) for every body",
     {{"a.xml", bodyScene(bodyNode("A", 1000, 1000))}},
     [](BodyRig& rig) { EXPECT_EQ(rig.body()->bounds(), scene2d::CCRect(-200, -200, 400, 400)); }},
    {"a clone of a collisible edge is not collisible",
     {{"a.xml", bodyScene(bodyNode("A", 0, 0) + bodyNode("B", 0, 40),
                          bodyEdge("E", "A", "B", 40, R"(Collisible="1")") + R"(<M Type="Muscle" End1="B" End2="A" Length="3"/>)",
                          R"(<C Type="Capsule" Edge="E" Radius1="5"/>)")}},
     [](BodyRig& rig) {
       // E is collisible and listed as such; the muscle M follows E in constraints, in file order.
       EXPECT_TRUE(rig.edge("E").isCollisible());
       EXPECT_EQ(names(rig.body()->collisibleEdges()), Names{"E"});
       EXPECT_EQ(names(rig.body()->edges()), Names{"E"});
       EXPECT_EQ(names(ModelObjectTestAccess::muscles(*rig.body())), Names{"M"});
       EXPECT_EQ(names(rig.body()->constraints()), (Names{"E", "M"}));
       ASSERT_EQ(rig.body()->capsules().size(), 1u);
       // The capsule cloned from E does not carry its collisible flag.
       EXPECT_FALSE(rig.body()->capsules()[0]->isCollisible());
       // Loaded edges are yellow: red 255, blue 0.
       EXPECT_EQ(rig.edge("E").colour().b, 0);
       EXPECT_EQ(rig.edge("E").colour().r, 255);
       EXPECT_EQ(ModelEdgeTestAccess::inverseMass(rig.edge("E")), 0.5);
     }},
    {"look-ups by index, name and point; the velocity of COM",
     {{"a.xml", bodyScene(bodyNode("A", 1, 2) + bodyNode("COM", 5, 6, "", "CenterOfMass"))}},
     [](BodyRig& rig) {
       // Indices follow description order: COM is 1, and 2 is past the end.
       EXPECT_EQ(rig.body()->nodeByIndex(1), &rig.node("COM"));
       EXPECT_EQ(rig.body()->nodeByIndex(2), nullptr);
       EXPECT_EQ(ModelObject::indexOfNode(rig.body()->nodes(), "COM"), 1);
       EXPECT_EQ(ModelObject::indexOfNode(ModelObjectTestAccess::comNodes(*rig.body()), "COM"), 0);
       EXPECT_EQ(ModelObject::indexOfNode(rig.body()->nodes(), "Nobody"), -1);
       // findEdge finds nothing when given a node's name.
       EXPECT_EQ(rig.body()->findEdge("A"), nullptr);
       rig.node("COM").setPreviousXYZ(4, 8, 0);
       expectPoint(*rig.body()->nodePoint("COM", true), 5, 6, "current");
       expectPoint(*rig.body()->nodePoint("COM", false), 4, 8, "previous");
       EXPECT_EQ(rig.body()->nodePoint("Nobody", true), nullptr);
       // COM's velocity is (5, 6) minus (4, 8).
       expectPoint(rig.body()->comVelocity(), 1, -2, "COM velocity");
       EXPECT_EQ(rig.body()->comNode(), &rig.node("COM"));
     }},
    {"no detectors, camera node or COM without their nodes",
     {{"a.xml", bodyScene(bodyNode("A", 1, 2))}},
     [](BodyRig& rig) {
       EXPECT_EQ(rig.body()->verticalDetector(), nullptr);
       EXPECT_EQ(rig.body()->horizontalDetector(), nullptr);
       // The camera target exists without a Camera node, and its position then reads as the
       // origin.
       ASSERT_NE(rig.body()->cameraTarget(), nullptr);
       EXPECT_EQ(rig.body()->cameraTarget()->node(), nullptr);
       expectPoint(rig.body()->cameraTarget()->getPosition(), 0, 0, "no camera node: the origin");
       expectPoint(rig.body()->comVelocity(), 0, 0, "no COM");
       // With both detectors absent, updateDetectors does nothing.
       rig.body()->updateDetectors();
     }},
};

class ModelObjectTest : public BodyTest {};

TEST_F(ModelObjectTest, Cases) {
  // Cases reuse paths such as a.xml, so the document cache is destroyed before each rig is built.
  for (const ObjectCase& c : kObjectCases) {
    SCOPED_TRACE(c.what);
    XmlDocumentCache::destroy();
    BodyRig rig(c.files);
    c.check(rig);
  }
}

TEST_F(ModelObjectTest, TheSampleBodyHasItsListsAndNamedNodes) {
  // Built as a human model from the sample XML.
  BodyRig rig({{"0.xml", bodysample::sampleBodyXml()}}, kModelHuman);
  const ModelObject& body = *rig.body();
  ASSERT_EQ(body.nodes().size(), 17u);
  EXPECT_EQ(ModelObjectTestAccess::plainNodes(body).size(), 16u);
  EXPECT_EQ(names(ModelObjectTestAccess::comNodes(body)), Names{"COM"});
  EXPECT_TRUE(ModelObjectTestAccess::macroNodes(body).empty());
  // COM reads no Collisible of its own and carries that of NKnuckles_2.
  EXPECT_EQ(names(body.collisibleNodes()),
            (Names{"NHead", "NHeel_1", "NHeel_2", "NToe_1", "NToe_2", "NKnuckles_1", "NKnuckles_2", "COM"}));
  // The node order must match the sample's names, because move frames are listed in that order.
  EXPECT_EQ(names(body.nodes()), bodysample::sampleNodeNames()) << "the order of every move frame";
  EXPECT_EQ(body.constraints().size(), 12u);
  EXPECT_EQ(names(body.collisibleEdges()), (Names{"Torso", "Neck"}));
  // Every constraint has a capsule, in the same order.
  EXPECT_EQ(names(body.capsules()), names(body.constraints()));
  EXPECT_EQ(body.triangles().size(), 1u);
  // Each constraint's current length equals its rest length at load, so the described pose starts
  // at rest.
  for (const ModelEdge* edge : body.constraints())
    EXPECT_NEAR(edge->currentLength(), ModelEdgeTestAccess::restLength(*edge), 1e-5) << edge->name() << " at rest as described";

  EXPECT_EQ(body.pivotNode(), &rig.node("NPivot"));
  EXPECT_EQ(body.detectorNodeH(), &rig.node("DetectorH"));
  EXPECT_EQ(body.detectorNodeV(), &rig.node("DetectorV"));
  EXPECT_EQ(body.comNode(), &rig.node("COM"));
  EXPECT_EQ(body.toe1Node(), &rig.node("NToe_1"));
  EXPECT_EQ(body.toe2Node(), &rig.node("NToe_2"));
  ASSERT_NE(body.verticalDetector(), nullptr);
  EXPECT_EQ(body.verticalDetector()->node(), body.detectorNodeV());
  EXPECT_EQ(body.verticalDetector()->name(), "vertical");
  ASSERT_NE(body.horizontalDetector(), nullptr);
  EXPECT_EQ(body.horizontalDetector()->node(), body.detectorNodeH());
  EXPECT_EQ(body.horizontalDetector()->name(), "horizontal");
  EXPECT_EQ(body.cameraTarget()->node(), &rig.node("Camera"));
  // The camera target does not own its node; the body does.
  EXPECT_FALSE(CameraTargetTestAccess::isOwned(*body.cameraTarget()));
  // The camera node ends up with kNodeKindCameraTarget, while other nodes keep kNodeKindBody.
  EXPECT_EQ(rig.node("Camera").kind(), kNodeKindCameraTarget);
  EXPECT_EQ(rig.node("NPivot").kind(), kNodeKindBody);
  const bodysample::FramePoints standing = bodysample::sampleStandingPoints();
  // The body's y is the file's Y negated.
  expectPoint(rig.node("NHead").position(), double(standing[bodysample::kHead].x),
              -double(standing[bodysample::kHead].y), "file Y upwards, body y downwards");
  for (const char* name : {"NNeck", "NKnee_1", "NKnee_2", "NElbow_1", "NElbow_2", "NHeel_1", "NHeel_2"})
    EXPECT_NE(body.findNode(name), nullptr) << name;
}

// Edge ends, capsule edges, triangle nodes and macro children that name
// nothing leave their element unbuilt (a macro child adds nothing), each
// with a line in the log; the body builds and steps.
TEST_F(ModelObjectTest, ADescriptionNamingMissingNodesBuildsAndSteps) {
  // Ghost names no node, and per the log the Odd record's ends come through as empty names, so
  // neither the Loose edge nor the Odd record is built.
  BodyRig rig(bodyScene(bodyNode("A", 0, 0) + bodyNode("B", 0, 50) +
                            bodyNode("M", 0, 0, R"(NodesCount="2" ChildNode1="A" ChildNode2="Ghost" LCC1="1" LCC2="1")", "MacroNode"),
                        bodyEdge("Good", "A", "B", 50) + bodyEdge("Loose", "A", "Ghost", 50) +
                            R"(<Odd Type="Spring" End1="A" End2="B"/>)",
                        R"(<C Type="Capsule" Edge="Good" Radius1="5"/><C Type="Capsule" Edge="Loose" Radius1="5"/>)"
                        R"(<T Type="Triangle" Node1="A" Node2="B" Node3="Ghost"/><T Type="Triangle" Node1="A" Node2="B" Node3="M"/>)"));
  // Only Good survives among constraints and capsules. The triangle whose third corner is the
  // macro node M is built.
  EXPECT_EQ(names(rig.body()->constraints()), Names{"Good"});
  EXPECT_EQ(names(rig.body()->capsules()), Names{"Good"});
  ASSERT_EQ(rig.body()->triangles().size(), 1u);
  EXPECT_EQ(rig.body()->triangles()[0].node3, &rig.node("M"));
  // The missing child stays as a null slot beside A.
  EXPECT_EQ(rig.node("M").macroData()->children, (std::vector<ModelNode*>{&rig.node("A"), nullptr}));
  // The log lines come in build order: macro children (resolved after all nodes), then edges, then
  // figures.
  EXPECT_EQ(logWithoutSkin(),
            (Names{"scene2d debug info [body: macro node M names no node \"Ghost\"; it adds nothing]",
                   "scene2d debug info [body: edge Loose joins \"A\" and \"Ghost\", which name no node; not built]",
                   "scene2d debug info [body: edge Odd joins \"\" and \"\", which name no node; not built]",
                   "scene2d debug info [body: capsule on \"Loose\", which names no edge; not built]",
                   "scene2d debug info [body: triangle \"A\", \"B\", \"Ghost\" names a missing node; not built]"}));

  // Over ten steps with macro updates, M tracks A alone, since A's weight is 1 and Ghost adds
  // nothing.
  rig.solver()->activate();
  for (int i = 0; i < 10; ++i) {
    rig.solver()->step();
    rig.body()->updateMacroNodes();
  }
  EXPECT_NEAR(rig.node("M").position().y, rig.node("A").position().y, 1e-9) << "the missing child adds nothing";
  // Good keeps its length of 50 through the solver steps.
  EXPECT_NEAR(rig.edge("Good").currentLength(), 50.0, 1e-6);
}

TEST_F(ModelObjectTest, SetterRoundingAndExactForms) {
  ModelNode node({0, 0, 0});
  // Rounded to seven decimal places: 1/3 becomes 0.3333333, -2/3 becomes -0.6666667, and
  // 0.123456789 becomes 0.1234568.
  node.setPositionXYZ(1.0 / 3.0, -2.0 / 3.0, 0.123456789);
  EXPECT_EQ(node.position().x, 0.3333333);
  EXPECT_EQ(node.position().y, -0.6666667);
  EXPECT_EQ(node.position().z, 0.1234568);
  // The exact setter keeps the full double, and stop copies it unrounded.
  node.setPositionXYZExact(1.0 / 3.0, 0, 0);
  EXPECT_EQ(node.position().x, 1.0 / 3.0);
  node.stop();
  EXPECT_EQ(node.previousPosition().x, 1.0 / 3.0) << "copied exactly";
  // A float 0.1 passed through the rounding setter comes out as exactly the double 0.1.
  node.setPositionFromPoint(Point3F{0.1f, 0, 0});
  EXPECT_EQ(node.position().x, 0.1);
  // setKind truncates 8.9 to 8.
  node.setKind(8.9);
  EXPECT_EQ(node.kind(), 8);
  // A node built directly has an empty type, so isNode is false.
  EXPECT_FALSE(node.isNode()) << "a lone node has no type";
}

}  // namespace

namespace {

// The body is a layer of its parent at z order 200 with its triangle layer
// over its skin at z order 200; letting it go takes it out of the parent.
TEST_F(ModelObjectTest, TheBodyJoinsItsParentAndLeavesItWhenLetGo) {
  // The parent is retained so it outlives the rig's scope and its child count can be read
  // afterwards.
  scene2d::CCLayer* parent = scene2d::CCLayer::create();
  parent->retain();
  {
    // A primitive model with colour (1, 2, 3), added to this parent.
    BodyRig rig({{"a.xml", bodyScene(bodyNode("A", 0, 0))}}, kModelPrimitive, {1, 2, 3}, parent);
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(parent->getChildren()->objectAtIndex(0), rig.body());
    EXPECT_EQ(rig.body()->getZOrder(), 200);
    EXPECT_EQ(rig.body()->getParent(), parent);
    bool triangleLayer = false;
    for (uint32_t i = 0; i < rig.body()->getChildrenCount(); ++i) {
      auto* child = static_cast<scene2d::CCNode*>(rig.body()->getChildren()->objectAtIndex(i));
      if (dynamic_cast<drawTriangleLayer*>(child)) {
        triangleLayer = true;
        // The triangle layer sits at z order 200 among the body's children.
        EXPECT_EQ(child->getZOrder(), 200);
      }
    }
    EXPECT_TRUE(triangleLayer);
  }
  // Leaving the scope lets the body go, which removes it from the parent.
  EXPECT_EQ(parent->getChildrenCount(), 0u);
  parent->release();
}

}  // namespace
