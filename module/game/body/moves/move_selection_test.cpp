// Move selection: each filter of the pipeline over one table of
// situations, the priority and the random pick, and the small tests the
// controller applies (Sides, condition metrics, the log's delta text).
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/game/body/detector.h"
#include "module/game/body/moves/test/move_test_rig.h"
#include "module/game/services/player/user_record.h"
#include "module/game/world/triggers/trigger_runner.h"
#include "module/game/world/triggers/trigger_runner_trick.h"
#include "module/game/world/triggers/test/trigger_test_rig.h"

namespace {

// Every case and every draw builds a fresh TestHuman from this scene, so a detector contact or
// facing set in one case never carries into the next; DetectorH and DetectorV are the nodes the
// Inside cases touch.
const std::string kHumanBody = bodyScene(bodyNode("NPivot", 100, 50) + bodyNode("COM", 100, 40) +
                                         bodyNode("DetectorH", 120, 90) + bodyNode("DetectorV", 100, 95));

// A situation the selection is asked about.
struct Situation {
  // The loop's human; arrange changes its facing, catching and tricks flags, and its detector
  // nodes' contacts.
  TestHuman& human;
  // The quad every contact is made with: (100, 200) to (160, 230), type 0.
  QuadRunner& quad;
  // Passed to selectMove as the H, V and C contacts; null means no contact, so a condition of that
  // Type has nothing to measure and fails.
  const BodyContact* horizontal = nullptr;
  const BodyContact* vertical = nullptr;
  const BodyContact* event = nullptr;
  // The trigger areas handed to selectMove, in the order standIn added them; kept owns them.
  std::vector<TriggerRunner*> triggers;
  // Not initialised here: the test sets it to the human before arrange runs, and one case sets it
  // to null.
  Model* body;
  // Zero unless arranged; the VelosityX and VelosityY metrics read it.
  Point3D velocity;
  std::vector<std::unique_ptr<TriggerRunner>> kept;

