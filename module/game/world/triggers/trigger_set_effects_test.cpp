// What triggers do to the other runners of their element set and level
// object: animated level objects take a move once per run, bodies are
// respawned at the set's spawn point after the birth delay, reaction
// triggers mark their occupied siblings, tweens start motion tracks once
// per run and a new run puts the object back.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "module/game/body/moves/model_primitive_an.h"
#include "module/game/body/moves/move_registry.h"
#include "module/game/test/model_primitive_an_access.h"
#include "module/game/test/trigger_fixture.h"
#include "module/game/test/trigger_runner_reaction_access.h"
#include "module/game/test/trigger_runner_tween_access.h"
#include "module/game/test/triggers_birth_access.h"
#include "module/game/world/elements/element_set.h"
#include "module/game/world/elements/level_object.h"
#include "module/game/world/runners/platform_runner.h"
#include "module/game/world/triggers/trigger_dispatcher.h"
#include "module/game/world/triggers/trigger_kinds.h"
#include "module/game/world/triggers/trigger_runner_birth.h"
#include "module/game/world/triggers/trigger_runner_model.h"
#include "module/game/world/triggers/trigger_runner_reaction.h"
#include "module/game/world/triggers/trigger_runner_tween.h"
#include "module/game/world/triggers/triggers_birth.h"

namespace {

using Texts = std::vector<std::string>;

// Builds element sets and level objects from XML snippets; a deque keeps each parsed document at a
// fixed address for as long as the fixture lives, since emplace_back on a deque moves no earlier
// element.
class TriggerSetEffectsTest : public TriggerTest {
 protected:
  void TearDown() override {
    // The fixture's bodies, sets and level objects are cleared before the base fixture tears down.
    humans_.clear();
    sets_.clear();
    destroyAllLevelObjects();
    TriggerTest::TearDown();
  }
  // Every runner of the set placed where it stands, as a layer places it.
  static void placeAll(const std::vector<Runner*>& runners) {
    for (Runner* runner : runners) {
      // The origin saved as the start state is where restart later returns runners, as the tween
      // tests check.
      runner->placeAt(Point3D{});
      runner->saveStartState(Point3D{});
    }
  }
  // The set of an Elements list of the children, its runners placed.
  ElementSet& setOf(const std::string& children) {
    pugi::xml_document& document = documents_.emplace_back();
    document.load_string(("<Elements>" + children + "</Elements>").c_str());
    sets_.push_back(std::make_unique<ElementSet>(document.first_child(), "Test", nullptr, triggerKinds()));
    placeAll(sets_.back()->allRunners());
    return *sets_.back();
  }
  // A trigger element over the whole play area.
  static std::string triggerOver(int32_t type, const std::string& attributes) {
    // The quad runs from -1000 to 1000 on both axes, so bodies near the origin are inside it.
    return R"(<Trigger X="-1000" Y="-1000" Width="2000" Height="2000" Type=")" + std::to_string(type) + "\" " +
           attributes + "/>";
  }
  template <class Kind>
  static Kind& triggerOf(const ElementSet& set, size_t index = 0) {
    // at() throws on a missing index; static_cast trusts the caller to name the right Kind.
    return *static_cast<Kind*>(set.triggers().at(index));
  }

