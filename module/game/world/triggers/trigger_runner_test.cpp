// The trigger base: the attributes every Trigger element may carry, with
// their defaults; the required moves and the AI filter; the sound; the
// Type table; and the kinds' own attributes and defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <typeinfo>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/game/body/moves/move_transition.h"
#include "module/game/test/trigger_fixture.h"
#include "module/game/test/trigger_runner_access.h"
#include "module/game/test/trigger_runner_reaction_access.h"
#include "module/game/world/triggers/trigger_kinds.h"
#include "module/game/world/triggers/trigger_runner_ai.h"
#include "module/game/world/triggers/trigger_runner_animation.h"
#include "module/game/world/triggers/trigger_runner_birth.h"
#include "module/game/world/triggers/trigger_runner_catching.h"
#include "module/game/world/triggers/trigger_runner_control.h"
#include "module/game/world/triggers/trigger_runner_cpoint.h"
#include "module/game/world/triggers/trigger_runner_model.h"
#include "module/game/world/triggers/trigger_runner_reaction.h"
#include "module/game/world/triggers/trigger_runner_trick.h"
#include "module/game/world/triggers/trigger_runner_tween.h"
#include "module/game/world/triggers/trigger_runner_zoom.h"

namespace {

using TriggerRunnerTest = TriggerTest;
using Texts = std::vector<std::string>;

// Each row pairs one attribute text with what the base must read from it, on a kTriggerNone quad
// at (10, 20) sized 30 by 40. The rows pin the edge cases: no Node keeps "COM" but an empty Node
// gives an empty name; an empty Sounds gives no sounds while an empty ReqAnimation gives one empty
// name; "a|" splits into "a" and ""; a missing AI is -1 and "x" reads as 0; MultiSound is true for
// y, Yes, t, True and 1 and false for anything else, empty included.
TEST_F(TriggerRunnerTest, TheCommonAttributesAndTheirDefaults) {
  struct Case {
    const char* attributes;
    const char* nodeName;
    Texts sounds;
    Texts required;
    bool multiSound;
    const char* statistic;
    int32_t ai;
  };
  const Case cases[] = {
      {"", "COM", {}, {}, false, "", -1},
      {R"(Node="" Sounds="" ReqAnimation="")", "", {}, {""}, false, "", -1},
      {R"(Node="NHead" Sounds="glass" ReqAnimation="Jump|Fall")", "NHead", {"glass"}, {"Jump", "Fall"}, false, "", -1},
      {R"(Sounds="a|b|c" Statistic="Glass" AI="2")", "COM", {"a", "b", "c"}, {}, false, "Glass", 2},
      {R"(Sounds="a|" AI="x")", "COM", {"a", ""}, {}, false, "", 0},
      {R"(MultiSound="y")", "COM", {}, {}, true, "", -1},
      {R"(MultiSound="Yes")", "COM", {}, {}, true, "", -1},
      {R"(MultiSound="t")", "COM", {}, {}, true, "", -1},
      {R"(MultiSound="True")", "COM", {}, {}, true, "", -1},
      {R"(MultiSound="1")", "COM", {}, {}, true, "", -1},
      {R"(MultiSound="n")", "COM", {}, {}, false, "", -1},
      {R"(MultiSound="0")", "COM", {}, {}, false, "", -1},
      {R"(MultiSound="false")", "COM", {}, {}, false, "", -1},
      {R"(MultiSound="")", "COM", {}, {}, false, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    // SCOPED_TRACE labels any failing expectation with the row's attributes, since every row runs
    // through one shared set of checks.
    const auto trigger = makeTestTrigger<TriggerRunner>("area", kTriggerNone, 10, 20, 30, 40, c.attributes);
    EXPECT_EQ(trigger->getNodeName(), c.nodeName);
    EXPECT_EQ(trigger->sounds(), c.sounds);
    EXPECT_EQ(TriggerRunnerTestAccess::requiredMoves(*trigger), c.required);
    EXPECT_EQ(trigger->multiSound(), c.multiSound);
    EXPECT_EQ(trigger->getStatistic(), c.statistic);
    EXPECT_EQ(TriggerRunnerTestAccess::aiFilter(*trigger), c.ai);
    // A fresh trigger has neither fired nor played its sound; restart must bring it back to this
    // same state.
    EXPECT_FALSE(TriggerRunnerTestAccess::isFired(*trigger));
    EXPECT_FALSE(trigger->soundPlayed());
  }
}

// The quad spans x 10 to 40 and y 20 to 60 (origin plus width 30 and height 40), so corner 2 sits
// at y 60, a point just inside the far corner is contained and x 40.1 is not; SoundType is read
// besides the common attributes.
TEST_F(TriggerRunnerTest, TheAreaIsAQuadOfKindThreeWithItsTypeAndName) {
  const auto trigger = placed("gate", 4, 10, 20, 30, 40, R"(SoundType="7")");
  EXPECT_EQ(trigger->getKind(), 3);
  EXPECT_EQ(trigger->getType(), 4);
  EXPECT_EQ(trigger->getName(), "gate");
  EXPECT_EQ(TriggerRunnerTestAccess::soundType(*trigger), 7);
  EXPECT_EQ(trigger->corners()[0].x, 10.0);
  EXPECT_EQ(trigger->corners()[2].y, 60.0);
  EXPECT_TRUE(trigger->containsPoint(Point3D{39.9, 59.9, 0}, false));
  EXPECT_FALSE(trigger->containsPoint(Point3D{40.1, 30, 0}, false));
}

// No ReqAnimation admits every move, the empty one too; a list admits only exact, case-sensitive
// names, so "jump" fails against "Jump"; an empty ReqAnimation holds one empty name and so admits
// only the empty move.
TEST_F(TriggerRunnerTest, RequiredMovesQualifyOnlyTheMovesTheyName) {
  struct Case {
    const char* attributes;
    const char* move;
    bool qualifies;
  };
  for (const Case& c : {Case{"", "Run", true}, Case{"", "", true}, Case{R"(ReqAnimation="Jump|Fall")", "Fall", true},
                        Case{R"(ReqAnimation="Jump|Fall")", "Run", false},
                        Case{R"(ReqAnimation="Jump|Fall")", "jump", false}, Case{R"(ReqAnimation="")", "Run", false},
                        Case{R"(ReqAnimation="")", "", true}}) {
    SCOPED_TRACE(std::string(c.attributes) + " / " + c.move);
    EXPECT_EQ(makeTestTrigger<TriggerRunner>("t", 0, 0, 0, 1, 1, c.attributes)->requiresAnimation(c.move),
              c.qualifies);
  }
}

// A negative AI, given or the -1 default, admits every body; zero or above admits only a body with
// that same value, so AI 0 takes 0 but refuses 1.
TEST_F(TriggerRunnerTest, TheAIFilterAdmitsItsValueOrEveryBodyWhenNegative) {
  struct Case {
    const char* attributes;
    int32_t bodyAI;
    bool admitted;
  };
  for (const Case& c : {Case{R"(AI="2")", 2, true}, Case{R"(AI="2")", 0, false}, Case{R"(AI="-1")", 5, true},
                        Case{R"(AI="-7")", 0, true}, Case{"", 3, true}, Case{R"(AI="0")", 0, true},
                        Case{R"(AI="0")", 1, false}}) {
    SCOPED_TRACE(std::string(c.attributes) + " / " + std::to_string(c.bodyAI));
    EXPECT_EQ(makeTestTrigger<TriggerRunner>("t", 0, 0, 0, 1, 1, c.attributes)->admitsBody(c.bodyAI), c.admitted);
  }
}

// Reseeding with 4 after taking one draw lets the check after the plays see whether playSound
// consumed a number: the next rand() equals the saved draw only if none was taken. The fake
// mixer's busy record is emptied after each play, before the next one.
TEST_F(TriggerRunnerTest, ASingleSoundPlaysItselfWithoutADraw) {
  putSound("glass.wav");
  const auto trigger = makeTestTrigger<TriggerRunner>("t", 0, 0, 0, 1, 1, R"(Sounds="glass")");
  qkcrt::srand(4);
  const int draw = qkcrt::rand();
  qkcrt::srand(4);
  for (int i = 0; i < 3; ++i) {
    trigger->playSound();
    qkfake::mixer().busy.clear();
  }
  EXPECT_EQ(soundsPlayed(), (Texts{"glass.wav", "glass.wav", "glass.wav"}));
  EXPECT_EQ(qkcrt::rand(), draw) << "no random number taken";

  // A trigger without Sounds adds nothing, so the count stays at the three plays above.
  makeTestTrigger<TriggerRunner>("quiet", 0, 0, 0, 1, 1)->playSound();
  EXPECT_EQ(soundsPlayed().size(), 3u) << "no Sounds: nothing";
}

// The expected list replays the same seed with rand() % 3 as the index, so a draw of 7 picks index
// 1, "b.wav"; the trigger has to pick the same way and take exactly one draw per play.
TEST_F(TriggerRunnerTest, ThreeSoundsPlayTheOneTheRandomNumberPicks) {
  putSound("a.wav");
  putSound("b.wav");
  putSound("c.wav");
  const auto trigger = makeTestTrigger<TriggerRunner>("t", 0, 0, 0, 1, 1, R"(Sounds="a|b|c")");
  qkcrt::srand(77);
  Texts expected;
  for (int i = 0; i < 30; ++i) expected.push_back(Texts{"a.wav", "b.wav", "c.wav"}[size_t(qkcrt::rand() % 3)]);
  qkcrt::srand(77);
  for (int i = 0; i < 30; ++i) {
    trigger->playSound();
    qkfake::mixer().busy.clear();
  }
  EXPECT_EQ(soundsPlayed(), expected);
  EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()).size(), 3u) << "each can be chosen";
}