  // A trigger of the kind, kept for the case and standing in the list.
  template <class Kind = TriggerRunner>
  void standIn(const std::string& name, int32_t type, const std::string& attributes = "") {
    kept.push_back(makeTestTrigger<Kind>(name, type, 0, 0, 10, 10, attributes));
    // Taken after the push, so it points at the owned object; a later push moves only the
    // unique_ptr, not the trigger.
    triggers.push_back(kept.back().get());
  }
};

// A trick the active profile owns.
constexpr const char* kOwnedTrick = R"(ItemName="RampTrick")";
// Must run before the trick trigger is made or restarted: the last test asserts that a run's
// refresh is what sees the trick owned.
void ownTheTrick() { UserRecord::current()->addShopItem("RampTrick", "TRICK", false); }

// One row of the table: the transitions offered, how the situation is arranged and the target
// expected to survive.
struct Case {
  const char* what;
  // Sibling elements, each one transition whose element name is its target.
  const char* transitions;
  std::function<void(Situation&)> arrange;
  // The one target left, "" for none.
  const char* chosen;
};

// A contact at the point of the shared quad (corner 0 (100, 200), corner 1
// (160, 200)), kept alive for the case.
const BodyContact* contactAt(Situation& s, double x, double y, QuadRunner* runner = nullptr) {
  // Static, so every contact lives to the end of the program and the pointers handed to selectMove
  // never dangle.
  static std::vector<std::unique_ptr<BodyContact>> kept;
  // Without a runner, the contact is made with the case's shared quad.
  kept.push_back(std::make_unique<BodyContact>(runner ? runner : &s.quad, Point3D{x, y, 0}, 1));
  return kept.back().get();
}

// Run in order by EachFilterKeepsWhatTheSituationAllows, each row against a fresh human and quad.
const Case kCases[] = {
    {"Priority -1 outranks 5 (compared unsigned)", R"(<Low Priority="5"/><High Priority="-1"/>)",
     [](Situation&) {}, "High"},
    {"an H condition without an H contact fails", R"(<A><Width Type="H" Min="0"/></A>)", [](Situation&) {}, ""},
    {"an empty H set holds without a contact", R"(<A/>)", [](Situation&) {}, "A"},
    {"an H condition holds against the H contact: Width 60",
     R"(<A><Width Type="H" Min="60" Max="60"/></A><B><Width Type="H" Min="61"/></B>)",
     [](Situation& s) { s.horizontal = contactAt(s, 130, 200); }, "A"},
    {"the V set is tested against the V contact, not the H one", R"(<A><Height Type="V" Min="30" Max="30"/></A>)",
     [](Situation& s) { s.horizontal = contactAt(s, 130, 200); }, ""},
    {"the C set is tested against the event's contact", R"(<A><DeltaY Type="C" Min="5" Max="5" Corner="0"/></A>)",
     [](Situation& s) { s.event = contactAt(s, 130, 205); }, "A"},
    {"DeltaX Corner 0 facing right: point - corner 0",
     R"(<A><DeltaX Type="H" Min="30" Max="30" Corner="0"/></A><B><DeltaX Type="H" Min="30" Max="30" Corner="1"/></B>)",
     [](Situation& s) { s.horizontal = contactAt(s, 130, 200); }, "A"},
    {"DeltaX Corner 0 facing left: corner 1 and the x difference negated",
     R"(<A><DeltaX Type="H" Min="20" Max="20" Corner="0"/></A><B><DeltaX Type="H" Min="40" Max="40" Corner="0"/></B>)",
     [](Situation& s) {
       // Facing left, DeltaX is measured from corner 1 and negated: -(140 - 160) = 20, so A holds
       // and B, which wants 40, fails.
       s.human.facing = -1;
       s.horizontal = contactAt(s, 140, 200);
     },
     "A"},
    {"a metric spelled VelocityX never holds", R"(<A><VelocityX Type="H" Corner="0"/></A>)",
     [](Situation& s) { s.horizontal = contactAt(s, 130, 200); }, ""},
    {"VelosityX needs no corner", R"(<A><VelosityX Type="H" Min="2" Max="2"/></A>)",
     [](Situation& s) {
       // Unlike DeltaX, this metric reads velocity.x = 2 and needs no Corner.
       s.horizontal = contactAt(s, 130, 200);
       s.velocity = {2, 0, 0};
     },
     "A"},
    {"DeltaX without a corner fails, whatever its range", R"(<A><DeltaX Type="H"/></A>)",
     [](Situation& s) { s.horizontal = contactAt(s, 130, 200); }, ""},
    {"Min absent, Max 10: 10 passes", R"(<A><VelosityY Type="H" Max="10"/></A>)",
     [](Situation& s) {
       // Max is inclusive: 10 <= 10.
       s.horizontal = contactAt(s, 130, 200);
       s.velocity = {0, 10, 0};
     },
     "A"},
    {"Min absent, Max 10: 10.5 fails", R"(<A><VelosityY Type="H" Max="10"/></A>)",
     [](Situation& s) {
       // 10.5 > 10.
       s.horizontal = contactAt(s, 130, 200);
       s.velocity = {0, 10.5, 0};
     },
     ""},
    {"Min 2, Max absent: 2 passes", R"(<A><VelosityY Type="H" Min="2"/></A>)",
     [](Situation& s) {
       // Min is inclusive: 2 >= 2.
       s.horizontal = contactAt(s, 130, 200);
       s.velocity = {0, 2, 0};
     },
     "A"},
    {"Min 2, Max absent: 1.9 fails", R"(<A><VelosityY Type="H" Min="2"/></A>)",
     [](Situation& s) {
       // 1.9 < 2.
       s.horizontal = contactAt(s, 130, 200);
       s.velocity = {0, 1.9, 0};
     },
     ""},
    {"every condition of a set must hold", R"(<A><VelosityY Type="H" Min="2"/><VelosityX Type="H" Min="2"/></A>)",
     [](Situation& s) {
       // VelosityY = 2 holds, but VelosityX reads 0 < 2, so the whole set fails.
       s.horizontal = contactAt(s, 130, 200);
       s.velocity = {0, 2, 0};
     },
     ""},
    {"InsideH 1 keeps a candidate while the H detector touches a runner",
     R"(<In InsideH="1"/><Out InsideH="0"/>)",
     [](Situation& s) { s.human.node("DetectorH").setContact(&s.quad); }, "In"},
    {"InsideH 0 keeps it while the H detector touches nothing", R"(<In InsideH="1"/><Out InsideH="0"/>)",
     [](Situation&) {}, "Out"},
    {"InsideH 0.5 never keeps a candidate", R"(<Half InsideH="0.5"/>)",
     [](Situation& s) { s.human.node("DetectorH").setContact(&s.quad); }, ""},
    {"InsideV tests the V detector", R"(<In InsideV="1"/><Out InsideV="0"/>)",
     [](Situation& s) { s.human.node("DetectorV").setContact(&s.quad); }, "In"},
    {"SlopeH [1] facing right accepts type 1", R"(<A SlopeH="1"/>)",
     [](Situation& s) {
       // Static, so the runner outlives this call like the contact that points at it; type 1 is
       // listed as 1 facing right.
       static auto ramp = placedQuad(0, 0, 10, 10, 1);
       s.horizontal = contactAt(s, 5, 0, ramp.get());
     },
     "A"},
    {"SlopeH [1] facing left accepts type 2", R"(<A SlopeH="1"/><B SlopeH="2"/>)",
     [](Situation& s) {
       // Facing left, the listed 1 becomes 2 and matches; B's listed 2 becomes 1 and fails, which
       // is why A alone survives.
       static auto ramp = placedQuad(0, 0, 10, 10, 2);
       s.human.facing = -1;
       s.horizontal = contactAt(s, 5, 0, ramp.get());
     },
     "A"},
    {"a body that is no human is not facing right: 1 and 2 exchanged", R"(<A SlopeV="2"/>)",
     [](Situation& s) {
       // Only a contact with the V detector, so SlopeV is the list tested.
       static auto ramp = placedQuad(0, 0, 10, 10, 1);
       s.vertical = contactAt(s, 5, 0, ramp.get());
       // With no human, the listed 2 is exchanged to 1 and matches the ramp's type 1.
       s.body = nullptr;
     },
     "A"},
    {"a slope list needs its contact to test", R"(<A SlopeH="5"/>)", [](Situation&) {}, "A"},
    {"a slope of another code is not exchanged", R"(<A SlopeH="5"/>)",
     [](Situation& s) {
       // Only 1 and 2 are exchanged, so the listed 5 meets type 5 as it stands.
       static auto ramp = placedQuad(0, 0, 10, 10, 5);
       s.horizontal = contactAt(s, 5, 0, ramp.get());
     },
     "A"},
    {"a TriggerName candidate while the body stands in no trigger area is dropped",
     R"(<Named TriggerName="Door"/>)", [](Situation&) {}, ""},
    {"an empty TriggerName stays", R"(<Plain/>)", [](Situation&) {}, "Plain"},
    {"a trigger area of that name keeps it", R"(<Named TriggerName="Door"/>)",
     [](Situation& s) {
       // Window comes first, so the selection must look past it to the area named Door.
       s.standIn("Window", kTriggerNone);
       s.standIn("Door", kTriggerNone);
     },
     "Named"},
    {"a catching area keeps nothing unless the body is catching", R"(<Catch TriggerName="Net"/>)",
     [](Situation& s) { s.standIn("Net", kTriggerCatching); },
     ""},
    {"a catching area keeps it for a catching body", R"(<Catch TriggerName="Net"/>)",
     [](Situation& s) {
       // The catching area alone keeps the candidate only together with this flag.
       s.standIn("Net", kTriggerCatching);
       s.human.catching = true;
     },
     "Catch"},
    {"a trick area matches by name for a body that does tricks while available", R"(<Spin TriggerName="Ramp"/>)",
     [](Situation& s) {
       // Owned before the trigger is made, so the trick area is available when it is built.
       ownTheTrick();
       s.standIn<TriggerRunnerTrick>("Ramp", kTriggerTrick, kOwnedTrick);
       s.human.tricks = true;
     },
     "Spin"},
    {"a trick area blocks a body whose participant does no tricks", R"(<Spin TriggerName="Ramp"/>)",
     [](Situation& s) {
       // Owned and available, but tricks stays false, so the candidate is dropped.
       ownTheTrick();
       s.standIn<TriggerRunnerTrick>("Ramp", kTriggerTrick, kOwnedTrick);
     },
     ""},
};

// The fixture adds a helper that counts the random pick over many draws.
class MoveSelectionTest : public MoveRigTest {
 protected:
  // How often each target wins `draws` selections among the transitions.
  std::map<std::string, int> wins(const std::string& transitions, int draws) {
    // No contacts, triggers or velocity: every filter passes, so only priority and the random pick
    // decide.
    TestHuman human(kHumanBody);
    const std::vector<MoveTransition*> offered = parseTransitions(transitions);
    std::map<std::string, int> counts;
    for (int i = 0; i < draws; ++i)
      ++counts[selectMove({&offered}, nullptr, nullptr, nullptr, {}, &human, {})->targetName()];
    return counts;
  }
};

TEST_F(MoveSelectionTest, EachFilterKeepsWhatTheSituationAllows) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A fresh human and quad per case keep contacts and flags from leaking between rows.
    TestHuman human(kHumanBody);
    // Corners 0 (100, 200), 1 (160, 200), 2 (160, 230), 3 (100, 230), as the metric test bears
    // out.
    const auto quad = placedQuad(100, 200, 60, 30);
    Situation s{human, *quad};
    // Set before arrange so a case can replace it with null.
    s.body = &human;
    c.arrange(s);
    const std::vector<MoveTransition*> offered = parseTransitions(c.transitions);
    const MoveTransition* chosen = selectMove({&offered}, s.horizontal, s.vertical, s.event, s.triggers, s.body,
                                              s.velocity);
    // No candidate left is compared as "".
    EXPECT_EQ(chosen ? chosen->targetName() : "", c.chosen);
  }
}

