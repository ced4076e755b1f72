// The model base: what init builds and in which state, the ragdoll switch,
// hits, placing the whole body and putting it back into its loaded pose,
// and a model whose init has not run.
#include <memory>

#include "module/framework/test/geometry_printers.h"
#include "module/game/body/test/body_test_rig.h"
#include "module/game/body/detector.h"
#include "module/game/body/detector_pair.h"
#include "module/game/body/detector_pair_body.h"
#include "module/game/body/model_edge.h"
#include "module/game/body/model_interaction.h"
#include "module/game/body/model_node.h"
#include "module/game/test/detector_pair_access.h"
#include "module/game/test/model_interaction_access.h"

namespace {

// A model that takes detector notices, as a human does.
class NotifiedModel : public Model, public DetectorPairBody {
 public:
  // Facing is fixed at 1 and anticipation frames at 0, so the detector pair always gets the same
  // inputs.
  int32_t direction() const override { return 1; }
  int32_t platformAnticipationFrames() const override { return 0; }
  // Notices are dropped, because these tests only check that a pair is built, not what it reports.
  void onDetector(std::unique_ptr<DetectorState> /*state*/) override {}
};

// The body has four nodes, two of them collisible, and one collisible edge; the leg runs 40 from
// (10, 20) to (10, 60), which the placement test relies on.
const std::string kLegBody =
    bodyScene(bodyNode("NPivot", 10, 20, R"(Collisible="1")") + bodyNode("Foot", 10, 60, R"(Collisible="1")") +
                  bodyNode("DetectorH", 30, 60) + bodyNode("DetectorV", 10, 70),
              bodyEdge("Leg", "NPivot", "Foot", 40, R"(Collisible="1")"));

class ModelTest : public BodyTest {
 protected:
  // made stores the leg body in the host's files under the name init is then given, and builds a
  // model of type M with the requested kind; NotifiedModel is used where a detector pair is
  // wanted.
  template <class M = Model>
  std::unique_ptr<M> made(int32_t kind) {
    host().files["runner.xml"].bytes = kLegBody;
    auto model = std::make_unique<M>();
    // The colour {1, 2, 3} and extent 350 passed here are the values the first test reads back.
    model->init({"runner.xml"}, kind, {1, 2, 3}, Point3D{}, "NPivot", nullptr, 350.0);
    return model;
  }
};

TEST_F(ModelTest, InitBuildsTheBodyAndItsCompanionsWithTheSolverInactive) {
  const std::unique_ptr<Model> model = made(kModelPrimitive);
  ASSERT_NE(model->body(), nullptr);
  EXPECT_EQ(model->body()->nodes().size(), 4u);
  EXPECT_EQ(model->body()->owner(), model.get());
  EXPECT_EQ(model->body()->colour(), (scene2d::ccColor3B{1, 2, 3}));
  EXPECT_EQ(model->kind(), kModelPrimitive);
  EXPECT_EQ(model->extent(), 350.0);
  ASSERT_NE(model->solver(), nullptr);
  EXPECT_FALSE(model->isRagdoll()) << "animated until made a ragdoll";
  ASSERT_NE(model->impulse(), nullptr);
  ModelInteraction* interaction = model->interaction();
  ASSERT_NE(interaction, nullptr);
  EXPECT_EQ(interaction->owner(), model.get());
  EXPECT_EQ(interaction->body(), model->body());
  EXPECT_EQ(interaction->kind(), kModelPrimitive);
  // The collision lists are compared by address, so the interaction must hold the body's own lists
  // rather than copies.
  EXPECT_EQ(ModelInteractionTestAccess::collisionNodes(*interaction), &model->body()->collisibleNodes());
  EXPECT_EQ(ModelInteractionTestAccess::collisionNodes(*interaction)->size(), 2u);
  EXPECT_EQ(interaction->collisionEdges(), &model->body()->collisibleEdges());
  EXPECT_EQ(interaction->detectors(), nullptr) << "a level object has no detector pair";
  EXPECT_FALSE(model->isActive()) << "not in the world until placed there";
}

TEST_F(ModelTest, AHumanGetsTheDetectorPairOnItsBodysTwoDetectors) {
  const std::unique_ptr<NotifiedModel> human = made<NotifiedModel>(kModelHuman);
  DetectorPair* pair = human->interaction()->detectors();
  ASSERT_NE(pair, nullptr);
  // The pair probes with the body's own detectors: a platform under the
  // vertical probe is listed as the vertical one's.
  ASSERT_NE(human->body()->verticalDetector(), nullptr);
  // A freshly built pair starts with no contacts on either probe.
  EXPECT_TRUE(DetectorPairTestAccess::verticalContacts(*pair).empty());
  EXPECT_TRUE(DetectorPairTestAccess::horizontalContacts(*pair).empty());

  const std::unique_ptr<NotifiedModel> object = made<NotifiedModel>(kModelPrimitive);
  EXPECT_EQ(object->interaction()->detectors(), nullptr) << "kind 2, whatever it listens to";
}

TEST_F(ModelTest, ActivateMakesARagdollAndDeactivateAnimatesAgain) {
  const std::unique_ptr<Model> model = made(kModelPrimitive);
  model->activate();
  EXPECT_TRUE(model->isRagdoll());
  // A ragdoll falls: every node that is not fixed steps under gravity.
  model->solver()->step();
  EXPECT_GT(model->findNode("Foot")->position().y, 60.0);
  model->deactivate();
  EXPECT_FALSE(model->isRagdoll());
}

TEST_F(ModelTest, AHitIsSpreadOverItsEdgesNodes) {
  const std::unique_ptr<Model> model = made(kModelPrimitive);
  ModelEdge* leg = model->body()->findEdge("Leg");
  // The hit lands on Leg at (10, 40), midway between NPivot (10, 20) and Foot (10, 60), with
  // vector (6, 0, 0); both ends should gain x.
  model->applyImpulse(ModelHit{leg, {10, 40, 0}, {6, 0, 0}});
  EXPECT_GT(model->findNode("NPivot")->position().x, 10.0);
  EXPECT_GT(model->findNode("Foot")->position().x, 10.0);
  EXPECT_EQ(model->findNode("DetectorH")->position().x, 30.0) << "off the edge";
}

TEST_F(ModelTest, MoveToPlacesTheNamedNodeAndResetPoseBringsEveryNodeBack) {
  const std::unique_ptr<Model> model = made(kModelPrimitive);
  model->moveTo("NPivot", {500, 300, 0});
  EXPECT_EQ(model->findNode("NPivot")->position().x, 500.0);
  // In the loaded pose Foot sits 40 below NPivot, so placing NPivot at y = 300 puts Foot at 340.
  EXPECT_EQ(model->findNode("Foot")->position().y, 340.0) << "the body moves whole";

  const std::string named = "LeftFoot";
  // This overload takes the name as start and end pointers; skipping 4 characters of "LeftFoot"
  // looks up "Foot" alone.
  ModelNode* foot = model->findNode(named.data() + 4, named.data() + named.size());
  ASSERT_EQ(foot, model->findNode("Foot"));
  foot->setPreviousXYZ(480, 330, 0);
  foot->setContact(reinterpret_cast<QuadRunner*>(foot));  // any platform: only cleared
  model->resetPose();
  EXPECT_EQ(foot->position().x, 10.0);
  EXPECT_EQ(foot->position().y, 60.0);
  // A previous position equal to the position leaves no Verlet velocity after the reset.
  EXPECT_EQ(foot->previousPosition().x, 10.0) << "at rest";
  EXPECT_EQ(foot->previousPosition().y, 60.0);
  EXPECT_EQ(foot->contact(), nullptr);
  // The pivot that moveTo placed at 500 also returns to its loaded x of 10.
  EXPECT_EQ(model->findNode("NPivot")->position().x, 10.0);
}

TEST_F(ModelTest, TheSkinIsLaidOnlyWhileTheModelIsInTheWorld) {
  const std::unique_ptr<Model> model = made(kModelPrimitive);
  EXPECT_FALSE(model->drawSkin());
  // The same model draws no skin before setActive(true) and draws one after.
  model->setActive(true);
  EXPECT_TRUE(model->drawSkin());
}

TEST_F(ModelTest, AModelWithoutInitHasNoNodesMovesNothingAndHasEmptyBounds) {
  Model model;
  EXPECT_EQ(model.findNode("NPivot"), nullptr);
  const std::string pivot = "NPivot";
  EXPECT_EQ(model.findNode(pivot.data(), pivot.data() + pivot.size()), nullptr);
  // moveTo, resetPose, activate and applyImpulse must all return quietly without a body, and
  // activate then still reports no ragdoll.
  model.moveTo("NPivot", {1, 2, 0});
  model.resetPose();
  model.activate();
  model.applyImpulse(ModelHit{});
  EXPECT_FALSE(model.isRagdoll());
  // Without a body the bounds are an all-zero rectangle.
  const scene2d::CCRect bounds = model.bounds();
  EXPECT_EQ(bounds.origin.x, 0.0f);
  EXPECT_EQ(bounds.origin.y, 0.0f);
  EXPECT_EQ(bounds.size.width, 0.0f);
  EXPECT_EQ(bounds.size.height, 0.0f);
  model.setActive(true);
  EXPECT_FALSE(model.drawSkin()) << "no body to lay a skin on";
}

TEST_F(ModelTest, BoundsAreTheBodysSquareAboutTheOrigin) {
  const std::unique_ptr<Model> model = made(kModelPrimitive);
  const scene2d::CCRect bounds = model->bounds();
  // The square is centred on the origin: an origin of -200 and a size of 400 span -200 to 200 on
  // both axes.
  EXPECT_EQ(bounds.origin.x, -200.0f);
  EXPECT_EQ(bounds.origin.y, -200.0f);
  EXPECT_EQ(bounds.size.width, 400.0f);
  EXPECT_EQ(bounds.size.height, 400.0f);
}

}  // namespace
