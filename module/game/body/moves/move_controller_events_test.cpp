// The move controller's events: detectors with the landing and the
// platform binding, collisions with their filters, keys, frames, ends and
// triggers; taking a transition (death, tricks, catching, parking, detector
// flags); the reaction sounds' volume; and a level object, which never
// chooses.
#include <gtest/gtest.h>

#include "module/engine/test/fake_host_sound.h"
#include "module/framework/director/cc_director.h"
#include "module/game/body/camera_target.h"
#include "module/game/body/detector.h"
#include "module/game/body/detector_state.h"
#include "module/game/body/model_edge.h"
#include "module/game/body/moves/model_primitive_an.h"
#include "module/game/body/moves/move_event_kind.h"
#include "module/game/body/moves/test/move_test_rig.h"
#include "module/game/body/moves/reaction_sound.h"
#include "module/game/services/player/user_record.h"
#include "module/game/services/sound/test/wav_test_files.h"
#include "module/game/test/achievements_access.h"
#include "module/game/test/move_controller_access.h"
#include "module/game/test/trigger_runner_ai_access.h"
#include "module/game/world/camera/game_camera.h"
#include "module/game/world/triggers/trigger_runner_ai.h"
#include "module/game/world/triggers/trigger_runner_trick.h"
#include "module/game/world/triggers/test/trigger_test_rig.h"