TEST_F(MoveSelectionTest, TheHighestPriorityCandidatesWinAboutEquallyOften) {
  // A fixed seed makes the counts repeatable; 400 to 600 of 1000 allows spread around an even 500.
  qkcrt::srand(35);
  std::map<std::string, int> counts = wins(R"(<A Priority="3"/><Low Priority="1"/><B Priority="3"/>)", 1000);
  EXPECT_GE(counts["A"], 400);
  EXPECT_LE(counts["A"], 600);
  EXPECT_GE(counts["B"], 400);
  EXPECT_LE(counts["B"], 600);
  // Priority 1 loses to 3 on every draw, so A and B share all 1000 wins.
  EXPECT_EQ(counts["Low"], 0);
  EXPECT_EQ(counts["A"] + counts["B"], 1000);
}

TEST_F(MoveSelectionTest, OneCandidateDrawsNoRandomNumberAndTheGroupsAreWalkedInOrder) {
  TestHuman human(kHumanBody);
  const std::vector<MoveTransition*> first = parseTransitions(R"(<A Priority="2"/>)");
  const std::vector<MoveTransition*> second = parseTransitions(R"(<B Priority="2"/><C/>)");
  // The same seed twice: the first value drawn after seeding is recorded so the selection's use of
  // the generator can be detected.
  qkcrt::srand(9);
  const int draw = qkcrt::rand();
  qkcrt::srand(9);
  // C has the default priority 0, so B survives alone.
  EXPECT_EQ(selectMove({&second}, nullptr, nullptr, nullptr, {}, &human, {})->targetName(), "B");
  // The value still equals the first draw, so the single survivor took none.
  EXPECT_EQ(qkcrt::rand(), draw) << "no draw for a single survivor";
  // Two survivors: the draw modulo 2 picks in the order the groups give.
  qkcrt::srand(9);
  // A from the first group and B from the second tie at priority 2; draw % 2 indexes them in group
  // order.
  const int pick = qkcrt::rand() % 2;
  qkcrt::srand(9);
  EXPECT_EQ(selectMove({&first, &second}, nullptr, nullptr, nullptr, {}, &human, {})->targetName(),
            pick == 0 ? "A" : "B");
  // No groups give no candidate and a null result.
  EXPECT_EQ(selectMove({}, nullptr, nullptr, nullptr, {}, &human, {}), nullptr);
}

