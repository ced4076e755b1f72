// The kinds' own behaviour with real bodies of the sample: the AI
// trigger's combination, its follow mode and line test; the help prompt's
// answer; the trick's opportunity and events.
#include <gtest/gtest.h>

#include <algorithm>

#include "module/game/body/key_input_buffer.h"
#include "module/game/services/player/user_record.h"
#include "module/game/stage/game_settings.h"
#include "module/game/test/trigger_fixture.h"
#include "module/game/test/trigger_runner_access.h"
#include "module/game/test/trigger_runner_ai_access.h"
#include "module/game/world/triggers/trigger_dispatcher.h"
#include "module/game/world/triggers/trigger_runner_ai.h"
#include "module/game/world/triggers/trigger_runner_help.h"
#include "module/game/world/triggers/trigger_runner_trick.h"

namespace {

using Texts = std::vector<std::string>;

// Test fixture whose helpers place a body's tracked node by hand and read its held keys and the
// log, so each kind can be tested without stepping the simulation.
class TriggerKindsTest : public TriggerTest {
 protected:
  // Goes through the body's dispatcher, so AI filters and move requirements apply as they do in
  // play.
  static void enter(ModelHuman& body, TriggerRunner& trigger) { body.triggerDispatcher()->checkRunner(&trigger); }
  // The node at `from` last frame and at `to` now.
  static void moveNode(ModelNode& node, Point3D from, Point3D to) {
    node.setPositionXYZExact(to.x, to.y, 0);
    node.setPreviousXYZ(from.x, from.y, 0);
  }
  // An empty vector stands for no held combination.
  static std::vector<int32_t> heldCodes(const ModelHuman& body) {
    const KeyCombination* held = const_cast<ModelHuman&>(body).keyInput().held();
    return held ? held->keyCodes() : std::vector<int32_t>{};
  }
  // The log is copied on each call, and the line may appear anywhere in it so far.
  bool logged(const std::string& line) {
    const Texts log = logLines();
    return std::find(log.begin(), log.end(), line) != log.end();
  }
};

// Without Follow, the admitted bot gets a copy of the combination at once: Key1 and Key2 become
// codes 1 and 2, and AddKey1 becomes 4. The other body has ai 2 against AI 0, so it gets nothing,
// even through a direct setVariables call.
TEST_F(TriggerKindsTest, WithoutFollowEachAdmittedBodyGetsTheCombinationAtOnce) {
  ModelHuman& bot = spawned("Bot", false);
  ModelHuman& other = spawned("Other", false);
  other.participant()->ai = 2;
  const auto ai = around<TriggerRunnerAI>(bot, "ai", kTriggerAI, R"(Key1="1" Key2="2" AddKey1="4" AI="0")", 2000);
  enter(bot, *ai);
  ASSERT_NE(bot.keyInput().held(), nullptr);
  EXPECT_EQ(heldCodes(bot), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(bot.keyInput().held()->addKeyCodes(), std::vector<int32_t>{4});
  EXPECT_TRUE(bot.keyInput().held()->pressType()) << "pressed, whatever PressType says";
  EXPECT_NE(bot.keyInput().held(), ai->keys()) << "a copy";
  EXPECT_TRUE(ai->followers().empty());

  ai->setVariables(&other);
  EXPECT_EQ(other.keyInput().held(), nullptr) << "the filter holds here too";
}

// With Follow, entering only records the bot as a pending follower, and leaving and entering again
// does not add it twice. followActive from the bot does nothing. From the player it draws the line
// at the x of the player's centre of mass, marks every follower pending again and logs the
// SubType.
TEST_F(TriggerKindsTest, WithFollowBodiesWaitUntilThePlayerCompletesTheCombinationInside) {
  ModelHuman& player = spawned("Runner", true);
  ModelHuman& bot = spawned("Bot", false);
  const auto ai = around<TriggerRunnerAI>(player, "ai", kTriggerAI, R"(Follow="1" SubType="1" Key1="1")", 2000);
  enter(bot, *ai);
  ASSERT_EQ(ai->followers().size(), 1u);
  EXPECT_EQ(ai->followers()[0].body, &bot);
  EXPECT_TRUE(ai->followers()[0].pending);
  EXPECT_EQ(bot.keyInput().held(), nullptr);
  EXPECT_TRUE(logged("TriggerRunnerAI::activeModel"));
  // Left and entered again: remembered once.
  ai->placeAt(Point3D{100000, 0, 0});
  enter(bot, *ai);
  ai->reset(true);
  enter(bot, *ai);
  EXPECT_EQ(ai->followers().size(), 1u);
  ai->clearPending(&bot);
  EXPECT_FALSE(ai->followers()[0].pending);

  ai->followActive(&bot);
  EXPECT_FALSE(TriggerRunnerAITestAccess::isFollowActive(*ai)) << "a pursuer's combination does nothing";
  EXPECT_EQ(ai->line(), TriggerRunnerAI::kNoLine);
  ai->tick();
  EXPECT_EQ(bot.keyInput().held(), nullptr) << "no follow mode yet";

  ai->followActive(&player);
  EXPECT_TRUE(TriggerRunnerAITestAccess::isFollowActive(*ai));
  EXPECT_EQ(ai->line(), float(com(player).position().x));
  EXPECT_TRUE(ai->followers()[0].pending) << "every follower waits again";
  EXPECT_TRUE(logged("SetLine subtype 1"));
  EXPECT_TRUE(ai->matchesKeys(*ai->keys()));
}

// Each case builds a 200 by 200 box at the origin and keeps the player's node still at (100, 100)
// to draw the line, then moves the bot between two points. For SubType 1, 99 to 101 crosses either
// way, but 90 to 95 falls short, 150 to 205 ends outside the bounds and 105 to -1 ends below them.
// SubType 2 behaves the same way on y. Under SubType 0, (300, 300) to (200, 200) counts while
// (300, 300) to (201, 50) does not, and SubType 3 draws no line and never crosses.
TEST_F(TriggerKindsTest, TheLineIsCrossedMovingAlongTheAxisInsideTheBounds) {
  ModelHuman& player = spawned("Runner", true);
  ModelHuman& bot = spawned("Bot", false);
  struct Case {
    int32_t subType;
    Point3D from, to;
    bool crossed;
  };
  // Bounds x 0..200, y 0..200; the player's node at (100, 100) draws the line.
  const Case cases[] = {
      {1, {99, 50}, {101, 50}, true},     {1, {101, 50}, {99, 50}, true},    {1, {100.5, 50}, {100.5, 50}, false},
      {1, {90, 50}, {95, 50}, false},     {1, {150, 50}, {205, 50}, false},  {1, {105, 50}, {-1, 50}, false},
      {2, {50, 99}, {50, 101}, true},     {2, {50, 120}, {50, 99}, true},    {2, {50, 150}, {50, 150}, false},
      {2, {50, 150}, {50, 201}, false},   {0, {300, 300}, {200, 200}, true}, {0, {300, 300}, {201, 50}, false},
      {3, {99, 99}, {101, 101}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "SubType " << c.subType << " to " << c.to.x << ", " << c.to.y);
    const auto ai = placed<TriggerRunnerAI>("ai", kTriggerAI, 0, 0, 200, 200,
                                            R"(Follow="1" SubType=")" + std::to_string(c.subType) + "\"");
    moveNode(com(player), {100, 100}, {100, 100});
    ai->followActive(&player);
    EXPECT_EQ(ai->line(), c.subType <= 2 ? 100.0f : TriggerRunnerAI::kNoLine) << "x for 0 and 1, y for 2";
    moveNode(com(bot), c.from, c.to);
    EXPECT_EQ(ai->hasCrossed(&bot), c.crossed);
  }
}

// Moving y from 99 to 101 past the line at 100 logs two direction tests, each with the movement of
// 2, the new y of 101, the line and one bound (200 above, 0 below).
TEST_F(TriggerKindsTest, AHorizontalLineCrossedWritesBothTraceLines) {
  ModelHuman& player = spawned("Runner", true);
  ModelHuman& bot = spawned("Bot", false);
  const auto ai = placed<TriggerRunnerAI>("ai", kTriggerAI, 0, 0, 200, 200, R"(Follow="1" SubType="2")");
  moveNode(com(player), {100, 100}, {100, 100});
  ai->followActive(&player);
  moveNode(com(bot), {50, 99}, {50, 101});
  ASSERT_TRUE(ai->hasCrossed(&bot));
  EXPECT_TRUE(logged("1 - 2.000000>0 && 101.000000 >= 100.000000 && 101.000000 <= 200.000000"));
  EXPECT_TRUE(logged("2 - 2.000000<0 && 101.000000 <= 100.000000 && 101.000000 >= 0.000000"));
}

// The bot enters the 2000-wide box as a pending follower, and the player then draws the line at x
// 100. Moving 90 to 95 gives nothing, while 99 to 101 hands over Key1's code 3 and clears pending.
// After the keys are dropped, another tick gives nothing, because the bot is no longer pending.
// restart then clears followers, line and follow mode.
TEST_F(TriggerKindsTest, FollowersGetTheCombinationOnceInTheFrameTheyCrossAndARestartForgetsAll) {
  ModelHuman& player = spawned("Runner", true);
  ModelHuman& bot = spawned("Bot", false);
  const auto ai = placed<TriggerRunnerAI>("ai", kTriggerAI, -1000, -1000, 2000, 2000,
                                          R"(Follow="1" SubType="1" Key1="3")");
  enter(bot, *ai);
  moveNode(com(player), {100, 0}, {100, 0});
  ai->followActive(&player);
  moveNode(com(bot), {90, 0}, {95, 0});
  ai->tick();
  EXPECT_EQ(bot.keyInput().held(), nullptr) << "not there yet";
  moveNode(com(bot), {99, 0}, {101, 0});
  ai->tick();
  EXPECT_EQ(heldCodes(bot), std::vector<int32_t>{3});
  EXPECT_FALSE(ai->followers()[0].pending);
  bot.keyInput().drop();
  ai->tick();
  EXPECT_EQ(bot.keyInput().held(), nullptr) << "once";

  ai->restart();
  EXPECT_TRUE(ai->followers().empty());
  EXPECT_EQ(ai->line(), TriggerRunnerAI::kNoLine);
  EXPECT_FALSE(TriggerRunnerAITestAccess::isFollowActive(*ai));
}

// Neither body has the node Nowhere, so followActive draws no line and the bot's crossing test is
// false.
TEST_F(TriggerKindsTest, AFollowerWithoutTheTrackedNodeNeverCrossesAndDrawsNoLine) {
  ModelHuman& player = spawned("Runner", true);
  ModelHuman& bot = spawned("Bot", false);
  const auto ai = placed<TriggerRunnerAI>("ai", kTriggerAI, -1000, -1000, 2000, 2000,
                                          R"(Follow="1" SubType="0" Node="Nowhere")");
  ai->activeModel(&bot);
  ai->followActive(&player);
  EXPECT_FALSE(TriggerRunnerAITestAccess::isFollowActive(*ai));
  EXPECT_FALSE(ai->hasCrossed(&bot));
}

// With no prompt shown, answer(nullptr) returns false and posts nothing. With Key 1 shown, the
// entries {4, 2} contain 2, which is Key plus one, so they answer, while {1, 3} do not. Every
// answer while the prompt is up posts a close, including the final null answer, which returns
// true.
TEST_F(TriggerKindsTest, AHelpAnswerFitsTheKeyPlusOneAndClosesThePromptEitherWay) {
  PostedEvents posted;
  EXPECT_FALSE(TriggerRunnerHelp::answer(nullptr)) << "no prompt on screen";
  EXPECT_TRUE(posted.helpClosed.empty());

  const auto help = makeTestTrigger<TriggerRunnerHelp>("h", kTriggerHelp, 0, 0, 1, 1, R"(Key="1" Description="d")");
  TriggerRunnerHelp::show(help.get());
  ASSERT_EQ(posted.helpShown.size(), 1u);
  // Builds entries with only the key code set.
  const auto keys = [](std::vector<int32_t> codes) {
    std::vector<KeyEntry> entries;
    for (int32_t code : codes) entries.push_back(KeyEntry{code, nullptr, 0});
    return entries;
  };
  const std::vector<KeyEntry> right = keys({4, 2}), wrong = keys({1, 3});
  EXPECT_TRUE(TriggerRunnerHelp::answer(&right));
  EXPECT_FALSE(TriggerRunnerHelp::answer(&wrong));
  EXPECT_TRUE(TriggerRunnerHelp::answer(nullptr)) << "a restart answers with none";
  EXPECT_EQ(posted.helpClosed, (std::vector<const std::vector<KeyEntry>*>{&right, &wrong, nullptr}));

  const auto odd = makeTestTrigger<TriggerRunnerHelp>("h", kTriggerHelp, 0, 0, 1, 1, R"(Key="7")");
  TriggerRunnerHelp::show(odd.get());
  const std::vector<KeyEntry> eight = keys({8});
  EXPECT_FALSE(TriggerRunnerHelp::answer(&right));
  EXPECT_TRUE(TriggerRunnerHelp::answer(&eight)) << "only Key + 1 answers a key outside 0..3";
}

// restart keeps a help trigger's fired and sound marks. Destroying the trigger whose prompt is
// shown clears the static currentHelp and helpShown, so later answers see no prompt.
TEST_F(TriggerKindsTest, AHelpTriggerNeverClearsItsMarksAndForgetsItsPromptWhenDestroyed) {
  PostedEvents posted;
  auto help = makeTestTrigger<TriggerRunnerHelp>("h", kTriggerHelp, 0, 0, 1, 1);
  help->fire(nullptr);
  help->setSoundPlayed(true);
  help->restart();
  EXPECT_TRUE(TriggerRunnerTestAccess::isFired(*help));
  EXPECT_TRUE(help->soundPlayed());
  TriggerRunnerHelp::show(help.get());
  help.reset();
  EXPECT_EQ(TriggerRunnerHelp::currentHelp, nullptr);
  EXPECT_FALSE(TriggerRunnerHelp::helpShown);
  EXPECT_FALSE(TriggerRunnerHelp::answer(nullptr)) << "nothing dangles";
}

// With Flip in the profile, the trick is available and open, and deactivate(true) closes it. An
// event is posted only when Score is given, and it carries the trigger's score and name, is not
// locked, is available and has no catalogue trick. Score 12.9 is read as 12.
TEST_F(TriggerKindsTest, ATrickIsDoneWithAnEventOnlyWhenItScores) {
  UserRecord::current()->addShopItem("Flip", "TRICK", false);
  PostedEvents posted;
  struct Case {
    const char* attributes;
    size_t events;
  };
  for (const Case& c : {Case{R"(ItemName="Flip")", 0}, Case{R"(ItemName="Flip" Score="50")", 1},
                        Case{R"(ItemName="Flip" Score="12.9")", 1}}) {
    SCOPED_TRACE(c.attributes);
    posted.trickShown.clear();
    const auto trick = makeTestTrigger<TriggerRunnerTrick>("ramp", kTriggerTrick, 0, 0, 1, 1, c.attributes);
    EXPECT_TRUE(trick->isAvailable());
    EXPECT_TRUE(trick->isOpen());
    trick->deactivate(true);
    EXPECT_FALSE(trick->isOpen());
    ASSERT_EQ(posted.trickShown.size(), c.events);
    if (c.events) {
      const TrickEvent& event = *posted.trickShown[0];
      EXPECT_EQ(event.score, trick->score());
      EXPECT_EQ(event.name, "ramp");
      EXPECT_FALSE(event.locked);
      EXPECT_TRUE(event.available);
      EXPECT_EQ(event.trick, nullptr) << "no such item in the catalogue";
    }
  }
  EXPECT_EQ(makeTestTrigger<TriggerRunnerTrick>("r", 7, 0, 0, 1, 1, R"(Score="50")")->score(), 50.0);
  EXPECT_EQ(makeTestTrigger<TriggerRunnerTrick>("r", 7, 0, 0, 1, 1, R"(Score="12.9")")->score(), 12.0)
      << "read as an integer";
}

// Without the Flip item the trick is unavailable, so deactivate leaves it open, posts nothing and
// writes no line. queueTrickEvent still posts one event, marked locked and unavailable. Once the
// item is added, two deactivates post two more events, making three in total, and log the line
// twice. withdraw then posts a hide carrying null.
TEST_F(TriggerKindsTest, AnUnavailableTrickIsNeverDoneAndAnAvailableOneTwiceWritesAndPostsTwice) {
  PostedEvents posted;
  const auto locked = makeTestTrigger<TriggerRunnerTrick>("lockedRamp", 7, 0, 0, 1, 1, R"(ItemName="Flip" Score="5")");
  EXPECT_FALSE(locked->isAvailable());
  locked->deactivate(true);
  EXPECT_TRUE(locked->isOpen());
  EXPECT_TRUE(posted.trickShown.empty());
  EXPECT_FALSE(logged("DEACTIV!!! ---- lockedRamp"));
  locked->queueTrickEvent();
  ASSERT_EQ(posted.trickShown.size(), 1u);
  EXPECT_TRUE(posted.trickShown[0]->locked);
  EXPECT_FALSE(posted.trickShown[0]->available);

  UserRecord::current()->addShopItem("Flip", "TRICK", false);
  const auto ramp = makeTestTrigger<TriggerRunnerTrick>("ramp", 7, 0, 0, 1, 1, R"(ItemName="Flip" Score="5")");
  ramp->deactivate(false);
  ramp->deactivate(false);
  EXPECT_EQ(posted.trickShown.size(), 3u);
  const Texts log = logLines();
  EXPECT_EQ(std::count(log.begin(), log.end(), "DEACTIV!!! ---- ramp"), 2);

  ramp->withdraw();
  EXPECT_EQ(posted.trickHidden, std::vector<void*>{nullptr});
}

// Without the item, restart leaves the trick unavailable and keeps its fired mark. After the item
// is added, restart makes it available, and a trick closed by deactivate is open again after the
// next restart.
TEST_F(TriggerKindsTest, ANewRunReopensATrickTheProfileOwnsAndLeavesAnotherAsItWas) {
  const auto trick = makeTestTrigger<TriggerRunnerTrick>("ramp", 7, 0, 0, 1, 1, R"(ItemName="Flip")");
  trick->fire(nullptr);
  trick->restart();
  EXPECT_FALSE(trick->isAvailable());
  EXPECT_TRUE(TriggerRunnerTestAccess::isFired(*trick)) << "slot 5 refreshes the icons only";

  UserRecord::current()->addShopItem("Flip", "TRICK", false);
  trick->restart();
  EXPECT_TRUE(trick->isAvailable());
  trick->deactivate(false);
  EXPECT_FALSE(trick->isOpen());
  trick->restart();
  EXPECT_TRUE(trick->isOpen());
}

}  // namespace