  static void enter(ModelHuman& body, TriggerRunner& trigger) {
    // An ASSERT in this void helper ends only the helper, not the calling test.
    body.triggerDispatcher()->checkRunner(&trigger);
    ASSERT_EQ(body.triggerDispatcher()->activeTriggers().back(), &trigger) << "entered";
  }
  // In any line of the output (a trace may span several).
  bool logged(const std::string& text) {
    for (const std::string& line : host().output)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  std::deque<pugi::xml_document> documents_;
  std::vector<std::unique_ptr<ElementSet>> sets_;
};

// The second Prop (Type 1) is the animated one, and its controller must exist before a move can be
// queued. The player's entry queues Fall from frame 2, an update consumes the request, the bot's
// later entry queues nothing, and restart followed by applyAnimation queues it again.
TEST_F(TriggerSetEffectsTest, AModelTriggerGivesItsMoveToTheSetsAnimatedObjectsOncePerRun) {
  host().files["Prop.xml"].bytes = bodysample::sampleBodyXml();
  const ElementSet& set = setOf(R"(<Model ClassName="Prop" Type="0"/><Model ClassName="Prop" Type="1"/>)" +
                                triggerOver(kTriggerModel, R"(Animation="Fall|2|0")"));
  for (ModelPrimitive* model : set.models()) model->init();
  auto& animated = *dynamic_cast<ModelPrimitiveAN*>(set.models().at(1));
  animated.createController();
  ModelHuman& player = spawned("Runner", true);
  ModelHuman& bot = spawned("Bot", false);
  TriggerRunnerModel* trigger = &triggerOf<TriggerRunnerModel>(set);
  enter(player, *trigger);
  ASSERT_NE(ModelPrimitiveANTestAccess::pendingRequest(animated), nullptr);
  EXPECT_EQ(ModelPrimitiveANTestAccess::pendingRequest(animated)->move, findMove("Fall"));
  EXPECT_EQ(ModelPrimitiveANTestAccess::pendingRequest(animated)->firstFrame, 2);
  animated.update(nullptr);
  ASSERT_EQ(ModelPrimitiveANTestAccess::pendingRequest(animated), nullptr);
  enter(bot, *trigger);
  EXPECT_EQ(ModelPrimitiveANTestAccess::pendingRequest(animated), nullptr) << "once per run";
  trigger->restart();
  trigger->applyAnimation();
  EXPECT_NE(ModelPrimitiveANTestAccess::pendingRequest(animated), nullptr) << "again after a restart";
}

class BirthTest : public TriggerSetEffectsTest {
 protected:
  // The player respawns only "Bot"; the bot allows only the spawn name "gate" and is added to the
  // world directly rather than spawned.
  void SetUp() override {
    TriggerSetEffectsTest::SetUp();
    player = &spawned("Runner", true);
    player->participant()->respawns = {"Bot"};
    bot = &participantOnly("Bot");
    bot->participant()->allowedSpawns = {"gate"};
    scene->world()->addBody(bot);
  }
  ModelHuman& participantOnly(const std::string& name) { return human(participant(name, false)); }
  // A birth trigger in a set with the spawn point (500, -100) when asked.
  TriggerRunnerBirth& birth(const std::string& attributes, bool withSpawn = true) {
    const std::string spawn = withSpawn ? R"(<Spawn X="500" Y="-100" Animation="Run|0|0"/>)" : "";
    return triggerOf<TriggerRunnerBirth>(setOf(spawn + triggerOver(kTriggerBirth, attributes)));
  }
  TriggersBIRTH& waiting() const { return *bot->triggerDispatcher()->getBirthHandler(); }
  double pivotX() const { return bot->findNode("NPivot")->position().x; }