TEST_F(MoveSelectionTest, AnUnavailableTrickBecomesThePendingTrickTriggerOfABodyThatDoesTricks) {
  TestHuman human(kHumanBody);
  auto ramp = makeTestTrigger<TriggerRunnerTrick>("Ramp", kTriggerTrick, 0, 0, 10, 10, kOwnedTrick);
  // Listed first and without an ItemName, so the pending trick must be found by name, not by
  // position.
  auto other = makeTestTrigger<TriggerRunnerTrick>("Other", kTriggerTrick, 0, 0, 10, 10);
  const std::vector<TriggerRunner*> triggers{other.get(), ramp.get()};
  const std::vector<MoveTransition*> offered = parseTransitions(R"(<Spin TriggerName="Ramp"/>)");

  // The trick is not yet owned, so the Ramp candidate is dropped.
  EXPECT_EQ(selectMove({&offered}, nullptr, nullptr, nullptr, triggers, &human, {}), nullptr);
  EXPECT_EQ(human.pendingTrick, nullptr) << "its participant does no tricks";

  human.tricks = true;
  // Still dropped, but a body that does tricks now records the Ramp area as its pending trick.
  EXPECT_EQ(selectMove({&offered}, nullptr, nullptr, nullptr, triggers, &human, {}), nullptr);
  EXPECT_EQ(human.pendingTrick, ramp.get()) << "the area so named, not the other";

  human.pendingTrick = nullptr;
  ownTheTrick();
  // Ownership reaches the trigger only through the refresh a restart runs.
  ramp->restart();
  ASSERT_TRUE(ramp->isAvailable()) << "the new run's refresh sees the trick owned";
  // Available now, the candidate is chosen and nothing is left pending.
  EXPECT_EQ(selectMove({&offered}, nullptr, nullptr, nullptr, triggers, &human, {}), offered[0]);
  EXPECT_EQ(human.pendingTrick, nullptr);
}

