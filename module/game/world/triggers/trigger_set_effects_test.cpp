// What triggers do to the other runners of their element set and level
// object: animated level objects take a move once per run, bodies are
// respawned at the set's spawn point after the birth delay, reaction
// triggers mark their occupied siblings, tweens start motion tracks once
// per run and a new run puts the object back.
#include <gtest/gtest.h>

#include <algorithm>

#include "module/game/body/model_primitive_an.h"
#include "module/game/body/moves/move_registry.h"
#include "module/game/world/elements/element_set.h"
#include "module/game/world/elements/level_object.h"
#include "module/game/world/runners/platform_runner.h"
#include "module/game/world/triggers/trigger_dispatcher.h"
#include "module/game/world/triggers/trigger_fixture.h"
#include "module/game/world/triggers/trigger_runner_birth.h"
#include "module/game/world/triggers/trigger_runner_model.h"
#include "module/game/world/triggers/trigger_runner_reaction.h"
#include "module/game/world/triggers/trigger_runner_tween.h"
#include "module/game/world/triggers/triggers_birth.h"

namespace {

using Texts = std::vector<std::string>;

class TriggerSetEffectsTest : public TriggerTest {
 protected:
  static void enter(ModelHuman& body, TriggerRunner& trigger) {
    body.triggerDispatcher()->checkRunner(&trigger);
    ASSERT_EQ(body.triggerDispatcher()->activeTriggers().back(), &trigger) << "entered";
  }
  // In any line of the output (a trace may span several).
  bool logged(const std::string& text) {
    for (const std::string& line : host().output)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  ElementSet set;
};

TEST_F(TriggerSetEffectsTest, AModelTriggerGivesItsMoveToTheSetsAnimatedObjectsOncePerRun) {
  host().files["Prop.xml"].bytes = bodysample::sampleBodyXml();
  ModelPrimitiveAN animated("Prop", {0, 0, 0}, Point3D{}, 30.0, {});
  animated.init();
  animated.createController();
  ModelPrimitive plain("Prop", {0, 0, 0}, Point3D{}, 30.0, {});
  plain.init();
  set.modelList = {&plain, &animated};
  ModelHuman& player = spawned("Runner", true);
  ModelHuman& bot = spawned("Bot", false);
  const auto trigger = placed<TriggerRunnerModel>("m", kTriggerModel, -1000, -1000, 2000, 2000,
                                                  R"(Animation="Fall|2|0")", &set);
  enter(player, *trigger);
  ASSERT_NE(animated.pendingRequest(), nullptr);
  EXPECT_EQ(animated.pendingRequest()->move, findMove("Fall"));
  EXPECT_EQ(animated.pendingRequest()->firstFrame, 2);
  animated.update(nullptr);
  ASSERT_EQ(animated.pendingRequest(), nullptr);
  enter(bot, *trigger);
  EXPECT_EQ(animated.pendingRequest(), nullptr) << "once per run";
  trigger->restart();
  trigger->applyAnimation();
  EXPECT_NE(animated.pendingRequest(), nullptr) << "again after a restart";
}

class BirthTest : public TriggerSetEffectsTest {
 protected:
  void SetUp() override {
    TriggerSetEffectsTest::SetUp();
    spawnPoint = std::make_unique<SpawnRunner>(Point3D{500, -100, 0}, MoveTransition::fromList({"Run", "0", "0"}));
    set.spawnList = {spawnPoint.get()};
    player = &spawned("Runner", true);
    player->participant()->respawns = {"Bot"};
    bot = &participantOnly("Bot");
    bot->participant()->allowedSpawns = {"gate"};
    scene->bodyList.push_back(bot);
  }
  ModelHuman& participantOnly(const std::string& name) { return human(participant(name, false)); }
  std::unique_ptr<TriggerRunnerBirth> birth(const std::string& attributes) {
    return placed<TriggerRunnerBirth>("b", kTriggerBirth, -1000, -1000, 2000, 2000, attributes, &set);
  }
  TriggersBIRTH& waiting() const { return *bot->triggerDispatcher()->getBirthHandler(); }
  double pivotX() const { return bot->findNode("NPivot")->position().x; }

