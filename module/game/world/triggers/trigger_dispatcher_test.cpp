// The per-body trigger dispatcher with real bodies of the sample: when an
// entry counts (the body's move, ragdolls), the AI filter, overlapping
// triggers, leaving and coming back, a node the body lacks, and the
// handlers it holds.
#include <gtest/gtest.h>

#include <limits>

#include "module/game/base/unset_value.h"
#include "module/game/body/key_input_buffer.h"
#include "module/game/test/trigger_fixture.h"
#include "module/game/world/triggers/trigger_dispatcher.h"
#include "module/game/world/triggers/trigger_runner_catching.h"
#include "module/game/world/triggers/triggers_birth.h"
#include "module/game/world/triggers/triggers_catching.h"

namespace {

using Triggers = std::vector<TriggerRunner*>;

// Test fixture over TriggerTest whose helpers reach the dispatcher the spawned body owns, so each
// test drives the same checkRunner the body's collision step calls.
class TriggerDispatcherTest : public TriggerTest {
 protected:
  // The dispatcher's frame pass over one trigger.
  static void offer(ModelHuman& body, TriggerRunner& trigger) { body.triggerDispatcher()->checkRunner(&trigger); }
  // Returned by reference, so each expectation sees the dispatcher's list in order of entry after
  // all the offers before it.
  static const Triggers& active(const ModelHuman& body) { return body.triggerDispatcher()->activeTriggers(); }
};

// The requirement is checked on each offer, not remembered. Two offers while Run plays leave the
// list empty, and the third offer, after the body starts Jump, enters the trigger.
TEST_F(TriggerDispatcherTest, AnEntryWaitsForTheMoveTheTriggerRequires) {
  ModelHuman& body = spawned("Runner", true);
  ASSERT_EQ(moveOf(body), "Run");
  const auto jump = around(body, "gap", kTriggerNone, R"(ReqAnimation="Jump")");
  offer(body, *jump);
  EXPECT_TRUE(active(body).empty()) << "Run is not the move it requires";
  offer(body, *jump);
  EXPECT_TRUE(active(body).empty()) << "tested again each frame";
  body.startTransitionMove("Jump", 0, 0);
  ASSERT_EQ(moveOf(body), "Jump");
  offer(body, *jump);
  EXPECT_EQ(active(body), Triggers{jump.get()}) << "entered in the frame it plays the move";
}

// The body entered "before" while upright. Once activate makes it a ragdoll it cannot enter
// "after", yet moving "before" 5000 units away still makes it leave, because a leave does not test
// the entry requirements.
TEST_F(TriggerDispatcherTest, ARagdollEntersNothingButLeavesWhatItWasIn) {
  ModelHuman& body = spawned("Runner", true);
  const auto before = around(body, "before", kTriggerNone);
  offer(body, *before);
  ASSERT_EQ(active(body).size(), 1u);
  body.activate();
  ASSERT_TRUE(body.isRagdoll());
  const auto after = around(body, "after", kTriggerNone);
  offer(body, *after);
  offer(body, *before);
  EXPECT_EQ(active(body), Triggers{before.get()}) << "no entry; still inside the first";
  before->placeAt(Point3D{5000, 0, 0});
  offer(body, *before);
  EXPECT_TRUE(active(body).empty()) << "left when its node is outside";
}

// The bot's ai is 0 and the trigger's AI filter is 1, so the entry is refused. It is still listed,
// but no sound plays, no statistic counts and the catching handler holds nothing.
TEST_F(TriggerDispatcherTest, AnEntryTheAIFilterRefusesIsListedSilentlyYetLeftInFull) {
  putSound("ping.wav");
  ModelHuman& body = spawned("Bot", false);
  ASSERT_EQ(body.participant()->ai, 0);
  // Catching (Type 6): its deactivate clears the body's catching mark.
  const auto net = around<TriggerRunnerCatching>(body, "", kTriggerCatching, R"(AI="1" Sounds="ping" Statistic="Glass")");
  offer(body, *net);
  EXPECT_EQ(active(body), Triggers{net.get()});
  EXPECT_TRUE(soundsPlayed().empty());
  EXPECT_FALSE(net->soundPlayed());
  EXPECT_EQ(countedTriggers(body), 0u);
  EXPECT_EQ(body.triggerDispatcher()->getCatchingHandler()->current(), nullptr) << "no handler ran";

  // These marks are set before the leave so the test can see what the leave undoes: the catching
  // mark, and a transition to Jump waiting for the trigger.
  body.setCatching(true);
  const auto waiting = MoveTransition::fromList({"Jump", "0", "0"});
  body.setPendingTransition(waiting.get());
  net->placeAt(Point3D{5000, 0, 0});
  offer(body, *net);
  EXPECT_TRUE(active(body).empty());
  EXPECT_FALSE(body.isCatching()) << "the handler's deactivate ran";
  EXPECT_EQ(moveOf(body), "Jump") << "the transition waiting for the trigger's name played";
  EXPECT_EQ(body.pendingTransition(), nullptr);
}

// Giving the body ai 1, the same value as the AI attribute, admits it. The sound plays once and
// the catching handler now holds this trigger.
TEST_F(TriggerDispatcherTest, AnAdmittedEntryRunsItsHandlerAndTheFilterValueAdmits) {
  putSound("ping.wav");
  ModelHuman& body = spawned("Bot", false);
  body.participant()->ai = 1;
  const auto net = around<TriggerRunnerCatching>(body, "net", kTriggerCatching, R"(AI="1" Sounds="ping" Statistic="Glass")");
  offer(body, *net);
  EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"ping.wav"});
  EXPECT_EQ(body.triggerDispatcher()->getCatchingHandler()->current(), net.get());
  EXPECT_EQ(countedTriggers(body), 0u) << "a pursuer's statistics count no trigger";
}