  ModelHuman* player = nullptr;
  ModelHuman* bot = nullptr;
};

TEST_F(BirthTest, TheRespawnComesInTheFrameTheDelayRunsOutTenTimesLaterInSlowMotion) {
  struct Case {
    const char* attributes;
    bool slow;
    int frame;
  };
  // Time 30 respawns in frame 30, and ten times later, at 300, in slow motion; a missing Time
  // respawns in the first frame and 2.9 in the second.
  for (const Case& c : {Case{R"(Time="30" Spawn="gate")", false, 30}, Case{R"(Time="30" Spawn="gate")", true, 300},
                        Case{R"(Spawn="gate")", false, 1}, Case{R"(Time="2.9" Spawn="gate")", false, 2}}) {
    SCOPED_TRACE(testing::Message() << c.attributes << (c.slow ? " slow" : ""));
    // Each case resets the bot, clears the player's active triggers and builds a new set, so no
    // case inherits an entered trigger.
    GameSettings::instance()->setTimeFactor(c.slow);
    bot->resetForRun();
    player->triggerDispatcher()->clearActive();
    TriggerRunnerBirth& trigger = birth(c.attributes);
    enter(*player, trigger);
    // Entering the birth trigger arms the bot's birth handler with this trigger before any frame
    // has run.
    ASSERT_TRUE(TriggersBIRTHTestAccess::isArmed(waiting()));
    EXPECT_EQ(waiting().runner(), &trigger);
    EXPECT_TRUE(bot->isActive()) << "in the world at once, without its start delay";
    EXPECT_TRUE(bot->isStarted());
    int frame = 0;
    // The 1000-frame cap ends the loop if the bot never disarms, so the frame check fails instead
    // of hanging.
    while (TriggersBIRTHTestAccess::isArmed(waiting()) && frame < 1000) {
      ++frame;
      bot->update();
    }
    EXPECT_EQ(frame, c.frame);
    EXPECT_DOUBLE_EQ(pivotX(), 500.0) << "at the set's spawn point";
    EXPECT_EQ(moveOf(*bot), "Run") << "the spawn's start move";
    EXPECT_TRUE(bot->isStarted());
    EXPECT_TRUE(logged("PLAY!!! gate -- pos x = 500.000000 y = -100.000000"));
    EXPECT_EQ(waiting().counter(), 0);
  }
}

TEST_F(BirthTest, OnlyBodiesThatAllowTheSpawnNameAreArmedAndEnteringTheAwaitedTriggerGivesUp) {
  // A Spawn other than gate is refused, so the bot stays disarmed.
  enter(*player, birth(R"(Time="5" Spawn="door")"));
  EXPECT_FALSE(TriggersBIRTHTestAccess::isArmed(waiting())) << "the bot allows only gate";

  TriggerRunnerBirth& trigger = birth(R"(Time="50" Spawn="gate")");
  enter(*player, trigger);
  ASSERT_TRUE(TriggersBIRTHTestAccess::isArmed(waiting()));
  for (int i = 0; i < 10; ++i) bot->update();
  // The counter advances once per update while armed: ten updates give ten.
  EXPECT_EQ(waiting().counter(), 10);
  bot->startTransitionMove("Run", 0, 0);
  enter(*bot, trigger);
  EXPECT_FALSE(TriggersBIRTHTestAccess::isArmed(waiting())) << "it entered the trigger it waited for";
  EXPECT_EQ(waiting().counter(), 0);
}

TEST_F(BirthTest, HandlersTickInAscendingTypeTheBirthBeforeTheReaction) {
  // Both act in one tick of the bot's dispatcher: the respawn (Type 11)
  // plays the spawn's Run, the delayed reaction (Type 13) then Jump.
  enter(*player, birth(R"(Time="0" Spawn="gate")"));
  TriggerRunnerReaction* reaction =
      &triggerOf<TriggerRunnerReaction>(setOf(triggerOver(kTriggerReaction, R"(DelayedAnimation="Jump|0|0")")));
  // The reaction handler is activated and its delayed move set pending directly, without a sibling
  // that marks it.
  bot->triggerDispatcher()->handler(kTriggerReaction)->activate(reaction);
  TriggerRunnerReactionTestAccess::setDelayedPending(*reaction, true);
  bot->triggerDispatcher()->tick();
  EXPECT_FALSE(TriggersBIRTHTestAccess::isArmed(waiting())) << "respawned";
  EXPECT_EQ(moveOf(*bot), "Jump") << "the reaction came after the respawn";
}

TEST_F(BirthTest, ASetWithoutASpawnPointCountsToTheEndAndRespawnsNothing) {
  // The set has no Spawn element; after the three-frame delay the bot is disarmed, and
  // spawn(nullptr) is only called, with nothing checked after it.
  TriggerRunnerBirth& trigger = birth(R"(Time="3" Spawn="gate")", false);
  enter(*player, trigger);
  for (int i = 0; i < 3; ++i) bot->update();
  EXPECT_FALSE(TriggersBIRTHTestAccess::isArmed(waiting()));
  trigger.spawn(nullptr);
}

TEST_F(TriggerSetEffectsTest, AReactionMarksOnlyOccupiedSiblingsItNamesAndTheirBodiesPlayTheDelayedMove) {
  ModelHuman& player = spawned("Runner", true);
  ModelHuman& inside = spawned("Bot", false);
  // All three reactions cover the whole area: first plays Land and names second and third, while
  // second and third carry only delayed moves.
  const ElementSet& set =
      setOf(triggerOver(kTriggerReaction, R"(Name="first" Animation="Land|0|0" StartsDelayed="second|third")") +
            triggerOver(kTriggerReaction, R"(Name="second" DelayedAnimation="Jump|0|0")") +
            triggerOver(kTriggerReaction, R"(Name="third" DelayedAnimation="Fall|0|0")"));
  TriggerRunnerReaction* first = &triggerOf<TriggerRunnerReaction>(set, 0);
  TriggerRunnerReaction* second = &triggerOf<TriggerRunnerReaction>(set, 1);
  TriggerRunnerReaction* third = &triggerOf<TriggerRunnerReaction>(set, 2);
  // The bot that enters second keeps Run, as second has no immediate move, and nothing is pending
  // yet.
  enter(inside, *second);
  ASSERT_EQ(moveOf(inside), "Run");
  EXPECT_FALSE(second->isDelayedPending());

  enter(player, *first);
  EXPECT_EQ(moveOf(player), "Land") << "its own move";
  EXPECT_TRUE(second->isDelayedPending()) << "named and occupied";
  EXPECT_FALSE(third->isDelayedPending()) << "named, but nobody inside";
  EXPECT_TRUE(isTriggerOccupied(second));
  EXPECT_FALSE(isTriggerOccupied(third));

  // The occupant's dispatcher tick plays the pending Jump and clears the mark.
  inside.triggerDispatcher()->tick();
  EXPECT_EQ(moveOf(inside), "Jump") << "the delayed move at the next tick";
  EXPECT_FALSE(second->isDelayedPending());

  // The mark is set by hand so that restart is shown to clear a pending mark.
  TriggerRunnerReactionTestAccess::setDelayedPending(*second, true);
  second->restart();
  EXPECT_FALSE(second->isDelayedPending());
}

TEST_F(TriggerSetEffectsTest, AReactionFilteredByAIMovesNobodyButStillMarksSiblings) {
  ModelHuman& bot = spawned("Bot", false);
  ModelHuman& inside = spawned("Other", false);
  const ElementSet& set =
      setOf(triggerOver(kTriggerReaction, R"(Name="first" Animation="Land|0|0" StartsDelayed="second")") +
            triggerOver(kTriggerReaction, R"(Name="second" DelayedAnimation="Jump|0|0" AI="3")"));
  TriggerRunnerReaction* first = &triggerOf<TriggerRunnerReaction>(set, 0);
  TriggerRunnerReaction* second = &triggerOf<TriggerRunnerReaction>(set, 1);
  // dispatchEnter makes second occupied without any move of its own; first->react then marks it
  // even though its AI 3 will admit neither body.
  inside.triggerDispatcher()->dispatchEnter(second);
  first->react(&bot);
  EXPECT_EQ(moveOf(bot), "Land");
  EXPECT_TRUE(second->isDelayedPending());
  second->playDelayed(&inside);
  EXPECT_EQ(moveOf(inside), "Run") << "AI 3 admits none of them";
  EXPECT_FALSE(second->isDelayedPending()) << "cleared in any case";
}

// Set 0 of the lift holds the roof, the wall and the tween trigger; set 1 is Inner's platform, so
// the tween sees the lift as its set's owner. The motion attribute texts go on the Lift element,
// the roof platform and the Inner element.
class TweenTest : public TriggerSetEffectsTest {
 protected:
  // A lift of two platforms (a roof and a wall) and its tween trigger, with
  // the object Inner of one platform placed inside it; each with the
  // motion attributes given; every runner placed.
  void build(const std::string& tween, const std::string& liftMotion = "", const std::string& roofMotion = "",
             const std::string& innerMotion = "") {
    pugi::xml_document& document = documents_.emplace_back();
    document.load_string(("<Library><Lift " + liftMotion + R"(><Elements><Platform Width="100" Height="10" )" +
                          roofMotion + R"(/><Platform Width="10" Height="100"/>)" + triggerOver(kTriggerTween, tween) +
                          R"(</Elements><Objects><Inner X="0" Y="0"/></Objects></Lift><Inner )" + innerMotion +
                          R"(><Elements><Platform Width="10" Height="10"/></Elements></Inner></Library>)")
                             .c_str());
    const pugi::xml_node library = document.first_child();
    LevelObject* inner = new LevelObject(library.child("Inner"), triggerKinds());
    lift = new LevelObject(library.child("Lift"), triggerKinds());
    lift->addSubObjects(LevelObjectMap{{"Inner", inner}});
    placeAll(lift->allRunners());
    ASSERT_EQ(lift->sets().size(), 2u);
    roof = lift->sets()[0]->platforms().at(0);
    wall = lift->sets()[0]->platforms().at(1);
    innerPlatform = lift->sets()[1]->platforms().at(0);
    trigger = &triggerOf<TriggerRunnerTween>(*lift->sets()[0]);
  }
  void step() const {
    // Only runners that are still moving are updated.
    for (Runner* runner : {static_cast<Runner*>(roof), static_cast<Runner*>(wall), static_cast<Runner*>(innerPlatform)})
      if (runner->isMoving()) runner->update();
  }