// fire with no body still marks the trigger; restart clears both the fired mark and the
// sound-played flag.
TEST_F(TriggerRunnerTest, FireMarksTheRunOnceUntilARestart) {
  const auto trigger = makeTestTrigger<TriggerRunner>("t", 0, 0, 0, 1, 1);
  trigger->fire(nullptr);
  EXPECT_TRUE(TriggerRunnerTestAccess::isFired(*trigger));
  trigger->setSoundPlayed(true);
  trigger->restart();
  EXPECT_FALSE(TriggerRunnerTestAccess::isFired(*trigger));
  EXPECT_FALSE(trigger->soundPlayed());
}

// Each listed Type must build exactly its own class through the factory, keep its Type, be a quad
// of kind 3 and have the base read Sounds.
TEST_F(TriggerRunnerTest, EachTypeBuildsItsKindAndTypesWithoutOneBuildNothing) {
  struct Case {
    int32_t type;
    bool (*isKind)(TriggerRunner*);
  };
// typeid on the dereferenced pointer gives the most-derived class, so a Trick (Type 7), which
// derives from Animation, does not pass as an Animation.
#define KIND(T) [](TriggerRunner* r) { return typeid(*r) == typeid(T); }
  const Case cases[] = {
      {0, KIND(TriggerRunner)},           {1, KIND(TriggerRunnerAI)},       {2, KIND(TriggerRunnerZoom)},
      {3, KIND(TriggerRunnerHelp)},       {4, KIND(TriggerRunnerAnimation)}, {5, KIND(TriggerRunnerCPoint)},
      {6, KIND(TriggerRunnerCatching)},   {7, KIND(TriggerRunnerTrick)},    {10, KIND(TriggerRunnerModel)},
      {11, KIND(TriggerRunnerBirth)},     {12, KIND(TriggerRunnerControl)}, {13, KIND(TriggerRunnerReaction)},
      {15, KIND(TriggerRunnerTween)},
  };
#undef KIND
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const std::unique_ptr<TriggerRunner> trigger =
        makeTriggerRunner("t", c.type, 1, 2, 3, 4, triggerElement(R"(Sounds="s")"), nullptr);
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(c.isKind(trigger.get()));
    EXPECT_EQ(trigger->getType(), c.type);
    EXPECT_EQ(trigger->getKind(), 3);
    EXPECT_EQ(trigger->sounds(), Texts{"s"}) << "the base read the element";
  }
  // 8, 9 and 14 are gaps inside the table; -1, 16 and 1000 lie outside it; each builds nothing.
  for (int32_t type : {8, 9, 14, -1, 16, 1000})
    EXPECT_EQ(makeTriggerRunner("t", type, 0, 0, 1, 1, triggerElement(), nullptr), nullptr) << type;
}