// Offering narrow a second time does not enter it again. Removing control from the middle of the
// list leaves narrow, then wide, in their old order.
TEST_F(TriggerDispatcherTest, OverlappingTriggersAreEnteredTogetherInTheOrderOffered) {
  ModelHuman& body = spawned("Runner", true);
  const auto wide = around(body, "wide", kTriggerNone, "", 80);
  const auto narrow = around(body, "narrow", kTriggerNone, "", 10);
  const auto control = around(body, "control", kTriggerControl);
  offer(body, *narrow);
  offer(body, *control);
  offer(body, *wide);
  offer(body, *narrow);
  EXPECT_EQ(active(body), (Triggers{narrow.get(), control.get(), wide.get()})) << "each once, in order of entry";
  EXPECT_FALSE(body.keyInput().isEnabled()) << "the control trigger's handler ran";
  control->placeAt(Point3D{0, 5000, 0});
  offer(body, *control);
  EXPECT_EQ(active(body), (Triggers{narrow.get(), wide.get()})) << "the later entries keep their order";
}

// Each of the three visits enters both triggers, then leaves once they are moved away, and
// reset(true) readies them for the next visit. once.wav sounds only on the first visit, while
// each.wav, with MultiSound, sounds on all three, giving four sounds. Both triggers count on every
// visit, so 2 × 3 = 6.
TEST_F(TriggerDispatcherTest, ABodyThatComesBackEntersAgainAndSoundsAgainOnlyWithMultiSound) {
  putSound("once.wav");
  putSound("each.wav");
  ModelHuman& body = spawned("Runner", true);
  const auto once = around(body, "once", kTriggerNone, R"(Sounds="once" Statistic="Glass")");
  const auto each = around(body, "each", kTriggerNone, R"(Sounds="each" MultiSound="1" Statistic="Glass")");
  for (int visit = 0; visit < 3; ++visit) {
    offer(body, *once);
    offer(body, *each);
    qkfake::mixer().busy.clear();
    EXPECT_EQ(active(body).size(), 2u);
    once->placeAt(Point3D{5000, 0, 0});
    each->placeAt(Point3D{5000, 0, 0});
    offer(body, *once);
    offer(body, *each);
    EXPECT_TRUE(active(body).empty());
    once->reset(true);
    each->reset(true);
  }
  EXPECT_EQ(soundsPlayed(), (std::vector<std::string>{"once.wav", "each.wav", "each.wav", "each.wav"}));
  EXPECT_EQ(countedTriggers(body), 6u) << "every admitted entry of the player counts";
}

