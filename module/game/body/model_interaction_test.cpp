// How bodies meet the level and each other: nodes held out of platforms,
// platform hits on a human's edges (the first crossing edge only), strikes
// on level objects with their impulse and contact, and the pursuers'
// taser: its targets, range, charge, discharge and proximity timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "module/engine/test/fake_host_steam.h"
#include "module/framework/nodes/cc_node.h"
#include "module/game/body/hit_record.h"
#include "module/game/body/human/taser_effect.h"
#include "module/game/body/test/human_test_rig.h"
#include "module/game/body/model_edge.h"
#include "module/game/body/model_interaction.h"
#include "module/game/body/model_node.h"
#include "module/game/body/model_primitive.h"
#include "module/game/body/model_solver.h"
#include "module/game/body/moves/model_primitive_an.h"
#include "module/game/test/model_human_access.h"
#include "module/game/test/taser_effect_access.h"
#include "module/game/world/stats/run_statistics.h"
#include "module/game/world/triggers/trigger_dispatcher.h"
#include "module/game/world/triggers/trigger_runner.h"
#include "module/game/world/triggers/test/trigger_test_rig.h"

namespace {

// One collisible point mass and the pivot.
const std::string kPoint = bodyScene(bodyNode("NPivot", 0, 0) + bodyNode("P", 0, 0, R"(Collisible="1")"));

// A human whose platform hits are recorded instead of handled.
class RecordingHuman : public ModelHuman {
 public:
  using ModelHuman::ModelHuman;
  // Hits are kept in arrival order, so hits[0] is the first one reported.
  void onHit(std::unique_ptr<HitRecord> hit) override { hits.push_back(std::move(hit)); }
  // touchModel reports each crossing here, one contact at a time.
  void onContact(ContactRecord contact) override { contacts.push_back(std::move(contact)); }
  std::vector<std::unique_ptr<HitRecord>> hits;
  std::vector<ContactRecord> contacts;
};

// Filled by recordVibration, as level and duration pairs, once the host routes the vibration call
// to it.
std::vector<std::pair<int32_t, int32_t>> g_vibrations;
int32_t recordVibration(int32_t level, int32_t milliseconds) {
  g_vibrations.emplace_back(level, milliseconds);
  return 0;
}

class InteractionTest : public HumanTest {
 protected:
  void SetUp() override {
    HumanTest::SetUp();
    // Retained so the node outlives the humans drawn in it; TearDown releases it.
    parent_ = scene2d::CCNode::create();
    parent_->retain();
  }
  void TearDown() override {
    // All bodies are destroyed before the parent node is released and the base fixture tears down.
    humans_.clear();
    recording_.clear();
    primitives_.clear();
    parent_->release();
    HumanTest::TearDown();
  }

  ModelPrimitive& primitive(const std::string& body, const Point3D& at) {
    // The host serves the scene as Thing.xml, which the level object named Thing loads in init.
    host().files["Thing.xml"].bytes = body;
    primitives_.push_back(std::make_unique<ModelPrimitive>("Thing", scene2d::ccColor3B{}, Point3D{}, 30.0,
                                                           std::vector<std::string>{}));
    primitives_.back()->init();
    primitives_.back()->setPosition(at);
    return *primitives_.back();
  }

  RecordingHuman& recordingHuman(const std::string& body) {
    recording_.push_back(
        std::make_unique<RecordingHuman>(&participant("runner", true, body), nullptr, makeHumanRunRecord));
    return *recording_.back();
  }

  // A started human of the sample body with its COM at (x, y).
  ModelHuman& standing(const std::string& name, bool player, double x, double y,
                       const std::vector<std::string>& murders = {}) {
    ParticipantDescriptor& descriptor = participant(name, player);
    descriptor.murders = murders;
    ModelHuman& body = human(descriptor, parent_);
    body.moveTo("COM", Point3D{x, y, 0});
    // Active and started, so the taser's checks on a started body pass.
    body.setActive(true);
    body.setStarted(true);
    return body;
  }