// Without attributes the checkpoint keeps 1.7e308 for both points, SubType 0, an infinite Time and
// no transitions.
TEST_F(TriggerRunnerTest, CheckpointDefaultsAndItsMoves) {
  const auto bare = makeTestTrigger<TriggerRunnerCPoint>("cp", kTriggerCPoint, 0, 0, 1, 1);
  EXPECT_EQ(bare->px(), 1.7e308);
  EXPECT_EQ(bare->py(), 1.7e308);
  EXPECT_EQ(bare->getSubType(), 0);
  EXPECT_TRUE(std::isinf(bare->getTime()) && bare->getTime() > 0) << "+infinity: the arbiter's unset";
  EXPECT_EQ(bare->startTransition(), nullptr);
  EXPECT_EQ(bare->endTransition(), nullptr);

  // Start "Land|3|1" reads as target Land, first frame 3 and a third field of 1 that turns reverse
  // on; End is checked only for its target.
  const auto full = makeTestTrigger<TriggerRunnerCPoint>(
      "cp", kTriggerCPoint, 0, 0, 1, 1, R"(SubType="2" PX="5" PY="-6" Time="2.5" Start="Land|3|1" End="Run|0")");
  EXPECT_EQ(full->getSubType(), 2);
  EXPECT_EQ(full->px(), 5.0);
  EXPECT_EQ(full->py(), -6.0);
  EXPECT_EQ(full->getTime(), 2.5f);
  const std::unique_ptr<MoveTransition> start = full->startTransition();
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->targetName(), "Land");
  EXPECT_EQ(start->firstFrame(), 3);
  EXPECT_TRUE(start->reverse());
  const std::unique_ptr<MoveTransition> end = full->endTransition();
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->targetName(), "Run");
  // unique_ptr comparison compares addresses, so a distinct pointer shows that each call builds a
  // fresh transition rather than handing back a stored one.
  EXPECT_NE(full->startTransition(), start) << "a new one each time";
}