  std::unique_ptr<SpawnRunner> spawnPoint;
  ModelHuman* player = nullptr;
  ModelHuman* bot = nullptr;
};

TEST_F(BirthTest, TheRespawnComesInTheFrameTheDelayRunsOutTenTimesLaterInSlowMotion) {
  struct Case {
    const char* attributes;
    bool slow;
    int frame;
  };
  for (const Case& c : {Case{R"(Time="30" Spawn="gate")", false, 30}, Case{R"(Time="30" Spawn="gate")", true, 300},
                        Case{R"(Spawn="gate")", false, 1}, Case{R"(Time="2.9" Spawn="gate")", false, 2}}) {
    SCOPED_TRACE(testing::Message() << c.attributes << (c.slow ? " slow" : ""));
    GameSettings::instance()->setTimeFactor(c.slow);
    scene->calls.clear();
    bot->resetForRun();
    player->triggerDispatcher()->clearActive();
    const auto trigger = birth(c.attributes);
    enter(*player, *trigger);
    ASSERT_TRUE(waiting().isArmed());
    EXPECT_EQ(waiting().runner(), trigger.get());
    EXPECT_TRUE(bot->isActive()) << "in the world at once, without its start delay";
    EXPECT_TRUE(bot->isStarted());
    int frame = 0;
    while (waiting().isArmed() && frame < 1000) {
      ++frame;
      bot->update();
    }
    EXPECT_EQ(frame, c.frame);
    EXPECT_DOUBLE_EQ(pivotX(), 500.0) << "at the set's spawn point";
    EXPECT_EQ(moveOf(*bot), "Run") << "the spawn's start move";
    EXPECT_TRUE(bot->isStarted());
    EXPECT_EQ(scene->calls, Texts{"showMessage Action SPAWN"});
    EXPECT_TRUE(logged("PLAY!!! gate -- pos x = 500.000000 y = -100.000000"));
    EXPECT_EQ(waiting().counter(), 0);
  }
}

TEST_F(BirthTest, OnlyBodiesThatAllowTheSpawnNameAreArmedAndEnteringTheAwaitedTriggerGivesUp) {
  const auto elsewhere = birth(R"(Time="5" Spawn="door")");
  enter(*player, *elsewhere);
  EXPECT_FALSE(waiting().isArmed()) << "the bot allows only gate";

  const auto trigger = birth(R"(Time="50" Spawn="gate")");
  enter(*player, *trigger);
  ASSERT_TRUE(waiting().isArmed());
  for (int i = 0; i < 10; ++i) bot->update();
  EXPECT_EQ(waiting().counter(), 10);
  bot->startTransitionMove("Run", 0, 0);
  enter(*bot, *trigger);
  EXPECT_FALSE(waiting().isArmed()) << "it entered the trigger it waited for";
  EXPECT_EQ(waiting().counter(), 0);
}

TEST_F(BirthTest, HandlersTickInAscendingTypeTheBirthBeforeTheReaction) {
  // Both act in one tick of the bot's dispatcher: the respawn (Type 11)
  // plays the spawn's Run, the delayed reaction (Type 13) then Jump.
  const auto trigger = birth(R"(Time="0" Spawn="gate")");
  enter(*player, *trigger);
  const auto reaction = placed<TriggerRunnerReaction>("r", kTriggerReaction, -1000, -1000, 2000, 2000,
                                                      R"(DelayedAnimation="Jump|0|0")", &set);
  bot->triggerDispatcher()->handler(kTriggerReaction)->activate(reaction.get());
  reaction->setDelayedPending(true);
  bot->triggerDispatcher()->tick();
  EXPECT_FALSE(waiting().isArmed()) << "respawned";
  EXPECT_EQ(moveOf(*bot), "Jump") << "the reaction came after the respawn";
}

TEST_F(BirthTest, ASetWithoutASpawnPointCountsToTheEndAndRespawnsNothing) {
  set.spawnList.clear();
  const auto trigger = birth(R"(Time="3" Spawn="gate")");
  enter(*player, *trigger);
  for (int i = 0; i < 3; ++i) bot->update();
  EXPECT_FALSE(waiting().isArmed());
  EXPECT_TRUE(scene->calls.empty());
  trigger->spawn(nullptr);
}

TEST_F(TriggerSetEffectsTest, AReactionMarksOnlyOccupiedSiblingsItNamesAndTheirBodiesPlayTheDelayedMove) {
  ModelHuman& player = spawned("Runner", true);
  ModelHuman& inside = spawned("Bot", false);
  const auto first = placed<TriggerRunnerReaction>(
      "first", kTriggerReaction, -1000, -1000, 2000, 2000, R"(Animation="Land|0|0" StartsDelayed="second|third")", &set);
  const auto second = placed<TriggerRunnerReaction>(
      "second", kTriggerReaction, -1000, -1000, 2000, 2000, R"(DelayedAnimation="Jump|0|0")", &set);
  const auto third = placed<TriggerRunnerReaction>(
      "third", kTriggerReaction, -1000, -1000, 2000, 2000, R"(DelayedAnimation="Fall|0|0")", &set);
  set.triggerList = {first.get(), second.get(), third.get()};
  enter(inside, *second);
  ASSERT_EQ(moveOf(inside), "Run");
  EXPECT_FALSE(second->isDelayedPending());

  enter(player, *first);
  EXPECT_EQ(moveOf(player), "Land") << "its own move";
  EXPECT_TRUE(second->isDelayedPending()) << "named and occupied";
  EXPECT_FALSE(third->isDelayedPending()) << "named, but nobody inside";
  EXPECT_TRUE(isTriggerOccupied(second.get()));
  EXPECT_FALSE(isTriggerOccupied(third.get()));

  inside.triggerDispatcher()->tick();
  EXPECT_EQ(moveOf(inside), "Jump") << "the delayed move at the next tick";
  EXPECT_FALSE(second->isDelayedPending());

  second->setDelayedPending(true);
  second->restart();
  EXPECT_FALSE(second->isDelayedPending());
}

TEST_F(TriggerSetEffectsTest, AReactionFilteredByAIMovesNobodyButStillMarksSiblings) {
  ModelHuman& bot = spawned("Bot", false);
  ModelHuman& inside = spawned("Other", false);
  const auto first = placed<TriggerRunnerReaction>("first", kTriggerReaction, -1000, -1000, 2000, 2000,
                                                   R"(Animation="Land|0|0" StartsDelayed="second")", &set);
  const auto second = placed<TriggerRunnerReaction>("second", kTriggerReaction, -1000, -1000, 2000, 2000,
                                                    R"(DelayedAnimation="Jump|0|0" AI="3")", &set);
  set.triggerList = {first.get(), second.get()};
  inside.triggerDispatcher()->dispatchEnter(second.get());
  first->react(&bot);
  EXPECT_EQ(moveOf(bot), "Land");
  EXPECT_TRUE(second->isDelayedPending());
  second->playDelayed(&inside);
  EXPECT_EQ(moveOf(inside), "Run") << "AI 3 admits none of them";
  EXPECT_FALSE(second->isDelayedPending()) << "cleared in any case";
}

class TweenTest : public TriggerSetEffectsTest {
 protected:
  void SetUp() override {
    TriggerSetEffectsTest::SetUp();
    for (PlatformRunner* runner : {&roof, &wall, &inner}) {
      runner->placeAt(Point3D{});
      runner->saveStartState(Point3D{});
    }
    set.ownerObject = &object;
    set.allRunnerList = {&roof, &wall};
    innerSet.allRunnerList = {&inner};
    sub.sets = {&innerSet};
    object.sets = {&set, &innerSet};
    object.subObjectList = {&sub};
  }
  std::unique_ptr<TriggerRunnerTween> tween(const std::string& attributes) {
    return placed<TriggerRunnerTween>("t", kTriggerTween, -1000, -1000, 2000, 2000, attributes, &set);
  }
  static void step(std::initializer_list<Runner*> runners) {
    for (Runner* runner : runners)
      if (runner->isMoving()) runner->update();
  }