  LevelObject* lift = nullptr;
  PlatformRunner* roof = nullptr;
  PlatformRunner* wall = nullptr;
  PlatformRunner* innerPlatform = nullptr;
  TriggerRunnerTween* trigger = nullptr;
};

TEST_F(TweenTest, SubTypeOneMovesTheWholeObjectAlongTheTriggersTrackOncePerRun) {
  // Two frames of Vx 5 and Vy -1: three steps give x = 2 × 5 = 10 and y = 2 × -1 = -2, with the
  // third step adding nothing.
  build(R"(FramesToMove="2" Vx="5" Vy="-1")");
  ModelHuman& player = spawned("Runner", true);
  ModelHuman& bot = spawned("Bot", false);
  enter(player, *trigger);
  EXPECT_TRUE(TriggerRunnerTweenTestAccess::isTweened(*trigger));
  for (Runner* runner : {static_cast<Runner*>(roof), static_cast<Runner*>(wall), static_cast<Runner*>(innerPlatform)})
    EXPECT_TRUE(runner->isMoving());
  for (int i = 0; i < 3; ++i) step();
  EXPECT_DOUBLE_EQ(innerPlatform->position().x, 10.0);
  EXPECT_DOUBLE_EQ(roof->position().y, -2.0);

  enter(bot, *trigger);
  EXPECT_FALSE(roof->isMoving()) << "a second body starts nothing";

  // restart puts every runner of the lift, Inner's included, back at the origin saved by placeAll.
  trigger->restart();
  EXPECT_FALSE(TriggerRunnerTweenTestAccess::isTweened(*trigger));
  EXPECT_DOUBLE_EQ(innerPlatform->position().x, 0.0) << "back at the start";
  EXPECT_DOUBLE_EQ(roof->position().y, 0.0);
  trigger->applyTween();
  EXPECT_TRUE(roof->isMoving()) << "once more after the restart";
}

TEST_F(TweenTest, SubTypeTwoStartsOwnTracksAndTheSubObjectsTracks) {
  // The trigger's own 9 frames of Vx 100 are ignored; the roof moves 4 frames at Vx 1 and Inner 3
  // frames at Vy 2, giving x 4 and y 6 after five steps.
  build(R"(SubType="2" FramesToMove="9" Vx="100")", "", R"(FramesToMove="4" Vx="1")", R"(FramesToMove="3" Vy="2")");
  trigger->applyTween();
  EXPECT_TRUE(roof->isMoving()) << "its own track";
  EXPECT_FALSE(wall->isMoving()) << "no track of its own";
  ASSERT_TRUE(innerPlatform->isMoving()) << "the sub-object's track";
  for (int i = 0; i < 5; ++i) step();
  EXPECT_DOUBLE_EQ(roof->position().x, 4.0);
  EXPECT_DOUBLE_EQ(innerPlatform->position().y, 6.0);
  EXPECT_DOUBLE_EQ(innerPlatform->position().x, 0.0) << "the trigger's own lists are not read";
}

// Without a Lift track nothing moves, but the tween is still marked for the run.
TEST_F(TweenTest, SubTypeThreeStartsTheObjectsOwnTrackWhenItHasOne) {
  build(R"(SubType="3")");
  trigger->applyTween();
  EXPECT_FALSE(roof->isMoving());
  EXPECT_TRUE(TriggerRunnerTweenTestAccess::isTweened(*trigger));
  // The first lift is destroyed so that the rebuilt one, whose Lift element has a two-frame track,
  // takes its place.
  destroyAllLevelObjects();
  build(R"(SubType="3")", R"(FramesToMove="2" Vx="3")");
  trigger->applyTween();
  EXPECT_TRUE(roof->isMoving());
  EXPECT_TRUE(innerPlatform->isMoving());
}

TEST_F(TweenTest, AnotherSubTypeStartsNothingButMarksTheRun) {
  // SubType 7 has no case: neither the trigger's lists nor the roof's own track start, yet the run
  // is marked.
  build(R"(SubType="7" FramesToMove="2" Vx="3")", R"(FramesToMove="2" Vx="3")");
  trigger->applyTween();
  EXPECT_FALSE(roof->isMoving());
  EXPECT_TRUE(TriggerRunnerTweenTestAccess::isTweened(*trigger));
}

}  // namespace