TEST_F(TriggerRunnerTest, ZoomCatchingAndBirthAttributes) {
  const auto zoom = makeTestTrigger<TriggerRunnerZoom>("z", kTriggerZoom, 0, 0, 1, 1, R"(Value="2" SubType="1")");
  // zoomFactor halves Value: 2 gives 1.0, and a missing Value gives 0.
  EXPECT_EQ(zoom->zoomFactor(), 1.0);
  EXPECT_EQ(zoom->getValue(), 2.0f);
  EXPECT_EQ(zoom->getSubType(), 1);
  EXPECT_EQ(makeTestTrigger<TriggerRunnerZoom>("z", kTriggerZoom, 0, 0, 1, 1)->zoomFactor(), 0.0);

  const auto catching = makeTestTrigger<TriggerRunnerCatching>("c", kTriggerCatching, 0, 0, 1, 1);
  EXPECT_EQ(catching->distance(), 200.0);
  EXPECT_FALSE(catching->isClosed());
  // Closed and fired are both set before restart, so the checks below show that restart clears
  // both.
  catching->setClosed(true);
  catching->fire(nullptr);
  catching->restart();
  EXPECT_FALSE(catching->isClosed());
  EXPECT_FALSE(TriggerRunnerTestAccess::isFired(*catching));
  // Distance parses as a double, and 35.5 is kept exactly.
  EXPECT_EQ(makeTestTrigger<TriggerRunnerCatching>("c", 6, 0, 0, 1, 1, R"(Distance="35.5")")->distance(), 35.5);

  const auto birth = makeTestTrigger<TriggerRunnerBirth>("b", kTriggerBirth, 0, 0, 1, 1, R"(Time="30" Spawn="gate")");
  EXPECT_EQ(birth->time(), 30.0);
  EXPECT_EQ(birth->spawnName(), "gate");
  EXPECT_EQ(makeTestTrigger<TriggerRunnerBirth>("b", kTriggerBirth, 0, 0, 1, 1)->time(), 0.0);

  EXPECT_TRUE(makeTestTrigger<TriggerRunnerAnimation>("a", 4, 0, 0, 1, 1, R"(Output="1")")->output());
  EXPECT_EQ(makeTestTrigger<TriggerRunnerModel>("m", 10, 0, 0, 1, 1, R"(Animation="Fall|2|0")")->animation(),
            (Texts{"Fall", "2", "0"}));
  EXPECT_TRUE(makeTestTrigger<TriggerRunnerModel>("m", 10, 0, 0, 1, 1)->animation().empty());
}

