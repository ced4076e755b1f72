// Primitive bodies: a strike breaks one (its force scaled, a hit sound
// picked), a broken one counts down and leaves the world, every new hit
// restarts the count, reset makes it whole at its anchor; one that plays
// moves never breaks and takes its move at the next update.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/game/body/test/human_test_rig.h"
#include "module/game/body/model_edge.h"
#include "module/game/body/model_node.h"
#include "module/game/body/model_primitive.h"
#include "module/game/body/moves/model_primitive_an.h"
#include "module/game/body/moves/move_controller.h"
#include "module/game/body/moves/move_registry.h"
#include "module/game/stage/runner_kind.h"
#include "module/game/test/model_primitive_access.h"
#include "module/game/test/model_primitive_an_access.h"

namespace {

// A pane: two collisible nodes joined by a collisible edge, and its pivot.
const std::string kPane =
    bodyScene(bodyNode("NPivot", 0, 0) + bodyNode("Top", 0, -50, R"(Collisible="1")") +
                  bodyNode("Bottom", 0, 50, R"(Collisible="1")"),
              bodyEdge("Glass", "Top", "Bottom", 100, R"(Collisible="1")"));

// node() dereferences findNode's result, so the tests ask only for names that kPane defines.
class PrimitiveTest : public HumanTest {
 protected:
  // Templated on the primitive type so the same pane serves ModelPrimitive and ModelPrimitiveAN.
  // Every pane gets offset (5, 7, 0), anchor (100, 200, 0) and an impulse factor of 30 unless
  // another is given.
  template <class P = ModelPrimitive>
  std::unique_ptr<P> pane(const std::vector<std::string>& sounds = {}, double factor = 30.0) {
    // init reads "Pane.xml", so the scene must be in the host's files before init is called.
    host().files["Pane.xml"].bytes = kPane;
    auto primitive = std::make_unique<P>("Pane", scene2d::ccColor3B{0, 0, 0}, Point3D{5, 7, 0}, factor, sounds);
    primitive->init();
    primitive->setPosition(Point3D{100, 200, 0});
    return primitive;
  }
  static const ModelNode& node(const Model& model, const char* name) { return *model.findNode(name); }
};

TEST_F(PrimitiveTest, InitReadsTheClassNamesBodyAndSetPositionPutsThePivotAtOffsetPlusAnchor) {
  auto primitive = pane();
  EXPECT_EQ(primitive->getKind(), kRunnerModel);
  EXPECT_EQ(primitive->kind(), kModelPrimitive);
  EXPECT_EQ(primitive->className(), "Pane");
  EXPECT_TRUE(ModelPrimitiveTestAccess::isInitialised(*primitive));
  EXPECT_TRUE(primitive->isActive());
  EXPECT_FALSE(primitive->isRagdoll());
  // 105 and 207 are offset plus anchor. Top sits 50 above the pivot, so its y is 207 - 50 = 157.
  EXPECT_DOUBLE_EQ(node(*primitive, "NPivot").position().x, 105.0);
  EXPECT_DOUBLE_EQ(node(*primitive, "NPivot").position().y, 207.0);
  EXPECT_DOUBLE_EQ(node(*primitive, "Top").position().y, 157.0);
  // The square bounds about the pivot.
  const scene2d::CCRect bounds = primitive->bounds();
  // The pivot shift implies a base origin of (-200, -200) from Model::bounds: -200 + 105 = -95 and
  // -200 + 207 = 7.
  EXPECT_FLOAT_EQ(bounds.origin.x, -95.0f);
  EXPECT_FLOAT_EQ(bounds.origin.y, 7.0f);
  EXPECT_FLOAT_EQ(bounds.size.width, 400.0f);
}

TEST_F(PrimitiveTest, AStrikeBreaksItWithThirtyTimesTheForceSpreadOverTheEdge) {
  auto primitive = pane();
  // The first update places the pane at its anchor, so topBefore is the placed position.
  primitive->update(nullptr);
  const Point3D topBefore = node(*primitive, "Top").position();
  ModelEdge* glass = primitive->body()->findEdge("Glass");
  // Struck at the edge's middle with (1, 0): 30 spread half to each end.
  primitive->applyImpulse(ModelHit{glass, glass->midpoint(), Point3D{1, 0, 0}});
  EXPECT_TRUE(primitive->isBroken());
  EXPECT_TRUE(primitive->isRagdoll());
  EXPECT_EQ(ModelPrimitiveTestAccess::lifeCountdown(*primitive), 150);
  // Force (1, 0) times 30 gives 30, with half going to each end: 15. Top and Bottom start at the
  // same x, so both are measured from topBefore.x.
  EXPECT_DOUBLE_EQ(node(*primitive, "Top").position().x - topBefore.x, 15.0);
  EXPECT_DOUBLE_EQ(node(*primitive, "Bottom").position().x - topBefore.x, 15.0);
}

TEST_F(PrimitiveTest, ABrokenPrimitiveLeavesOnThe151stUpdateAndEveryHitRestartsTheCount) {
  auto primitive = pane();
  ModelEdge* glass = primitive->body()->findEdge("Glass");
  const ModelHit hit{glass, glass->midpoint(), Point3D{0.1, 0, 0}};
  primitive->applyImpulse(hit);
  // Each update while broken takes one from the count: 150 - 100 = 50.
  for (int i = 0; i < 100; ++i) primitive->update(nullptr);
  EXPECT_EQ(ModelPrimitiveTestAccess::lifeCountdown(*primitive), 50);
  primitive->applyImpulse(hit);
  EXPECT_EQ(ModelPrimitiveTestAccess::lifeCountdown(*primitive), 150) << "a second hit 100 frames on restarts the count";
  for (int i = 0; i < 150; ++i) primitive->update(nullptr);
  EXPECT_EQ(ModelPrimitiveTestAccess::lifeCountdown(*primitive), 0);
  EXPECT_TRUE(primitive->isActive()) << "150 updates count down";
  // With the count at zero, this update deactivates the primitive instead of counting.
  primitive->update(nullptr);
  EXPECT_FALSE(primitive->isActive()) << "the 151st leaves the world";
  EXPECT_FALSE(primitive->isRagdoll());
  // Out of the world: nothing moves any more.
  const Point3D top = node(*primitive, "Top").position();
  primitive->update(nullptr);
  EXPECT_DOUBLE_EQ(node(*primitive, "Top").position().y, top.y);
}

TEST_F(PrimitiveTest, ResetMakesABrokenPrimitiveWholeAtItsAnchorInTheWorld) {
  auto primitive = pane();
  ModelEdge* glass = primitive->body()->findEdge("Glass");
  primitive->applyImpulse(ModelHit{glass, glass->midpoint(), Point3D{2, 0, 0}});
  // 200 updates pass the 151 needed to leave the world.
  for (int i = 0; i < 200; ++i) primitive->update(nullptr);
  ASSERT_FALSE(primitive->isActive());
  primitive->restart();
  EXPECT_TRUE(primitive->isActive());
  EXPECT_FALSE(primitive->isBroken());
  EXPECT_FALSE(primitive->isRagdoll());
  // restart clears placed_, yet its own setPosition has already put the pivot back, as the next
  // checks show.
  EXPECT_FALSE(ModelPrimitiveTestAccess::isPlaced(*primitive));
  EXPECT_DOUBLE_EQ(node(*primitive, "NPivot").position().x, 105.0);
  EXPECT_DOUBLE_EQ(node(*primitive, "NPivot").position().y, 207.0);
  EXPECT_DOUBLE_EQ(node(*primitive, "Top").position().x, 105.0);
  EXPECT_DOUBLE_EQ(node(*primitive, "Top").position().y, 157.0);
  // Whole: it stands still.
  for (int i = 0; i < 10; ++i) primitive->update(nullptr);
  EXPECT_DOUBLE_EQ(node(*primitive, "Top").position().y, 157.0);
}

TEST_F(PrimitiveTest, AnAnimatedPrimitiveBecomesARagdollButNeverBreaksOrLeaves) {
  // After the strike the test expects a ragdoll with isBroken false, and the primitive still
  // active after 300 updates, well past the 151 that end a broken one.
  auto primitive = pane<ModelPrimitiveAN>();
  primitive->createController();
  ModelEdge* glass = primitive->body()->findEdge("Glass");
  primitive->applyImpulse(ModelHit{glass, glass->midpoint(), Point3D{1, 0, 0}});
  EXPECT_TRUE(primitive->isRagdoll());
  EXPECT_FALSE(primitive->isBroken());
  for (int i = 0; i < 300; ++i) primitive->update(nullptr);
  EXPECT_TRUE(primitive->isActive());
  // Its reset stops the controller, then makes it whole.
  primitive->restart();
  EXPECT_FALSE(primitive->moveController()->isRunning());
  EXPECT_FALSE(primitive->isRagdoll());
}

TEST_F(PrimitiveTest, SetAnimationAsksForALibraryMoveAtTheNextUpdate) {
  loadSampleMoves();
  auto primitive = pane<ModelPrimitiveAN>();
  primitive->createController();
  // The list holds a move name, a first frame and a flag. The request is expected to carry frame 2
  // and reverse false, even though the flag is 1.
  primitive->setAnimation({"Run", "2", "1"});
  ASSERT_NE(ModelPrimitiveANTestAccess::pendingRequest(*primitive), nullptr);
  EXPECT_EQ(ModelPrimitiveANTestAccess::pendingRequest(*primitive)->move, findMove("Run"));
  EXPECT_EQ(ModelPrimitiveANTestAccess::pendingRequest(*primitive)->firstFrame, 2);
  EXPECT_FALSE(ModelPrimitiveANTestAccess::pendingRequest(*primitive)->reverse) << "flag 0 whatever the list says";
  // The next update consumes the pending request.
  primitive->update(nullptr);
  EXPECT_EQ(ModelPrimitiveANTestAccess::pendingRequest(*primitive), nullptr);

  // Unknown moves and empty lists ask for nothing.
  primitive->setAnimation({"NoSuchMove", "0", "0"});
  EXPECT_EQ(ModelPrimitiveANTestAccess::pendingRequest(*primitive), nullptr);
  primitive->setAnimation({});
  EXPECT_EQ(ModelPrimitiveANTestAccess::pendingRequest(*primitive), nullptr);
}

TEST_F(PrimitiveTest, HitSoundsArePickedByTheGamesOwnGenerator) {
  struct Case {
    std::vector<std::string> sounds;
    std::vector<std::string> expected;  // over six hits with seed 7
  };
  // ".wav" is registered too, so playing an empty name would show up in soundsPlayed.
  for (const char* name : {"a.wav", "b.wav", "c.wav", "solo.wav", ".wav"}) putSound(name);
  // The game's generator, which start-up seeds, picks: the seed fixes the
  // picks whatever the C library's generator holds.
  qkcrt::srand(7);
  std::vector<std::string> picked;
  // The expected three-way picks come from rand() % 3, mapped to a, b or c, for six draws after
  // seeding with 7.
  for (int i = 0; i < 6; ++i) picked.push_back(std::string(1, char('a' + qkcrt::rand() % 3)) + ".wav");
  // A lone "solo" plays on each of the six hits. A lone empty name and an empty list play nothing.
  for (const Case& c : {Case{{"a", "b", "c"}, picked}, Case{{"solo"}, std::vector<std::string>(6, "solo.wav")},
                        Case{{""}, {}}, Case{{}, {}}}) {
    qkfake::mixer().plays.clear();
    auto primitive = pane(c.sounds);
    ModelEdge* glass = primitive->body()->findEdge("Glass");
    qkcrt::srand(7);
    // Seeding the C library's generator with a different value leaves the picks unchanged, since
    // only qkcrt::rand is drawn.
    std::srand(8);
    for (int i = 0; i < 6; ++i) primitive->applyImpulse(ModelHit{glass, glass->midpoint(), Point3D{0.1, 0, 0}});
    EXPECT_EQ(soundsPlayed(), c.expected) << c.sounds.size();
  }
}

}  // namespace