// The control trigger is 1000 wide but tracks a node this body lacks, so it is never entered and
// key input stays enabled. A trigger tracking Camera is entered like any other.
TEST_F(TriggerDispatcherTest, ANodeTheBodyLacksLeavesItOutside) {
  ModelHuman& body = spawned("Runner", true);
  const auto nowhere = around(body, "nowhere", kTriggerControl, R"(Node="NoSuchNode")", 1000);
  offer(body, *nowhere);
  EXPECT_TRUE(active(body).empty());
  EXPECT_TRUE(body.keyInput().isEnabled());
  const auto head = around(body, "head", kTriggerNone, R"(Node="Camera")", 1000);
  offer(body, *head);
  EXPECT_EQ(active(body).size(), 1u) << "any node of the body can be tracked";
}

// clearActive drops the list without any deactivate. The catching mark set after the entry
// survives, and the trigger stays closed.
TEST_F(TriggerDispatcherTest, ClearActiveForgetsWithoutLeaving) {
  ModelHuman& body = spawned("Runner", true);
  const auto net = around<TriggerRunnerCatching>(body, "net", kTriggerCatching);
  offer(body, *net);
  body.setCatching(true);
  body.triggerDispatcher()->clearActive();
  EXPECT_TRUE(active(body).empty());
  EXPECT_TRUE(body.isCatching()) << "no deactivate";
  EXPECT_TRUE(net->isClosed());
}

// Types -1 to 16 are probed. Exactly the eleven listed have a handler, each pointing back to this
// dispatcher, and the typed getters return the same objects as handler(). The kept centre of mass
// is the body's COM node.
TEST_F(TriggerDispatcherTest, ElevenHandlersOneForEachTypeThatHasOne) {
  ModelHuman& body = spawned("Runner", true);
  const TriggerDispatcher& dispatcher = *body.triggerDispatcher();
  for (int32_t type = -1; type <= 16; ++type) {
    const bool has = type == 0 || type == 1 || type == 2 || type == 3 || type == 5 || type == 6 || type == 10 ||
                     type == 11 || type == 12 || type == 13 || type == 15;
    EXPECT_EQ(dispatcher.handler(type) != nullptr, has) << type;
    if (has) {
      EXPECT_EQ(dispatcher.handler(type)->dispatcher(), &dispatcher);
    }
  }
  EXPECT_EQ(static_cast<TriggerCheck*>(dispatcher.getBirthHandler()), dispatcher.handler(kTriggerBirth));
  EXPECT_EQ(static_cast<TriggerCheck*>(dispatcher.getCatchingHandler()), dispatcher.handler(kTriggerCatching));
  EXPECT_EQ(dispatcher.comNode(), body.findNode("COM"));
}

// Trick is not among the Types with a handler, yet its entry is listed and its leave still plays
// the waiting transition to Jump.
TEST_F(TriggerDispatcherTest, ATriggerWithoutAHandlerIsListedAndTheBodyIsTold) {
  ModelHuman& body = spawned("Runner", true);
  const auto trick = around(body, "", kTriggerTrick);
  const auto waiting = MoveTransition::fromList({"Jump", "0", "0"});
  body.setPendingTransition(waiting.get());
  offer(body, *trick);
  EXPECT_EQ(active(body).size(), 1u);
  trick->placeAt(Point3D{5000, 0, 0});
  offer(body, *trick);
  EXPECT_TRUE(active(body).empty());
  EXPECT_EQ(moveOf(body), "Jump");
}

// 3.4e38 and infinity count as unset, while 1.0e37 and -3.4e38 do not, so the test is on the
// signed value rather than on its size.
TEST_F(TriggerDispatcherTest, UnsetValuesAreThoseAbove3Point4e37) {
  EXPECT_TRUE(isUnsetValue(3.4e38f));
  EXPECT_TRUE(isUnsetValue(std::numeric_limits<float>::infinity()));
  EXPECT_FALSE(isUnsetValue(1.0e37f));
  EXPECT_FALSE(isUnsetValue(-3.4e38f));
}

}  // namespace