  scene2d::CCNode* parent_ = nullptr;
  std::vector<std::unique_ptr<RecordingHuman>> recording_;
  std::vector<std::unique_ptr<ModelPrimitive>> primitives_;
};

TEST_F(InteractionTest, ANodeMovedIntoAPlatformRestsOnItsTopWithItsPreviousPositionAtTheContact) {
  // P moves from (150, 190) to (170, 210) through the platform's top at y 200; the crossing at x
  // 160 becomes its previous position, and the test pins its rest point at (168, 200).
  ModelPrimitive& thing = primitive(kPoint, Point3D{});
  ModelNode& p = *thing.findNode("P");
  p.setPreviousXYZ(150, 190, 0);
  p.setPositionXYZ(170, 210, 0);
  auto platform = platformAt(100, 200, 200, 50);
  thing.interaction()->collideNodes(*platform);
  EXPECT_DOUBLE_EQ(p.position().x, 168.0);
  EXPECT_DOUBLE_EQ(p.position().y, 200.0);
  EXPECT_DOUBLE_EQ(p.previousPosition().x, 160.0);
  EXPECT_DOUBLE_EQ(p.previousPosition().y, 200.0);
}

// The node starts at y 0 and moves under the solver alone; after 21 steps it is at 92.4, short of
// the top at 100.
TEST_F(InteractionTest, AFallingNodeLandsOnThe22ndStepAndStaysExactlyOnTheTop) {
  ModelPrimitive& thing = primitive(kPoint, Point3D{});
  thing.activate();
  ModelNode& p = *thing.findNode("P");
  auto platform = platformAt(-50, 100, 100, 50);
  for (int step = 1; step <= 21; ++step) {
    thing.solver()->step();
    thing.interaction()->collideNodes(*platform);
  }
  EXPECT_NEAR(p.position().y, 92.4, 1e-9);
  // From the 22nd step on, collideNodes holds both positions exactly on the top, with no sideways
  // drift.
  for (int step = 22; step <= 200; ++step) {
    thing.solver()->step();
    thing.interaction()->collideNodes(*platform);
    ASSERT_EQ(p.position().y, 100.0) << step;
    ASSERT_EQ(p.previousPosition().y, 100.0) << step;
    ASSERT_EQ(p.position().x, 0.0) << step;
  }
}

// A human of two collisible edges side by side, each crossing the top of a
// platform under it.
const std::string kTwoLegs = bodyScene(
    bodyNode("NPivot", 0, 0) + bodyNode("COM", 0, 0, "", "CenterOfMass") + bodyNode("A1", 0, 90, R"(Collisible="1")") +
        bodyNode("A2", 0, 110, R"(Collisible="1")") + bodyNode("B1", 10, 90, R"(Collisible="1")") +
        bodyNode("B2", 10, 110, R"(Collisible="1")"),
    bodyEdge("Left", "A1", "A2", 20, R"(Collisible="1")") + bodyEdge("Right", "B1", "B2", 20, R"(Collisible="1")"));

TEST_F(InteractionTest, APlatformHitReportsTheFirstCrossingEdgeOnlyOncePerRunnerAndFrame) {
  RecordingHuman& body = recordingHuman(kTwoLegs);
  // Bounds are updated first, as the edge test works only where the platform meets the box of the
  // collisible nodes.
  body.updateBounds();
  auto ground = platformAt(-50, 100, 200, 50);
  auto wall = platformAt(5, 105, 20, 50);
  // Both legs cross the ground's top at y 100, but only Left, the first crossing edge, is reported
  // for it.
  body.collideEdges(*ground);
  // The wall starts at x 5 and y 105, so of the two legs only Right, at x 10, reaches it.
  body.collideEdges(*wall);
  ASSERT_EQ(body.hits.size(), 2u);
  const HitRecord& first = *body.hits[0];
  EXPECT_EQ(first.name, "collision_platform");
  EXPECT_EQ(first.flags[0], 0);
  EXPECT_EQ(first.flags[1], 0);
  EXPECT_EQ(first.contact.edge.name(), "Left");
  EXPECT_EQ(first.contact.runner, ground.get());
  EXPECT_EQ(first.contact.other, &body);
  EXPECT_DOUBLE_EQ(first.contact.point.x, 0.0);
  EXPECT_DOUBLE_EQ(first.contact.point.y, 100.0);
  EXPECT_EQ(body.hits[1]->contact.edge.name(), "Right") << "Left does not reach the wall";

  // A platform beside the box of the collisible nodes is not tested.
  auto far = platformAt(500, 100, 20, 20);
  // The far platform lies outside the box, so no hit is added.
  body.collideEdges(*far);
  EXPECT_EQ(body.hits.size(), 2u);
}

// A level object's edge crossing the human's edges.
const std::string kBar = bodyScene(bodyNode("NPivot", 0, 0) + bodyNode("L", -20, 0, R"(Collisible="1")") +
                                       bodyNode("R", 20, 0, R"(Collisible="1")"),
                                   bodyEdge("Bar", "L", "R", 40, R"(Collisible="1")"));

TEST_F(InteractionTest, AHumansEdgeStrikingALevelObjectPushesItByThePivotsLastMoveAndIsAContact) {
  RecordingHuman& body = recordingHuman(kTwoLegs);
  // The pivot sits at the origin, so this previous position gives it a last move of (0.5, -0.25),
  // the force of each strike.
  body.body()->pivotNode()->setPreviousXYZ(-0.5, 0.25, 0);
  // Placed at (0, 100), the bar spans x -20 to 20 and crosses Left at x 0 and Right at x 10.
  ModelPrimitive& bar = primitive(kBar, Point3D{0, 100, 0});
  const Point3D left = bar.findNode("L")->position();
  body.interaction()->touchModel(&bar);
  ASSERT_EQ(body.contacts.size(), 2u) << "each of the human's crossing edges";
  EXPECT_EQ(body.contacts[0].edge.name(), "Bar");
  EXPECT_EQ(body.contacts[0].other, &bar);
  EXPECT_EQ(body.contacts[0].runner, nullptr);
  EXPECT_DOUBLE_EQ(body.contacts[0].point.x, 0.0);
  EXPECT_DOUBLE_EQ(body.contacts[1].point.x, 10.0);
  EXPECT_TRUE(bar.isBroken());
  // Two strikes of the pivot's displacement (0.5, -0.25) times 30.
  EXPECT_GT(bar.findNode("L")->position().x, left.x);

  // A human is no level object: no impulse, no contact.
  RecordingHuman& other = recordingHuman(kTwoLegs);
  body.contacts.clear();
  // Another human fails the kind check and the owner fails the self check.
  body.interaction()->touchModel(&other);
  body.interaction()->touchModel(&body);
  EXPECT_TRUE(body.contacts.empty());
}

TEST_F(InteractionTest, ATriggerGoesToTheDispatcherAndARagdollsNodesAreHeldOutOfPlatforms) {
  loadSampleMoves();
  ModelHuman& body = human(participant("runner", true), nullptr);
  // The trigger's area spans x and y from -100 to 300, so it meets the body placed at the origin.
  const auto area = makeTestTrigger<TriggerRunner>("t", kTriggerAnimation, -100, -100, 400, 400);
  TriggerRunner& trigger = *area;
  trigger.placeAt(Point3D{});
  trigger.saveStartState(Point3D{});
  // touchRunner lets the body take the trigger, which enters it into the dispatcher.
  body.interaction()->touchRunner(trigger);
  EXPECT_EQ(body.triggerDispatcher()->activeTriggers(), std::vector<TriggerRunner*>{&trigger}) << "entered";
  // As a level object's contact pass, a trigger is a quad like any other:
  // moved off the body, it is not left.
  trigger.placeAt(Point3D{1000, 0, 0});
  // The moved trigger no longer meets the body's bounds, so the call returns at once and the
  // trigger stays active.
  body.interaction()->touchRunnerAsObject(trigger);
  EXPECT_EQ(body.triggerDispatcher()->activeTriggers().size(), 1u);

  // Not playing a move: the nodes are held out of the ground.
  body.moveTo("NPivot", Point3D{0, -200, 0});
  // Activating makes the body a ragdoll that plays no move, so touchRunner falls through to node
  // collision.
  body.activate();
  auto ground = platformAt(-1000, 0, 2000, 500);
  // Forty solver steps with the ground's top at y 0; every collisible node must end at y 0 or
  // less.
  for (int i = 0; i < 40; ++i) {
    body.solver()->step();
    body.interaction()->touchRunner(*ground);
  }
  for (const ModelNode* node : body.body()->collisibleNodes()) EXPECT_LE(node->position().y, 0.0) << node->name();
}

// ---- the taser ----

TEST_F(InteractionTest, TheTaserChargesEighteenFramesAndDischargesAtThePlayerOnThe19thArmedFrame) {
  // Both taser sounds are served, and the vibration call is routed to recordVibration before the
  // host binds.
  putSound("enemy_charge.wav");
  putSound("enemy_discharge.wav");
  host().replaced["qvoVibraVibrate"] = reinterpret_cast<void*>(recordVibration);
  host().bind();
  g_vibrations.clear();
  ModelHuman& runner = standing("Runner", true, 0, 0);
  // The pursuer, 100 away, lists the runner in its murders, so the taser arms against it.
  ModelHuman& pursuer = standing("Cop", false, 100, 0, {"Runner"});
  TaserEffect& taser = ModelHumanTestAccess::taser(pursuer);
  EXPECT_FALSE(TaserEffectTestAccess::isInert(taser));
  EXPECT_EQ(taser.targets(), std::vector<std::string>{"Runner"});

  // The first armed check sets a count of 18 and plays the charge sound.
  pursuer.checkTaser(&runner);
  EXPECT_EQ(TaserEffectTestAccess::chargeFrames(taser).at(&runner), 18);
  EXPECT_TRUE(TaserEffectTestAccess::isCharging(taser));
  EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"enemy_charge.wav"});
  // Each further check takes one off, so after 18 checks the count is 1.
  for (int frame = 2; frame <= 18; ++frame) pursuer.checkTaser(&runner);
  EXPECT_EQ(TaserEffectTestAccess::chargeFrames(taser).at(&runner), 1);
  EXPECT_FALSE(MainGame::instance()->isEnded());
  // The 19th check discharges: the run ends, the runner counts a death from a hunter and becomes a
  // ragdoll, and one vibration of level 170 for 500 milliseconds is recorded.
  pursuer.checkTaser(&runner);
  EXPECT_TRUE(MainGame::instance()->isEnded()) << "the run ended by the taser";
  EXPECT_EQ(runner.statistics().getDeathsFromHunter(), 1);
  EXPECT_TRUE(runner.isRagdoll());
  EXPECT_EQ(g_vibrations, (std::vector<std::pair<int32_t, int32_t>>{{170, 500}}));
  EXPECT_FALSE(TaserEffectTestAccess::isCharging(taser));
  EXPECT_EQ(soundsPlayed(), (std::vector<std::string>{"enemy_charge.wav", "enemy_discharge.wav"}));
  // The run's end made the player a ragdoll, which disarms the pair.
  for (int frame = 0; frame < 3; ++frame) pursuer.checkTaser(&runner);
  EXPECT_EQ(TaserEffectTestAccess::chargeFrames(taser).count(&runner), 0u);
  EXPECT_FALSE(TaserEffectTestAccess::isCharging(taser));
}

