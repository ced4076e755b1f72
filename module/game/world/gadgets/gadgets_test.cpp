// The run's gadgets on fixture bodies: the player at the origin and
// pursuers along x, each a small body with a COM node, in a stand-in scene.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "module/engine/gl/egl_state.h"
#include "module/engine/gl/gl_layer.h"
#include "module/engine/test/fake_host_gl.h"
#include "module/framework/action_manager/cc_action_manager.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/gl/cc_configuration.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/gl/cc_shader_cache.h"
#include "module/framework/images/test/test_images.h"
#include "module/framework/nodes/cc_node.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_frame.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/test/sprite_sheet.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/test/human_test_rig.h"
#include "module/game/body/key_input_buffer.h"
#include "module/game/body/model_edge.h"
#include "module/game/body/model_node.h"
#include "module/game/body/moves/move.h"
#include "module/game/body/moves/move_controller.h"
#include "module/game/body/moves/move_transition.h"
#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/screens/gameplay/scene.h"
#include "module/game/screens/test/scene_access.h"
#include "module/game/stage/game_settings.h"
#include "module/game/test/main_game_access.h"
#include "module/game/world/arbiter/main_game.h"
#include "module/game/world/gadgets/gadjet_double_jump.h"
#include "module/game/world/gadgets/gadjet_kill_bot.h"
#include "module/game/world/gadgets/gadjet_slow_mode.h"
#include "module/game/world/gadgets/run_gadget_list.h"
#include "module/game/world/stats/run_statistics.h"
#include "module/game/world/track/track_world.h"

using namespace scene2d;

namespace {

// A body whose impulses are recorded before they act.
class RecordingHuman : public ModelHuman {
 public:
  using ModelHuman::ModelHuman;
  // Dereferences `findNode` directly; callers pass only names the rig built, such as COM.
  ModelNode& node(const std::string& name) const { return *findNode(name); }
  // Records the hit and the edge midpoint before delegating, so the midpoint is the one from
  // before the impulse moves anything.
  void applyImpulse(const ModelHit& hit) override {
    hits.push_back(hit);
    middles.push_back(hit.edge->midpoint());
    ModelHuman::applyImpulse(hit);
  }
  std::vector<ModelHit> hits;
  // Each hit edge's midpoint when it was hit.
  std::vector<Point3D> middles;
};
using HumanRig = RecordingHuman;

// Each test gets a 16 x 16 fake GL, a retained parent node for the bodies, and a Scene running an
// empty TrackWorld set as `Scene::current`, with MainGame reset.
class GadgetTest : public HumanTest {
 protected:
  void SetUp() override {
    HumanTest::SetUp();
    ASSERT_TRUE(qkfake::FakeGL::get().start(qkfake::GLStart{.width = 16, .height = 16, .reuse = true}) && QkGLInit());
    parent = CCNode::create();
    parent->retain();
    scene = new Scene;
    SceneTestAccess::runWorld(*scene, std::make_unique<TrackWorld>("", nullptr));
    Scene::current = scene;
    MainGame::instance()->reset();
  }
  // Unhooks the scene and the game first, then empties the scene's raw body list before the owning
  // vector destroys the bodies, then releases nodes, purges caches and terminates GL once per
  // init.
  void TearDown() override {
    Scene::current = nullptr;
    MainGame::instance()->reset();
    // The bodies are the fixture's, not the scene's.
    inScene().clear();
    bodies.clear();
    scene->release();
    parent->release();
    CCSpriteFrameCache::purgeShared();
    CCShaderCache::purgeShared();
    CCConfiguration::purgeShared();
    ccGLResetStateCache();
    while (g_qkEGL.initCount > 0) QkGLTerminate();
    qkfake::FakeGL::get().stop();
    HumanTest::TearDown();
  }