TEST_F(MoveSelectionTest, SidesAreAcceptedWithOneAndThreeExchangedFacingLeft) {
  // t[0] lists 1 and 3, t[1] lists 3, t[2] lists nothing.
  const std::vector<MoveTransition*> t = parseTransitions(R"(<Listed Sides="1|3"/><Three Sides="3"/><Any/>)");
  const struct {
    const MoveTransition* transition;
    int32_t side;
    int32_t direction;
    bool accepted;
  } cases[] = {
      {t[0], 3, 1, true},   {t[0], 2, 1, false}, {t[0], -1, 1, true}, {t[1], 3, 1, true},
      {t[1], 1, -1, true},  {t[1], 3, -1, false}, {t[1], -1, -1, true}, {t[2], 0, 1, true},
  };
  // Facing left, a listed 3 reads as 1: Three accepts side 1 and refuses side 3; side -1 and an
  // empty list accept anything.
  for (const auto& c : cases)
    EXPECT_EQ(c.transition->sidesAccept(c.side, c.direction), c.accepted)
        << c.transition->targetName() << " side " << c.side << " facing " << c.direction;
}

TEST_F(MoveSelectionTest, AMissingDetectorTouchesNothing) {
  const std::vector<MoveTransition*> t = parseTransitions(R"(<Out InsideH="0" InsideV="0"/><In InsideV="1"/>)");
  // A missing detector counts as touching nothing: InsideH 0 and InsideV 0 hold, InsideV 1 fails.
  EXPECT_TRUE(t[0]->insideMatches(nullptr, nullptr));
  EXPECT_FALSE(t[1]->insideMatches(nullptr, nullptr));
  // Only a pivot node, so this human has neither detector.
  TestHuman bare(bodyScene(bodyNode("NPivot", 0, 0)));
  EXPECT_EQ(selectMove({&t}, nullptr, nullptr, nullptr, {}, &bare, {}), t[0]);
}

TEST_F(MoveSelectionTest, AContactMeasuresOnlyTheMetricAskedFor) {
  const auto quad = placedQuad(100, 200, 60, 30);
  // The point (130.5, 204) on the quad from (100, 200) to (160, 230).
  const BodyContact contact(quad.get(), {130.5, 204, 0}, 1);
  const Point3D velocity{1.25, -3, 0};
  // 130.5 - 100 = 30.5 from corner 0 facing right; facing left from corner 1, -(130.5 - 160) =
  // 29.5.
  EXPECT_EQ(contact.metric("DeltaX", 0, 1, velocity), 30.5f);
  EXPECT_EQ(contact.metric("DeltaX", 1, -1, velocity), 29.5f);
  // 204 - 230 from corner 3 (100, 230).
  EXPECT_EQ(contact.metric("DeltaY", 3, 1, velocity), -26.0f);
  // Width, Height and the velocities ignore corner and facing.
  EXPECT_EQ(contact.metric("Width", -1, 1, velocity), 60.0f);
  EXPECT_EQ(contact.metric("Height", -1, -1, velocity), 30.0f);
  EXPECT_EQ(contact.metric("VelosityX", -1, 1, velocity), 1.25f);
  EXPECT_EQ(contact.metric("VelosityY", 7, 1, velocity), -3.0f);
  // Corner -1, corner 4 and an unknown metric name all test false.
  EXPECT_FALSE(contact.metric("DeltaX", -1, 1, velocity)) << "no corner -1";
  EXPECT_FALSE(contact.metric("DeltaY", 4, 1, velocity));
  EXPECT_FALSE(contact.metric("Speed", 0, 1, velocity));
  // Facing plays no part: corner 2 (160, 230) gives 130.5 - 160 and 204 - 230.
  EXPECT_EQ(contact.describeDelta(0), "[delta0 X:30.5, Y:4]");
  EXPECT_EQ(contact.describeDelta(2), "[delta2 X:-29.5, Y:-26]");
}

}  // namespace