namespace {

using Names = std::vector<std::string>;

// Drives MoveController's event entry points through a test rig. Each test loads moves built by
// moveXml and interval and starts one on a TestHuman made from kBody. It then fires a detector,
// collision, key, frame, end or trigger event, or applies a transition directly. Checks cover the
// move now playing, node positions, the platform binding, the calls and offered names the human
// records, and the fake mixer's plays. load always appends the target moves Land, Next, Other,
// Hit, Spin and Catch, so every reaction has a move to go to.
const std::string kBody = bodyScene(bodyNode("NPivot", 100, 50) + bodyNode("COM", 100, 40) +
                                    bodyNode("DetectorH", 120, 90) + bodyNode("DetectorV", 100, 95));

// Every move of these tests plays the same two frames of four points.
const std::vector<bodysample::FramePoints> kStill = {
    {{0, 0, 0}, {0, 10, 0}, {20, -40, 0}, {0, -45, 0}},
    {{0, 0, 0}, {0, 10, 0}, {20, -40, 0}, {0, -45, 0}}};

// The tag is the move's name; every move plays still.bin pivoting on NPivot, with attributes and
// intervals spliced in as given.
std::string moveXml(const std::string& name, const std::string& attributes = "", const std::string& intervals = "") {
  return "<" + name + R"( FileName="still.bin" PivotNode="NPivot" )" + attributes + ">" + intervals + "</" + name +
         ">";
}

// Extra attributes follow the fixed Start and End.
std::string interval(const std::string& events, const std::string& attributes = "") {
  return R"(<Interval Start="0" End="9" )" + attributes + ">" + events + "</Interval>";
}

// runner is the platform hit, other the model met; the edge carries only its name.
ContactRecord contactOn(const std::string& edgeName, QuadRunner* runner, Model* other, Point3D point = {}) {
  ContactRecord contact;
  contact.edge.setName(edgeName);
  contact.point = point;
  contact.runner = runner;
  contact.other = other;
  return contact;
}

class MoveControllerEventsTest : public MoveRigTest {
 protected:
  // The moves, and every other move these tests go to.
  void load(const std::string& moves) {
    // Catch gets Type 5, the target type for which applyTransition calls triggerCatching.
    loadMoves(moves + moveXml("Land") + moveXml("Next") + moveXml("Other") + moveXml("Hit") + moveXml("Spin") + moveXml("Catch", R"(Type="5")"),
              {{"still.bin", kStill}});
  }
  // Each file holds the single sample marker, so a play can be told apart by its samples.
  void putSound(const std::string& file, int16_t marker) {
    putFile(file, wavFile(wavFormat() + wavChunk("data", wavSamples({marker}))));
  }
  static const std::vector<qkfake::ChannelPlay>& played() { return qkfake::mixer().plays; }
};

TEST_F(MoveControllerEventsTest, ADetectorComingOnLandsWithTheMovesOffsetAndBindsToThePlatform) {
  load(moveXml("Fall", R"(LandingPositionDetectorV="10" LandingPositionDetectorH="6")",
            interval(R"(<DetectorV Type="2"><Reactions><Other/></Reactions></DetectorV>
                        <DetectorV Type="1"><Reactions><Next Sides="3"/><Land Sides="0"/></Reactions></DetectorV>
                        <DetectorH><Reactions><Land/></Reactions></DetectorH>)")));
  TestHuman human(kBody);
  MoveController& controller = *human.controller;
  const auto platform = placedQuad(0, 100, 500, 20);
  human.start("Fall");
  ModelNode& probe = human.node("DetectorV");
  probe.setContact(platform.get());
  human.node("COM").setPreviousXYZ(100, 39, 0);  // falling 1 a frame
  human.shift = {0, 0.5, 0};

  // The on state's code is 1, so the Type 2 item is skipped; on edge 0 Next's Sides 3 is refused
  // and Land's Sides 0 kept, and the DetectorH item is not read for a vertical detector.
  controller.onDetector(std::make_unique<DetectorState>(human.body()->verticalDetector(), kDetectorOn, 0));
  EXPECT_EQ(human.offered, Names{"Land"}) << "the off item and the side the edge is not on are left out";
  EXPECT_EQ(controller.moveName(), "Land");
  // On the top edge (y 100), and 10 - 4 x 1.5 below it.
  EXPECT_NEAR(probe.position().y, 104.0, 1e-9);
  // The H landing of 6 is not applied, as the reporting detector is the vertical one.
  EXPECT_EQ(probe.position().x, 100.0);
  EXPECT_EQ(probe.previousPosition().y, probe.position().y) << "moved without velocity";
  EXPECT_EQ(controller.platform(), platform.get());
  EXPECT_EQ(MoveControllerTestAccess::platformShift(controller), &platform->velocity());
  EXPECT_EQ(human.shift.y, 0.0) << "the shift the body kept is zeroed by the transition";
}

TEST_F(MoveControllerEventsTest, TheHorizontalLandingIsMirroredAndADetectorGoingOffBindsNothing) {
  load(moveXml("Run", R"(LandingPositionDetectorH="6")",
            interval(R"(<DetectorH><Reactions><Land/></Reactions></DetectorH>)")));
  TestHuman human(kBody);
  MoveController& controller = *human.controller;
  const auto platform = placedQuad(130, 0, 50, 200);
  human.start("Run", true);  // facing left
  ModelNode& probe = human.node("DetectorH");
  probe.setContact(platform.get());
  human.node("COM").setPreviousXYZ(101, 40, 0);  // -1 a frame in x

  // The off state's code is not 1, so even with Land chosen no platform is bound.
  controller.onDetector(std::make_unique<DetectorState>(human.body()->horizontalDetector(), kDetectorOff, 3));
  EXPECT_EQ(controller.moveName(), "Land");
  EXPECT_EQ(probe.position().x, 120.0) << "no landing on the way off";
  EXPECT_EQ(controller.platform(), nullptr) << "no binding on the way off";

  human.start("Run");  // facing right again would need two reverses: stay left
  controller.onDetector(std::make_unique<DetectorState>(human.body()->horizontalDetector(), kDetectorOn, 3));
  // Onto the left edge (x 130), then -6 - 4 x (-1).
  EXPECT_NEAR(probe.position().x, 128.0, 1e-9);
  EXPECT_EQ(controller.platform(), platform.get());
}

TEST_F(MoveControllerEventsTest, AConditionlessBoundIntervalBindsWithoutATransition) {
  load(moveXml("Hang", "", interval(R"(<DetectorV><Reactions><Next Sides="2"/></Reactions></DetectorV>)",
                                  R"(ConditionlessPlatformBoundV="1")")));
  TestHuman human(kBody);
  MoveController& controller = *human.controller;
  const auto platform = placedQuad(0, 100, 500, 20);
  human.start("Hang");
  human.node("DetectorV").setContact(platform.get());
  // The interval has only the V flag: the horizontal detector is not bound, the vertical one is in
  // either state, and a collision's null state asks for the C flag instead.
  const struct {
    DetectorState state;
    bool bound;
  } cases[] = {
      {{human.body()->horizontalDetector(), kDetectorOn, 0}, false},
      {{human.body()->verticalDetector(), kDetectorOff, 0}, true},
      {{human.body()->verticalDetector(), kDetectorOn, 0}, true},
  };
  EXPECT_FALSE(controller.isConditionlessBound(&cases[0].state));
  EXPECT_TRUE(controller.isConditionlessBound(&cases[1].state));
  EXPECT_FALSE(controller.isConditionlessBound(nullptr)) << "collisions bind by the C flag";
  // Next's Sides 2 refuses edge 0, so nothing is chosen and only the V flag can bind, and only for
  // the on state.
  controller.onDetector(std::make_unique<DetectorState>(human.body()->verticalDetector(), kDetectorOff, 0));
  EXPECT_EQ(controller.platform(), nullptr) << "off: never bound";
  controller.onDetector(std::make_unique<DetectorState>(human.body()->verticalDetector(), kDetectorOn, 0));
  EXPECT_EQ(controller.platform(), platform.get());
  EXPECT_EQ(controller.moveName(), "Hang") << "no side matched: the move goes on";
}

TEST_F(MoveControllerEventsTest, CollisionItemsFilterByEdgeAndKindAndMovePlayingObjectsByClass) {
  // The first item needs the Torso edge, the second a kind of 2 or 3, the third Torso with kind 1;
  // the fourth takes any contact and offers three transitions, two with class names.
  load(moveXml("Run", "",
            interval(R"(<OnCollision Edges="Torso"><Reactions><Next/></Reactions></OnCollision>
                        <OnCollision Types="2|3"><Reactions><Other/></Reactions></OnCollision>
                        <OnCollision Edges="Torso" Types="1"><Reactions><Hit/></Reactions></OnCollision>
                        <OnCollision><Reactions><Land/><Land ClassName="Box"/><Spin ClassName="Barrel"/></Reactions>
                        </OnCollision>)")));
  ModelPrimitiveAN box("Box", {0, 0, 0}, Point3D{}, 30.0, {});
  Model crate;
  const auto platform = placedQuad(0, 100, 500, 20);
  const struct {
    const char* edge;
    int32_t kind;
    Model* other;
    Names offered;
  } cases[] = {
      {"Torso", kContactPlatform, nullptr, {"Next", "Hit", "Land", "Land", "Spin"}},
      {"Leg", kContactPlatform, nullptr, {"Land", "Land", "Spin"}},
      {"Leg", kContactBody, &crate, {"Other", "Land", "Land", "Spin"}},
      {"Torso", kContactAnimatedObject, &box, {"Land"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.edge) + " kind " + std::to_string(c.kind));
    TestHuman human(kBody);
    human.start("Run");
    // Without an object the human is the other model, and only then is the platform passed as
    // runner.
    Model* other = c.other ? c.other : &human;
    const bool taken =
        human.controller->onCollision(contactOn(c.edge, c.other ? nullptr : platform.get(), other), c.kind);
    EXPECT_EQ(human.offered, c.offered);
    EXPECT_TRUE(taken);
    EXPECT_NE(human.controller->moveName(), "Run");
  }
}

TEST_F(MoveControllerEventsTest, APlatformHitIsMeasuredAsTheEventsContactAndBindsWhenTaken) {
  load(moveXml("Run", "",
            interval(R"(<OnCollision><Reactions><Hit><DeltaY Type="C" Min="-5" Max="-5" Corner="0"/></Hit>
                        </Reactions></OnCollision>)")));
  const auto platform = placedQuad(0, 100, 500, 20);
  TestHuman human(kBody);
  MoveController& controller = *human.controller;
  human.start("Run");
  ModelPrimitiveAN box("", {0, 0, 0}, Point3D{}, 30.0, {});
  // The box's empty class name keeps Hit, whose class is empty too, but an animated-object contact
  // gives the chooser no contact to measure.
  EXPECT_FALSE(controller.onCollision(contactOn("Leg", nullptr, &box, {10, 95, 0}), kContactAnimatedObject))
      << "no class: the condition set has no contact either";
  // Only the contact at y 95 meets the bounds of -5; the refused hit binds nothing, as no interval
  // has the C flag.
  EXPECT_FALSE(controller.onCollision(contactOn("Leg", platform.get(), &human, {10, 96, 0}), kContactPlatform));
  EXPECT_EQ(controller.platform(), nullptr);
  EXPECT_TRUE(controller.onCollision(contactOn("Leg", platform.get(), &human, {10, 95, 0}), kContactPlatform));
  EXPECT_EQ(controller.moveName(), "Hit");
  EXPECT_EQ(controller.platform(), platform.get());
}

TEST_F(MoveControllerEventsTest, DeathMakesARagdollAndEndsTheRunTouchingNothingElse) {
  load(moveXml("Run"));
  TestHuman human(kBody);
  MoveController& controller = *human.controller;
  human.start("Run");
  human.body()->verticalDetector()->setSafe(true);
  // Keys are held and the event is a controller one, yet death returns before the key input is
  // dropped.
  human.keys.set(keys(1));
  // SafeV 0 and NodesWI would clear the vertical flag and set the bindings if they were reached;
  // both stay as they were.
  const std::vector<MoveTransition*> death = parseTransitions(R"(<Death SafeV="0" NodesWI="NPivot"/>)");
  controller.applyTransition(death[0], kMoveEventController);
  EXPECT_TRUE(human.isRagdoll());
  EXPECT_TRUE(MainGame::instance()->isEnded()) << "the run ended by the death";
  EXPECT_TRUE(human.body()->verticalDetector()->isSafe());
  EXPECT_NE(human.keys.held(), nullptr);
  EXPECT_EQ(MoveControllerTestAccess::bindings(controller), nullptr);
  EXPECT_TRUE(MoveControllerTestAccess::isListening(controller));
  EXPECT_EQ(human.calls, (Names{"setFrameShift 0.000000 0.000000"})) << "no move is played";
}

TEST_F(MoveControllerEventsTest, ATrickTargetCollectsTheTricksAndAPendingTrickPostsItsEvent) {
  load(moveXml("Run"));
  // An id on Spin makes it a trick target, which plays trick_activate.wav and collects the tricks.
  findMove("Spin")->setId(4);
  putSound("trick_activate.wav", 7);
  TestHuman human(kBody);
  MoveController& controller = *human.controller;
  human.start("Run");
  PostedEvents posted;
  auto ramp = makeTestTrigger<TriggerRunnerTrick>("Ramp", kTriggerTrick, 0, 0, 10, 10);
  // The queued trick trigger is posted when the next transition is taken, then cleared.
  human.pendingTrick = ramp.get();
  controller.applyTransition(parseTransitions("<Spin/>")[0], kMoveEventOnEnd);
  ASSERT_EQ(played().size(), 1u);
  EXPECT_EQ(played()[0].samples, std::vector<int16_t>{7});
  EXPECT_EQ(human.calls, (Names{"setFrameShift 0.000000 0.000000", "collectTricks", "playTransition Spin"}));
  ASSERT_EQ(posted.trickShown.size(), 1u);
  EXPECT_EQ(posted.trickShown[0]->name, "Ramp");
  EXPECT_EQ(human.pendingTrick, nullptr);
  EXPECT_EQ(controller.moveName(), "Spin");

  human.calls.clear();
  // Next has no id: no trick sound and no collecting, only the frame shift and the play.
  controller.applyTransition(parseTransitions("<Next/>")[0], kMoveEventOnEnd);
  EXPECT_EQ(played().size(), 1u) << "a move of every game plays no trick sound";
  EXPECT_EQ(human.calls, (Names{"setFrameShift 0.000000 0.000000", "playTransition Next"}));
}

TEST_F(MoveControllerEventsTest, ACatchingMoveLetsTheCatchingTriggerCatch) {
  load(moveXml("Run"));
  TestHuman human(kBody);
  human.start("Run");
  // For a Type 5 target triggerCatching comes after the frame shift is zeroed and before the play.
  human.controller->applyTransition(parseTransitions("<Catch/>")[0], kMoveEventOnEnd);
  EXPECT_EQ(human.calls, (Names{"setFrameShift 0.000000 0.000000", "triggerCatching", "playTransition Catch"}));
}

TEST_F(MoveControllerEventsTest, AnOnEndTriggerTransitionIsParkedAndTheEventsWaitForIt) {
  load(moveXml("Run", "",
            interval(R"(<Keys Key1="1" PressType="1"><Reactions><Next/></Reactions></Keys>
                        <OnTrigger><Reactions><Next/></Reactions></OnTrigger>
                        <OnFrame Frame="0"><Reactions><Next/></Reactions></OnFrame>
                        <OnCollision><Reactions><Other/></Reactions></OnCollision>)")));
  TestHuman human(kBody);
  MoveController& controller = *human.controller;
  human.start("Run");
  // OnEndTrigger parks the transition; its SafeH would set the horizontal flag only once it is
  // taken.
  const std::vector<MoveTransition*> parked = parseTransitions(R"(<Land OnEndTrigger="1" SafeH="1" TriggerName="Gap"/>)");
  controller.applyTransition(parked[0], kMoveEventOnEnd);
  EXPECT_EQ(human.pending, parked[0]);
  EXPECT_TRUE(MoveControllerTestAccess::isListening(controller)) << "the move plays on";
  EXPECT_EQ(controller.moveName(), "Run");
  EXPECT_FALSE(human.body()->horizontalDetector()->isSafe()) << "not taken yet";

  // The held key, the trigger and frame 0 would each take Next, but all three are held back while
  // the parked transition waits.
  human.keys.set(keys(1));
  controller.update();
  const auto gap = makeTestTrigger<TriggerRunner>("Gap", kTriggerNone, 0, 0, 10, 10);
  controller.onTrigger(gap.get());
  controller.fireOnFrame();
  EXPECT_EQ(controller.moveName(), "Run") << "keys, triggers and frames wait";
  EXPECT_NE(human.keys.held(), nullptr);
  // onCollision checks neither listening nor the parked transition, so Other is taken.
  EXPECT_TRUE(controller.onCollision(contactOn("Leg", nullptr, &human), kContactBody)) << "collisions do not";
  EXPECT_EQ(controller.moveName(), "Other");
}

TEST_F(MoveControllerEventsTest, TakingATransitionSetsTheDetectorsSafeFlagsAndClingsToTheCorner) {
  load(moveXml("Run"));
  TestHuman human(kBody);
  MoveController& controller = *human.controller;
  const auto ledge = placedQuad(150, 120, 50, 50);
  human.start("Run");
  human.node("DetectorV").setContact(ledge.get());
  // SafeV 1 without SafeH sets only the vertical flag; CornerCling moves the vertical detector
  // node, which touches the ledge.
  controller.applyTransition(parseTransitions(R"(<Next SafeV="1" CornerCling="1"/>)")[0], kMoveEventOnEnd);
  EXPECT_TRUE(human.body()->verticalDetector()->isSafe());
  EXPECT_FALSE(human.body()->horizontalDetector()->isSafe());
  // Facing right: the ledge's support point for side 1, its corner 0.
  EXPECT_EQ(human.node("DetectorV").position().x, 150.0);
  EXPECT_EQ(human.node("DetectorV").position().y, 120.0);
  // The previous position moves with it, so the cling adds no velocity.
  EXPECT_EQ(human.node("DetectorV").previousPosition().x, 150.0);
}

TEST_F(MoveControllerEventsTest, AHeldCombinationPlaysEveryKeysSoundEachTickAndTheMatchCallsTheAITriggers) {
  putSound("step.wav", 1);
  putSound("hop.wav", 2);
  load(moveXml("Run", R"(MidFrames="5")",
            interval(R"(<Keys Key1="2" PressType="1"><Sound Name="step" Type="2"/><Reactions><Next/></Reactions></Keys>
                        <Keys Key1="1" PressType="1"><Sound Name="hop" Type="2"/><Reactions><Land/></Reactions></Keys>)")));
  TestHuman human(kBody);
  MoveController& controller = *human.controller;
  human.start("Run");
  // keys(3) fits neither Keys item, yet each tick plays both items' sounds: 2 x 3 = 6.
  human.keys.set(keys(3));
  for (int i = 0; i < 3; ++i) {
    controller.tick();
    qkfake::mixer().busy.clear();
  }
  EXPECT_EQ(played().size(), 6u) << "both items' sounds each tick, no key matching";
  EXPECT_EQ(controller.moveName(), "Run");

  human.player = true;
  const auto follow =
      makeTestTrigger<TriggerRunnerAI>("AI", kTriggerAI, 0, 0, 10, 10, R"(Follow="1" Key1="1" PressType="1")");
  const auto other =
      makeTestTrigger<TriggerRunnerAI>("AI2", kTriggerAI, 0, 0, 10, 10, R"(Follow="1" Key1="2" PressType="1")");
  human.triggers = {other.get(), follow.get()};
  // keys(1) fits the Land item; of the two following AI triggers only the one with Key1 1 is
  // activated.
  human.keys.set(keys(1));
  controller.tick();
  EXPECT_EQ(controller.moveName(), "Land");
  EXPECT_TRUE(TriggerRunnerAITestAccess::isFollowActive(*follow));
  EXPECT_EQ(follow->line(), 100.0f) << "through the COM";
  EXPECT_FALSE(TriggerRunnerAITestAccess::isFollowActive(*other));
  EXPECT_EQ(human.keys.held(), nullptr);
}

TEST_F(MoveControllerEventsTest, AFrameItemWithoutTransitionsStillSoundsAndAnEndBeforeItsFrameWaits) {
  putSound("tick.wav", 3);
  // The interval ends at frame 1 while the move starts at frame 0.
  load(moveXml("Run", R"(MidFrames="1")",
            interval(R"(<OnFrame Frame="0"><Sound Name="tick" Type="2"/></OnFrame>
                        <OnEnd><Reactions><Next/></Reactions></OnEnd>)", R"(End="1")")) +
       "");
  TestHuman human(kBody);
  MoveController& controller = *human.controller;
  human.start("Run");
  // Frame 0 matches an item with no reactions: its sound plays and a null transition is applied,
  // which changes nothing.
  controller.fireOnFrame();
  EXPECT_EQ(played().size(), 1u);
  EXPECT_EQ(controller.moveName(), "Run");
  controller.fireOnEnd();
  EXPECT_EQ(controller.moveName(), "Run") << "End 1 is above frame 0";
  EXPECT_TRUE(MoveControllerTestAccess::isListening(controller));
}

TEST_F(MoveControllerEventsTest, ATargetTheParticipantLacksLeavesTheMovePlayingAndListening) {
  load(moveXml("Run", R"(MidFrames="1")", interval(R"(<OnTrigger><Reactions><Spin/></Reactions></OnTrigger>)")));
  TestHuman human(kBody);
  MoveController& controller = *human.controller;
  human.start("Run");
  // The human refuses to start Spin, so listening_ stays cleared after playTransition until
  // applyTransition restores it and logs.
  human.lacking = {"Spin"};
  const auto gap = makeTestTrigger<TriggerRunner>("Gap", kTriggerNone, 0, 0, 10, 10);
  controller.onTrigger(gap.get());
  EXPECT_EQ(human.calls.back(), "playTransition Spin");
  EXPECT_EQ(controller.moveName(), "Run");
  EXPECT_TRUE(MoveControllerTestAccess::isListening(controller));
  EXPECT_TRUE(controller.isRunning());
  EXPECT_NE(logLines().back().find("started no move"), std::string::npos) << logLines().back();
  controller.tick();
  EXPECT_EQ(MoveControllerTestAccess::stepCount(controller), 0) << "it plays on";
  EXPECT_EQ(MoveControllerTestAccess::nodeQueues(controller)[0].size(), 1u);
}

TEST_F(MoveControllerEventsTest, ReactionSoundsAreAsLoudAsTheBodyIsNearTheCameraTimesTheProfile) {
  putSound("a.wav", 1);
  putSound("b.wav", 2);
  load(moveXml("Run"));
  scene2d::CCDirector::shared()->setWinSize({1000, 800});
  // With the profile at 0.5 the mixer volume reads 128, so 1.0 maps to 256.
  UserRecord::current()->setSoundVolume(0.5f);
  ModelNode watched(Point3D{100, 40, 0});
  CameraTarget target;
  target.init(&watched, false);
  GameCamera camera;
  camera.setTarget(&target, false);
  TestHuman human(kBody);
  human.start("Run");
  const std::vector<ReactionSound> two{ReactionSound("a", 2), ReactionSound("b", 2)};
  // Each call starts from an empty mixer, so only this call's plays are read.
  const auto volumes = [&] {
    qkfake::mixer().plays.clear();
    qkfake::mixer().busy.clear();
    human.controller->playReactionSounds(&two);
    std::vector<int32_t> out;
    for (const qkfake::ChannelPlay& play : played()) out.push_back(play.volume);
    return out;
  };
  // At the camera both axes give 1.5, clamped to 1.0; the first sound gets 1.0 x 0.5 and the
  // second 0.5 x 0.5.
  EXPECT_EQ(volumes(), (std::vector<int32_t>{128, 64})) << "1.0 at the camera; the second scaled again";

  // 1100 away at zoom 1 in a window 1000 wide: 0.4; a bot hears 0.6 of it.
  watched.setPositionXYZ(1200, 40, 0);
  // The bot's 0.4 is under 0.5, so it is multiplied by 1.5 rather than divided by 1.1.
  human.player = false;
  UserRecord::current()->setSoundVolume(0.625f);
  EXPECT_EQ(volumes()[0], 96) << "0.6 x 0.625 x 256";
  human.player = true;
  EXPECT_EQ(volumes()[0], 64) << "0.4 x 0.625 x 256";
  watched.setPositionXYZ(1300, 40, 0);
  EXPECT_GT(volumes()[0], 0) << "1200 away at zoom 1: 0.3";
  camera.setZoom(2.0f, true);
  EXPECT_EQ(volumes()[0], 0) << "at zoom 2, clamped to 1.3: 1.5 - 1.56, silent";
  camera.setZoom(0.5f, true);
  // Only y differs now; x gives 1.5, and the smaller, 1.25, clamps to 1.0, times 0.625 is 0.625,
  // or 160.
  watched.setPositionXYZ(100, 440, 0);
  EXPECT_EQ(volumes()[0], 160) << "at most 1.0: 400 / 800 x 0.5 leaves 1.25";
}

TEST_F(MoveControllerEventsTest, ALevelObjectPlaysItsMovesButNeverChooses) {
  load(moveXml("Run", "", interval(R"(<OnCollision><Reactions><Next/></Reactions></OnCollision>)")));
  host().files["crate.xml"].bytes = bodyScene(bodyNode("NPivot", 0, 0));
  Model crate;
  // No human participant drives this controller, so choose always returns null.
  crate.init({"crate.xml"}, kModelPrimitive, {0, 0, 0}, Point3D{}, "", nullptr, 0);
  MoveController controller(&crate);
  const PlayRecord record{findMove("Run"), false, -1};
  controller.beginMove(&record);
  EXPECT_TRUE(controller.isRunning());
  EXPECT_EQ(AchievementsTestAccess::getCleanRunAchievement(*Achievements::instance())->value, 0)
      << "no player: no trick reported";
  EXPECT_FALSE(controller.onCollision(contactOn("Leg", nullptr, &crate), kContactBody));
  const std::vector<MoveTransition*> next = parseTransitions("<Next/>");
  // A key transition without a human returns before listening_ is cleared.
  controller.applyTransition(next[0], kMoveEventController);
  EXPECT_TRUE(MoveControllerTestAccess::isListening(controller)) << "a key transition stops for a level object";
  // Any other event clears listening_, but without a human no move is played, so Run stays.
  controller.applyTransition(next[0], kMoveEventOnEnd);
  EXPECT_FALSE(MoveControllerTestAccess::isListening(controller));
  EXPECT_EQ(controller.moveName(), "Run");
  // Death still activates the owner into a ragdoll; only a human ends the run.
  controller.applyTransition(parseTransitions("<Death/>")[0], kMoveEventOnEnd);
  EXPECT_TRUE(crate.isRagdoll());
  EXPECT_FALSE(MainGame::instance()->isEnded()) << "no run ends with a level object";
}

TEST_F(MoveControllerEventsTest, TheCurrentIntervalsFlagsAnswerForTheFrameNow) {
  // Frame 0 falls in the Safe interval, frames 1 to 5 in the Lock and Action one.
  load(moveXml("Guard", "",
            R"(<Interval Start="0" End="0" Safe="1"/><Interval Start="1" End="5" Lock="1" Action="1"/>)"));
  TestHuman human(kBody);
  MoveController& controller = *human.controller;
  EXPECT_FALSE(controller.anyCurrentIntervalSafe()) << "no move";
  human.start("Guard");
  EXPECT_TRUE(controller.anyCurrentIntervalSafe());
  EXPECT_FALSE(controller.anyCurrentIntervalLocked());
  // Starting at frame 1 makes the second interval the current one.
  human.start("Guard", false, 1);
  EXPECT_FALSE(controller.anyCurrentIntervalSafe());
  EXPECT_TRUE(controller.anyCurrentIntervalLocked());
  EXPECT_TRUE(controller.anyCurrentIntervalAction());
  // After reset no move plays, so no interval is current.
  controller.reset();
  EXPECT_EQ(controller.currentMove(), nullptr);
  EXPECT_FALSE(controller.anyCurrentIntervalLocked());
  EXPECT_EQ(controller.autoPositionDetectorV(), -1.0f);
}

}  // namespace