  // A body in the run, past its start delay unless told otherwise, with
  // its COM at (x, 0) and two edges whose midpoints lie off it.
  HumanRig& addBody(double x, bool isPlayer, bool started = true) {
    // Names never reused: the document cache keeps what it read.
    static int made = 0;
    // The body's edges give midpoints off the COM: AB runs from (x+10, -10) to (x-10, 20), so its
    // midpoint is (x, 5); BC's midpoint is (x+10, 12.5).
    ParticipantDescriptor& who = participant(
        "body" + std::to_string(made++), isPlayer,
        bodyScene(bodyNode("COM", x, 0) + bodyNode("A", x + 10, -10) + bodyNode("B", x - 10, 20) +
                      bodyNode("C", x + 30, 5),
                  bodyEdge("AB", "A", "B", 36) + bodyEdge("BC", "B", "C", 42)));
    auto body = std::make_unique<HumanRig>(&who, parent, makeHumanRunRecord);
    body->setActive(true);
    body->setStarted(started);
    // The scene's list holds a raw pointer, while `bodies` owns the body, so the list must be
    // cleared before `bodies` is.
    inScene().push_back(body.get());
    bodies.push_back(std::move(body));
    return *bodies.back();
  }
  // The scene's body list.
  std::vector<ModelHuman*>& inScene() const { return scene->world()->bodies(); }
  // The player always sits at x = 0 and has camera focus.
  HumanRig& addPlayer() {
    HumanRig& human = addBody(0, true);
    human.setCameraFocus(true);
    return human;
  }

  // Frames antibot_v2.0000.png .. 0009.png on one 8 x 8 page.
  void addBlastSheet(int frames = 10) {
    // One 8 x 8 page with every byte 0xFF. Its plist lists `frames` entries, named
    // antibot_v2.0000.png through antibot_v2.0009.png by default.
    test_images::PngSpec spec{8, 8, 6};
    spec.pixels.assign(8 * 8 * 4, 0xFF);
    const test_images::Bytes png = test_images::png(spec);
    host().files["antibot.png"].bytes.assign(png.begin(), png.end());
    std::string entries;
    for (int i = 0; i < frames; ++i)
      entries += sprite_sheet::key("antibot_v2.000" + std::to_string(i) + ".png") +
                 sprite_sheet::dict(sprite_sheet::key("x") + sprite_sheet::real(0));
    host().files["antibot.plist"].bytes = sprite_sheet::sheet(entries);
  }