TEST_F(InteractionTest, ABotStruckByTheTaserFallsAndIsNotChargedAgain) {
  ModelHuman& bot = standing("Bot", false, 0, 0);
  ModelHuman& pursuer = standing("Cop", false, 50, 0, {"Bot"});
  TaserEffect& taser = ModelHumanTestAccess::taser(pursuer);
  // Nineteen checks charge and discharge against a bot, which falls and finishes.
  for (int frame = 1; frame <= 19; ++frame) pursuer.checkTaser(&bot);
  EXPECT_TRUE(bot.isRagdoll());
  EXPECT_TRUE(bot.isFinished());
  EXPECT_FALSE(MainGame::instance()->isEnded()) << "a bot's end is no run end";
  // Further checks find a ragdoll and never arm again.
  for (int frame = 0; frame < 30; ++frame) pursuer.checkTaser(&bot);
  EXPECT_EQ(TaserEffectTestAccess::chargeFrames(taser).count(&bot), 0u) << "a ragdoll disarms the pair";
  EXPECT_FALSE(TaserEffectTestAccess::isCharging(taser));
}

TEST_F(InteractionTest, TheTaserArmsOnlyForItsTargetsWithinRangeWhileBothAreUpAndStarted) {
  struct Case {
    const char* what;
    std::vector<std::string> murders;
    double dx, dy, heightFactor;
    bool ragdollTarget, targetStarted;
    bool armed;
  };
  const Case cases[] = {
      {"in range", {"Runner"}, 200, 0, 1.0, false, true, true},
      {"not in Murders", {"Someone"}, 10, 0, 1.0, false, true, false},
      {"out of range", {"Runner"}, 250, 0, 1.0, false, true, false},
      {"diagonal in range", {"Runner"}, 150, 150, 1.0, false, true, true},
      {"height counts double", {"Runner"}, 0, 130, 2.0, false, true, false},
      {"height counts double, near", {"Runner"}, 0, 120, 2.0, false, true, true},
      {"target a ragdoll", {"Runner"}, 10, 0, 1.0, true, true, false},
      {"target waiting", {"Runner"}, 10, 0, 1.0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The taser settings are shared by all cases, so each case sets its own height factor.
    taserSettings().heightFactor = c.heightFactor;
    ModelHuman& runner = standing("Runner", true, 0, 0);
    // Distance 200 along x arms and 250 does not; the diagonal of 150 by 150 is about 212 and
    // arms. Height counted twice turns 120 into 240, inside, and 130 into 260, outside.
    ModelHuman& pursuer = standing("Cop", false, c.dx, c.dy, c.murders);
    // A ragdoll target, or one not yet started, never arms the pair.
    if (c.ragdollTarget) runner.activate();
    runner.setStarted(c.targetStarted);
    pursuer.checkTaser(&runner);
    const TaserEffect& taser = ModelHumanTestAccess::taser(pursuer);
    EXPECT_EQ(TaserEffectTestAccess::chargeFrames(taser).count(&runner), c.armed ? 1u : 0u);
    // The bodies are dropped after each case so the next one builds fresh ones.
    humans_.clear();
  }
}

TEST_F(InteractionTest, LeavingRangeDropsTheChargeAndDarkensTheHands) {
  ModelHuman& runner = standing("Runner", true, 0, 0);
  ModelHuman& pursuer = standing("Cop", false, 100, 0, {"Runner"});
  TaserEffect& taser = ModelHumanTestAccess::taser(pursuer);
  // The first check sets 18 and four more bring it to 14.
  for (int frame = 0; frame < 5; ++frame) pursuer.checkTaser(&runner);
  EXPECT_EQ(TaserEffectTestAccess::chargeFrames(taser).at(&runner), 14);
  runner.moveTo("COM", Point3D{1000, 0, 0});
  // Out of range, the pair's count is dropped and charging stops.
  pursuer.checkTaser(&runner);
  EXPECT_EQ(TaserEffectTestAccess::chargeFrames(taser).count(&runner), 0u);
  EXPECT_FALSE(TaserEffectTestAccess::isCharging(taser));
}

TEST_F(InteractionTest, ThePlayerNearAnotherBodyFor180FramesUnlocksFriendship) {
  ModelHuman& runner = standing("Runner", true, 0, 0, {"Friend"});
  ModelHuman& friendBody = standing("Friend", false, 100, 0);
  TaserEffect& taser = ModelHumanTestAccess::taser(runner);
  // Out of the pair's arming: the friend is waiting.
  friendBody.setStarted(false);
  // The first check near the friend starts a timer of 180 frames.
  runner.checkTaser(&friendBody);
  EXPECT_EQ(TaserEffectTestAccess::friendshipFrames(taser).at(&friendBody), 180);
  for (int frame = 0; frame < 179; ++frame) runner.checkTaser(&friendBody);
  // The Steam extension is registered before the unlock so its reports collect it.
  qkfake::registerSteamExtension();
  auto unlocks = [] { return std::count(qkfake::steam().reports.begin(), qkfake::steam().reports.end(), "Friendship"); };
  // After 179 more checks the timer has not yet run out.
  EXPECT_EQ(unlocks(), 0) << "not yet";
  // The next check reports the Friendship unlock once.
  runner.checkTaser(&friendBody);
  EXPECT_EQ(unlocks(), 1);
  // Apart: the timer goes.
  friendBody.moveTo("COM", Point3D{1000, 0, 0});
  // Out of range, the friend's timer is dropped.
  runner.checkTaser(&friendBody);
  EXPECT_EQ(TaserEffectTestAccess::friendshipFrames(taser).count(&friendBody), 0u);
}

TEST_F(InteractionTest, AHumanWithoutKnucklesOrComGetsAnInertTaser) {
  RecordingHuman& body = recordingHuman(kTwoLegs);
  // A body of the two-leg scene gets a taser that does nothing.
  EXPECT_TRUE(TaserEffectTestAccess::isInert(ModelHumanTestAccess::taser(body)));
}

}  // namespace