TEST_F(TriggerRunnerTest, TweenListsAreReadOnlyForSubTypeOne) {
  // NormAccelerationX is present but empty and reads as a single 0; NormAccelerationY is absent
  // and stays empty.
  const char* lists = R"(FramesToMove="10|20" Vx="5" Vy="1|2|3" NormAccelerationX="" )";
  const auto own = makeTestTrigger<TriggerRunnerTween>("t", kTriggerTween, 0, 0, 1, 1, lists);
  EXPECT_EQ(own->subType(), 1) << "the default";
  EXPECT_EQ(own->frames(), (std::vector<float>{10, 20}));
  EXPECT_EQ(own->vx(), (std::vector<float>{5}));
  EXPECT_EQ(own->vy(), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(own->accelX(), (std::vector<float>{0})) << "present and empty: one 0";
  EXPECT_TRUE(own->accelY().empty()) << "absent";

  // The same lists with SubType 2 are not read at all.
  const auto other = makeTestTrigger<TriggerRunnerTween>("t", kTriggerTween, 0, 0, 1, 1,
                                                         std::string(lists) + R"( SubType="2")");
  EXPECT_EQ(other->subType(), 2);
  EXPECT_TRUE(other->frames().empty());
  EXPECT_TRUE(other->vx().empty());
  EXPECT_TRUE(other->vy().empty());
}

// Without StartsDelayed the list still holds one empty name, so startsDelayed("") is true; missing
// or empty Animation texts give null transitions, and names match case-sensitively.
TEST_F(TriggerRunnerTest, AReactionWithoutStartsDelayedMarksNoSiblingAndTakesItsMoves) {
  const auto bare = makeTestTrigger<TriggerRunnerReaction>("r", kTriggerReaction, 0, 0, 1, 1);
  EXPECT_FALSE(TriggerRunnerReactionTestAccess::hasStartsDelayed(*bare));
  EXPECT_EQ(bare->animation(), nullptr);
  EXPECT_EQ(TriggerRunnerReactionTestAccess::delayedAnimation(*bare), nullptr);
  EXPECT_TRUE(bare->startsDelayed("")) << "one empty name";

  const auto full = makeTestTrigger<TriggerRunnerReaction>(
      "r", kTriggerReaction, 0, 0, 1, 1, R"(Animation="Jump|0|0" DelayedAnimation="" StartsDelayed="left|right")");
  EXPECT_TRUE(TriggerRunnerReactionTestAccess::hasStartsDelayed(*full));
  ASSERT_NE(full->animation(), nullptr);
  EXPECT_EQ(full->animation()->targetName(), "Jump");
  EXPECT_EQ(TriggerRunnerReactionTestAccess::delayedAnimation(*full), nullptr) << "an empty text gives none";
  EXPECT_TRUE(full->startsDelayed("right"));
  EXPECT_FALSE(full->startsDelayed("Right"));
}

}  // namespace