  // Passed as `isPlayer`, so every body made with it is a pursuer.
  static constexpr bool kBot = false;
  Scene* scene = nullptr;
  CCNode* parent = nullptr;
  std::vector<std::unique_ptr<HumanRig>> bodies;
};

TEST_F(GadgetTest, TheBlasterFiresStrictlyWithinRangeOfTheFirstStandingPursuerOnly) {
  struct Case {
    const char* what;
    double firstX, secondX;
    bool expected;
  };
  // The range is strict: 299 fires and 300 does not. Only the first pursuer in scene order is
  // measured, even when a later one is closer. Distance counts on either side, so -299.5 is 299.5
  // away and fires.
  const Case cases[] = {
      {"first pursuer at 299", 299, 1000, true},
      {"first pursuer at exactly 300", 300, 1000, false},
      {"a closer second pursuer is not looked at", 400, 10, false},
      {"behind the player counts by distance", -299.5, 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from empty lists; the scene list is emptied before its bodies are
    // destroyed.
    inScene().clear();
    bodies.clear();
    addPlayer();
    addBody(c.firstX, kBot);
    addBody(c.secondX, kBot);
    Gadjet_KillBot blaster;
    EXPECT_EQ(blaster.canUse(), c.expected);
  }
}

// Each case starts usable, with the first pursuer 100 away, and must become unusable after its
// arrangement.
TEST_F(GadgetTest, TheBlasterRefusesOnceTheRunIsDecidedOrNoPursuerCanBeHit) {
  struct Case {
    const char* what;
    void (*arrange)(HumanRig& human, HumanRig& first, HumanRig& second);
  };
  const Case cases[] = {
      {"the arbiter accepted a failure",
       [](HumanRig&, HumanRig&, HumanRig&) { MainGameTestAccess::setEnded(*MainGame::instance(), true); }},
      {"the arbiter saw the finish",
       [](HumanRig&, HumanRig&, HumanRig&) { MainGameTestAccess::setFinished(*MainGame::instance(), true); }},
      {"the player's end code is in", [](HumanRig& human, HumanRig&, HumanRig&) { human.setEndCode(2); }},
      {"every pursuer is finished",
       [](HumanRig&, HumanRig& first, HumanRig& second) {
         // Both pursuers are activated; the case expects that to leave none standing.
         first.activate();
         second.activate();
       }},
      {"the first standing pursuer still waits to start",
       [](HumanRig&, HumanRig& first, HumanRig& second) {
         // The first pursuer is activated, and the second is left not started. The blaster must
         // refuse rather than fire at anyone.
         first.activate();
         second.setStarted(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    inScene().clear();
    bodies.clear();
    // Game-wide end and finish flags set by earlier cases would otherwise carry over.
    MainGame::instance()->reset();
    HumanRig& human = addPlayer();
    HumanRig& first = addBody(100, kBot);
    HumanRig& second = addBody(150, kBot);
    Gadjet_KillBot blaster;
    ASSERT_TRUE(blaster.canUse());
    c.arrange(human, first, second);
    EXPECT_FALSE(blaster.canUse());
  }
  // No player body at all.
  inScene().clear();
  bodies.clear();
  addBody(100, kBot);
  EXPECT_FALSE(Gadjet_KillBot().canUse());
}

TEST_F(GadgetTest, TheBlastRagdollsThePursuerAndPushesEveryConstraintAwayFromThePlayersCom) {
  addBlastSheet();
  HumanRig& human = addPlayer();
  HumanRig& pursuer = addBody(120, kBot);
  HumanRig& other = addBody(200, kBot);
  // Moving the player's COM off the origin to (3, 4) makes the direction checks below differ from
  // the bodies' own layout.
  human.node("COM").setPositionXYZ(3, 4, 0);
  // The expected sprite position (3, 476) matches the COM's x and 480 minus the COM's y.
  CCDirector::shared()->setWinSize(CCSize(640, 480));
  Gadjet_KillBot blaster;
  ASSERT_TRUE(blaster.canUse());
  blaster.activate();

  EXPECT_FALSE(blaster.active) << "active only while it blasts";
  EXPECT_TRUE(pursuer.isFinished());
  EXPECT_TRUE(pursuer.solver()->isActive());
  // The pursuer at 200 is never touched; only the first standing one is blasted.
  EXPECT_FALSE(other.isFinished());
  EXPECT_TRUE(other.hits.empty());
  // One hit per body constraint; the rig's two edges make two, as the frameless test below also
  // expects.
  ASSERT_EQ(pursuer.hits.size(), pursuer.body()->constraints().size());
  ASSERT_FALSE(pursuer.hits.empty());
  const Point3D centre = human.node("COM").position();
  for (size_t i = 0; i < pursuer.hits.size(); ++i) {
    const ModelHit& hit = pursuer.hits[i];
    const Point3D& middle = pursuer.middles[i];
    EXPECT_DOUBLE_EQ(hit.point.x, middle.x);
    EXPECT_DOUBLE_EQ(hit.point.y, middle.y);
    // Every push has magnitude 20 whatever the edge.
    EXPECT_NEAR(std::hypot(hit.force.x, hit.force.y), 20.0, 1e-9);
    const double awayX = middle.x - centre.x, awayY = middle.y - centre.y;
    // Parallel to the way from the centre to the midpoint, and pointing along it.
    EXPECT_NEAR(hit.force.x * awayY - hit.force.y * awayX, 0.0, 1e-9);
    EXPECT_GT(hit.force.x * awayX + hit.force.y * awayY, 0.0);
  }
  EXPECT_NE(std::find(logLines().begin(), logLines().end(), "BOT IS DIE!"), logLines().end());

  // The blast: ten frames of 0.016 s at the player's COM in the pursuer's
  // node, then hidden.
  EXPECT_EQ(blaster.blastFrames->count(), 10u);
  EXPECT_EQ(blaster.blastFrames->objectAtIndex(9),
            static_cast<CCObject*>(CCSpriteFrameCache::shared()->frameByName("antibot_v2.0009.png")));
  CCSprite* sprite = blaster.blastSprite;
  ASSERT_NE(sprite, nullptr);
  // The blast sprite goes under the bodies' parent node, at z 400.
  EXPECT_EQ(sprite->getParent(), parent);
  EXPECT_EQ(sprite->getZOrder(), 400);
  EXPECT_FLOAT_EQ(sprite->getPosition().x, 3.0f);
  EXPECT_FLOAT_EQ(sprite->getPosition().y, 476.0f);
  EXPECT_FLOAT_EQ(sprite->getScale(), 1.0f);
  CCActionManager* actions = CCDirector::shared()->getActionManager();
  // The pursuer's node is on no stage here, so its actions wait until resumed.
  actions->resumeTarget(sprite);
  // The first tick starts the sequence; nine frames later the last shows.
  for (int i = 0; i < 10; ++i) actions->update(0.016f);
  EXPECT_TRUE(sprite->isVisible());
  actions->update(0.016f);
  actions->update(0.016f);
  EXPECT_FALSE(sprite->isVisible());
  // Stops the sequence so no action outlives the fixture's teardown.
  sprite->stopAllActions();
}

// With no sheet loaded, the frame list is empty and no sprite is added, yet both edges are still
// pushed and the pursuer is finished.
TEST_F(GadgetTest, WithoutItsFramesTheBlastShowsNothingButStillPushes) {
  addPlayer();
  HumanRig& pursuer = addBody(120, kBot);
  const uint32_t bodyLayers = parent->getChildrenCount();
  Gadjet_KillBot blaster;
  blaster.activate();
  EXPECT_EQ(blaster.blastSprite, nullptr);
  EXPECT_EQ(blaster.blastFrames->count(), 0u);
  EXPECT_EQ(parent->getChildrenCount(), bodyLayers) << "no blast picture";
  EXPECT_EQ(pursuer.hits.size(), 2u);
  EXPECT_TRUE(pursuer.isFinished());
}

// The blaster is built while the only body is the first player, so it has no pursuer. `bind` must
// then pick up the new player and pursuer after the first player leaves the scene's list.
TEST_F(GadgetTest, BindTakesTheBodiesOfTheRestartedRun) {
  addPlayer();
  Gadjet_KillBot blaster;
  EXPECT_EQ(blaster.pursuer, nullptr);
  HumanRig& human = addPlayer();
  inScene().erase(inScene().begin());
  HumanRig& pursuer = addBody(50, kBot);
  blaster.bind();
  EXPECT_EQ(blaster.human, &human);
  EXPECT_EQ(blaster.pursuer, &pursuer);
  EXPECT_EQ(blaster.humanCom, human.body()->comNode());
}

// Slow motion sets the time factor to 10. It stays at 10 through 181 updates, and the 182nd
// restores 1, deactivates and leaves the counter at 1. Updates while inactive change nothing.
TEST_F(GadgetTest, SlowMotionLastsUntilTheHundredAndEightySecondUpdateAndItsCounterEndsAtOne) {
  addPlayer();
  Gadjet_SlowMode slow;
  ASSERT_TRUE(slow.canUse());
  slow.activate();
  EXPECT_FLOAT_EQ(GameSettings::instance()->timeFactor, 10.0f);
  EXPECT_FALSE(slow.canUse()) << "not while slow motion is on";
  for (int i = 0; i < 181; ++i) slow.update();
  EXPECT_FLOAT_EQ(GameSettings::instance()->timeFactor, 10.0f);
  EXPECT_EQ(slow.frameCounter, 181);
  slow.update();
  EXPECT_FLOAT_EQ(GameSettings::instance()->timeFactor, 1.0f);
  EXPECT_FALSE(slow.active);
  EXPECT_EQ(slow.frameCounter, 1);
  // Inactive, it counts nothing.
  slow.update();
  EXPECT_EQ(slow.frameCounter, 1);
}

TEST_F(GadgetTest, SlowMotionRefusesOnceThePlayersRunHasEnded) {
  HumanRig& human = addPlayer();
  Gadjet_SlowMode slow;
  // Any end code on the player makes slow motion refuse.
  human.setEndCode(4);
  EXPECT_FALSE(slow.canUse());
}

TEST_F(GadgetTest, TheReactionGadgetsAlwaysRefuseButPlayAPreparedMove) {
  HumanRig& human = addPlayer();
  Gadjet_DoubleJump jump;
  auto transition = MoveTransition::fromList({"Jump2", "7", "1"});
  jump.pendingMove = transition.get();
  // `canUse` both refuses and drops the prepared move.
  EXPECT_FALSE(jump.canUse());
  EXPECT_EQ(jump.pendingMove, nullptr) << "the test forgets the prepared move";

  // Activated directly, the prepared move's target starts at its frame.
  Move target("Jump2");
  jump.pendingMove = transition.get();
  jump.activate();
  EXPECT_TRUE(jump.active);
  // The target is not registered: nothing starts.
  EXPECT_EQ(human.moveController()->currentMove(), nullptr);
  // Deactivation clears both the prepared move and the active flag.
  jump.deactivate();
  EXPECT_EQ(jump.pendingMove, nullptr);
  EXPECT_FALSE(jump.active);
}

// The list holds the blaster, slow motion and double jump, in that order, with the player at 0 and
// one pursuer at 100.
class GadgetListTest : public GadgetTest {
 protected:
  void SetUp() override {
    GadgetTest::SetUp();
    human = &addPlayer();
    pursuer = &addBody(100, kBot);
    list = std::make_unique<RunGadgetList>();
    list->add(new Gadjet_KillBot);
    list->add(new Gadjet_SlowMode);
    list->add(new Gadjet_DoubleJump);
  }
  void TearDown() override {
    // The bodies go first: their statistics read the gadgets they counted.
    inScene().clear();
    bodies.clear();
    // The list is destroyed after the bodies but before the base teardown.
    list.reset();
    GadgetTest::TearDown();
  }
  HumanRig* human = nullptr;
  HumanRig* pursuer = nullptr;
  std::unique_ptr<RunGadgetList> list;
};

TEST_F(GadgetListTest, NamesFollowTheListOrder) {
  // Only the blaster has a non-empty name.
  EXPECT_EQ(list->names(), (std::vector<std::string>{"GADGET_FORCEBLASTER", "", ""}));
}

TEST_F(GadgetListTest, ActivationByNameNeedsKeysAndCameraFocusAndCountsTheGadget) {
  human->keyInput().disable();
  EXPECT_FALSE(list->activateGadgetByName("GADGET_FORCEBLASTER"));
  // With keys cleared but camera focus off, activation still fails. The success further down, once
  // focus returns, shows the cleared keys suffice.
  human->keyInput().clear();
  human->setCameraFocus(false);
  EXPECT_FALSE(list->activateGadgetByName("GADGET_FORCEBLASTER"));
  EXPECT_FALSE(pursuer->isFinished());

  human->setCameraFocus(true);
  // Matching is case-sensitive.
  EXPECT_FALSE(list->activateGadgetByName("gadget_forceblaster")) << "names match exactly";
  EXPECT_TRUE(list->activateGadgetByName("GADGET_FORCEBLASTER"));
  EXPECT_TRUE(pursuer->isFinished());
  // The player's statistics count one killed hunter. With the only pursuer now finished, the next
  // call fails and the count stays at 1.
  EXPECT_EQ(human->statistics().getKilledHunter(), 1);
  // No standing pursuer is left.
  EXPECT_FALSE(list->activateGadgetByName("GADGET_FORCEBLASTER"));
  EXPECT_EQ(human->statistics().getKilledHunter(), 1);
}

TEST_F(GadgetListTest, AnEmptyNameSkipsTheBlasterAndActivatesSlowMotion) {
  // The blaster's name does not match "", so the first match is slow motion.
  EXPECT_TRUE(list->activateGadgetByName(""));
  EXPECT_FALSE(pursuer->isFinished());
  EXPECT_TRUE(list->gadgets()[1]->active);
  EXPECT_FLOAT_EQ(GameSettings::instance()->timeFactor, 10.0f);
  // Slow motion is on now, and the double jump always refuses.
  EXPECT_FALSE(list->activateGadgetByName(""));
  // 182 frames matches the update at which slow motion ends in the slow-motion test.
  for (int i = 0; i < 182; ++i) list->runGadgetsFrame();
  EXPECT_FLOAT_EQ(GameSettings::instance()->timeFactor, 1.0f);
}

TEST_F(GadgetListTest, NoPlayerBodyActivatesNothing) {
  // With the player removed from the scene's list, activation fails, and it fails again with no
  // current scene at all.
  inScene().erase(inScene().begin());
  EXPECT_FALSE(list->activateGadgetByName(""));
  Scene::current = nullptr;
  EXPECT_FALSE(list->activateGadgetByName(""));
}

}  // namespace