  PlatformRunner roof{"", 0, 0, 100, 10};
  PlatformRunner wall{"", 0, 0, 10, 100};
  PlatformRunner inner{"", 0, 0, 10, 10};
  ElementSet innerSet;
  LevelObject object;
  LevelObject sub;
};

TEST_F(TweenTest, SubTypeOneMovesTheWholeObjectAlongTheTriggersTrackOncePerRun) {
  ModelHuman& player = spawned("Runner", true);
  ModelHuman& bot = spawned("Bot", false);
  const auto trigger = tween(R"(FramesToMove="2" Vx="5" Vy="-1")");
  enter(player, *trigger);
  EXPECT_TRUE(trigger->isTweened());
  for (Runner* runner : std::initializer_list<Runner*>{&roof, &wall, &inner}) EXPECT_TRUE(runner->isMoving());
  for (int i = 0; i < 3; ++i) step({&roof, &wall, &inner});
  EXPECT_DOUBLE_EQ(inner.position().x, 10.0);
  EXPECT_DOUBLE_EQ(roof.position().y, -2.0);

  enter(bot, *trigger);
  EXPECT_FALSE(roof.isMoving()) << "a second body starts nothing";

  trigger->restart();
  EXPECT_FALSE(trigger->isTweened());
  EXPECT_DOUBLE_EQ(inner.position().x, 0.0) << "back at the start";
  EXPECT_DOUBLE_EQ(roof.position().y, 0.0);
  trigger->applyTween();
  EXPECT_TRUE(roof.isMoving()) << "once more after the restart";
}

TEST_F(TweenTest, SubTypeTwoStartsOwnTracksAndTheSubObjectsTracks) {
  pugi::xml_node roofTrack = triggerElement(R"(FramesToMove="4" Vx="1")");
  roof.loadMotion(roofTrack);
  sub.motionTrack.framesToMove = {3};
  sub.motionTrack.vy = {2};
  const auto trigger = tween(R"(SubType="2" FramesToMove="9" Vx="100")");
  trigger->applyTween();
  EXPECT_TRUE(roof.isMoving()) << "its own track";
  EXPECT_FALSE(wall.isMoving()) << "no track of its own";
  ASSERT_TRUE(inner.isMoving()) << "the sub-object's track";
  for (int i = 0; i < 5; ++i) step({&roof, &inner});
  EXPECT_DOUBLE_EQ(roof.position().x, 4.0);
  EXPECT_DOUBLE_EQ(inner.position().y, 6.0);
  EXPECT_DOUBLE_EQ(inner.position().x, 0.0) << "the trigger's own lists are not read";
}

TEST_F(TweenTest, SubTypeThreeStartsTheObjectsOwnTrackWhenItHasOneAndOthersOnlyMarkTheRun) {
  const auto none = tween(R"(SubType="3")");
  none->applyTween();
  EXPECT_FALSE(roof.isMoving());
  EXPECT_TRUE(none->isTweened());
  object.motionTrack.framesToMove = {2};
  object.motionTrack.vx = {3};
  const auto three = tween(R"(SubType="3")");
  three->applyTween();
  EXPECT_TRUE(roof.isMoving());
  EXPECT_TRUE(inner.isMoving());
  const auto other = tween(R"(SubType="7")");
  other->applyTween();
  EXPECT_TRUE(other->isTweened());
}

}  // namespace
