// The actions frame by frame, with frame times that add up exactly (and
// one run at 1/60 s): the progress-0 first frame, the end on the frame the
// time reaches the duration, sequences, spawns, repeats, moves shared with
// others, fades, instant actions and eases.
#include <cfloat>
#include <cmath>

#include "module/framework/test/action_fixture.h"
#include "module/framework/test/cc_repeat_access.h"
#include "module/framework/test/geometry_printers.h"

namespace scene2d {
namespace {

// MoveBy of (100,0) over 1 s in frames of 1/16 s: the first frame leaves the node in place and
// every later frame moves it 6.25.
TEST_F(ActionTest, AMoveShowsProgressZeroFirstAndArrivesOnTheFrameTheTimeIsUp) {
  CCNode* n = runningNode();
  n->setPosition(CCPoint(10, 20));
  n->runAction(CCMoveBy::create(1, CCPoint(100, 0)));
  frame(0.0625f);
  EXPECT_EQ(n->getPosition(), CCPoint(10, 20)) << "the first frame's time is dropped";
  frames(8, 0.0625f);
  // Eight frames give 8 × 0.0625 = 0.5 s, so x = 10 + 50 = 60.
  EXPECT_FLOAT_EQ(n->getPositionX(), 60);
  n->setPosition(CCPoint(n->getPositionX(), n->getPositionY() + 50));  // someone else moves it
  // The move adds its change to wherever the node is, so the outside shift of 50 in y survives and
  // the end is (110,70).
  frames(7, 0.0625f);
  EXPECT_TRUE(hasActions(n));
  frame(0.0625f);  // 1 s summed
  EXPECT_EQ(n->getPosition(), CCPoint(110, 70));
  EXPECT_FALSE(hasActions(n));
}

// 1/60 does not sum to exactly 1 in floats, so the loop counts how many frames the float sum needs
// rather than assuming 61.
TEST_F(ActionTest, At60FramesASecondTheMoveEndsWhenTheFloatSumReachesASecond) {
  const float dt = 1.0f / 60;
  int framesNeeded = 1;  // the first frame only starts
  // This repeats the float addition of the interval's elapsed time, so both reach 1.0 on the same
  // frame.
  for (float sum = 0; sum < 1.0f; sum += dt) ++framesNeeded;
  CCNode* n = runningNode();
  n->runAction(CCMoveBy::create(1, CCPoint(100, 0)));
  frames(framesNeeded - 1, dt);
  EXPECT_TRUE(hasActions(n));
  EXPECT_LT(n->getPositionX(), 100);
  frame(dt);
  EXPECT_FALSE(hasActions(n));
  // The last update is clamped to progress 1, so the move lands exactly on 100.
  EXPECT_EQ(n->getPositionX(), 100);
}

// Step one shows progress 0 with nothing elapsed; step two adds 0.0625, which reaches the
// FLT_EPSILON duration.
TEST_F(ActionTest, AZeroDurationIntervalEndsOnItsSecondStep) {
  auto* action = CCActionInterval::create(0);
  EXPECT_EQ(action->getDuration(), FLT_EPSILON);
  CCNode* n = runningNode();
  n->runAction(action);
  frame(0.0625f);
  EXPECT_TRUE(hasActions(n));
  frame(0.0625f);
  EXPECT_FALSE(hasActions(n));
}

// MoveTo works out its offset when started: from (-4,8) to (4,0) the offset is (8,-8).
TEST_F(ActionTest, AMoveToGoesFromWhereverTheNodeIsWhenItStarts) {
  CCNode* n = runningNode();
  n->setPosition(CCPoint(-4, 8));
  auto* move = CCMoveTo::create(0.5f, CCPoint(4, 0));
  n->runAction(move);
  EXPECT_EQ(move->getOffset(), CCPoint(8, -8));
  // Progress 0 and then 0.5, so the node is half the offset from its start: (0,4).
  frames(2, 0.25f);
  EXPECT_EQ(n->getPosition(), CCPoint(0, 4));
  frame(0.25f);
  EXPECT_EQ(n->getPosition(), CCPoint(4, 0));
}

// Three 0.25 s frames reach progress 0.5: rotation x is 10+45=55, y is 10-15=-5, scale x is half
// way from 2 to 4, and scale y half way from 1 to 4.
TEST_F(ActionTest, RotateAndScaleGoFromTheNodesValuesAtTheStart) {
  CCNode* n = runningNode();
  n->setRotation(10);
  n->setScaleX(2);
  n->runAction(CCRotateBy::createXY(1, 90, -30));
  n->runAction(CCScaleTo::create(1, 4));
  frames(3, 0.25f);
  EXPECT_FLOAT_EQ(n->getRotationX(), 55);
  EXPECT_FLOAT_EQ(n->getRotationY(), -5);
  EXPECT_FLOAT_EQ(n->getScaleX(), 3);
  EXPECT_FLOAT_EQ(n->getScaleY(), 2.5f);
}

// FadeIn and FadeOut cover the whole 0..255 range whatever the start, so half is 127 even from 40,
// while FadeTo starts from the node's opacity. 127.5 shows as 127.
TEST_F(ActionTest, FadesSetTheOpacityOfNodesWithAColourPartAndLeaveOthersAlone) {
  const struct {
    const char* what;
    std::function<CCFiniteTimeAction*()> make;
    uint8_t start;
    uint8_t half;  // at progress 0.5
    uint8_t end;
  } cases[] = {
      {"fade in", [] { return CCFadeIn::create(1); }, 40, 127, 255},
      {"fade out", [] { return CCFadeOut::create(1); }, 40, 127, 0},
      {"fade to 0 from 255", [] { return CCFadeTo::create(1, 0); }, 255, 127, 0},
      {"fade to 200 from 100", [] { return CCFadeTo::create(1, 200); }, 100, 150, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* n = runningNode<ColourNode>();
    n->setOpacity(c.start);
    n->runAction(c.make());
    // The first frame is dropped and the next two reach progress 0.5.
    frames(3, 0.25f);
    EXPECT_EQ(n->getOpacity(), c.half);
    frames(2, 0.25f);
    EXPECT_EQ(n->getOpacity(), c.end);

    // A node with no colour part still finishes the fade in the same five frames, with nothing to
    // set.
    CCNode* plain = runningNode();
    plain->runAction(c.make());
    frames(5, 0.25f);
    EXPECT_FALSE(hasActions(plain));
  }
}

// ---- sequences ----

TEST_F(ActionTest, ASequenceRunsAnInstantActionOnItsFirstStepThenTheMove) {
  CCNode* n = runningNode();
  auto* sequence =
      CCSequence::create(CCCallFunc::create(&counter, &Counter::hit), CCMoveBy::create(1, CCPoint(8, 0)), nullptr);
  // The instant call adds no time, so the sequence lasts as long as its 1 s move.
  EXPECT_EQ(sequence->getDuration(), 1.0f);
  n->runAction(sequence);
  // The first step runs the call and starts the move at progress 0; each later 0.5 s frame moves
  // it 4.
  frame(0.5f);
  EXPECT_EQ(counter.hits, 1);
  EXPECT_EQ(n->getPositionX(), 0);
  frame(0.5f);
  EXPECT_EQ(n->getPositionX(), 4);
  frame(0.5f);
  EXPECT_EQ(n->getPositionX(), 8);
  EXPECT_EQ(counter.hits, 1);
  EXPECT_FALSE(hasActions(n));
}

// A single action is paired with Extra, which adds nothing to its 0.5 s.
TEST_F(ActionTest, ASequenceOfOneActionRunsItOverItsDuration) {
  CCNode* n = runningNode();
  auto* sequence = CCSequence::create(CCMoveBy::create(0.5f, CCPoint(0, 10)), nullptr);
  EXPECT_EQ(sequence->getDuration(), 0.5f);
  EXPECT_EQ(describe(sequence), "Sequence(MoveBy(0.5; 0,10), Extra)");
  n->runAction(sequence);
  frames(3, 0.25f);
  EXPECT_EQ(n->getPositionY(), 10);
  EXPECT_FALSE(hasActions(n));
  // A null first action gives no sequence.
  EXPECT_EQ(CCSequence::create(nullptr, nullptr), nullptr);
}

TEST_F(ActionTest, LongerSequencesNestToTheLeftAndFinishEachActionEvenWhenAFrameSkipsIt) {
  auto* sequence = CCSequence::create(CCMoveBy::create(1, CCPoint(10, 0)), CCCallFunc::create(&counter, &Counter::hit),
                                      CCMoveBy::create(1, CCPoint(0, 10)), nullptr);
  EXPECT_EQ(describe(sequence), "Sequence(Sequence(MoveBy(1; 10,0), CallFunc(target)), MoveBy(1; 0,10))");
  CCNode* n = runningNode();
  n->runAction(sequence);
  frame(0.25f);
  frame(1.5f);  // past the first move and the call in one frame
  // The 1.5 s frame finishes the first move at (10,0) and runs the call. It then carries 0.5 s
  // into the second move, half of its 10.
  EXPECT_EQ(n->getPosition(), CCPoint(10, 5));
  EXPECT_EQ(counter.hits, 1);
  frame(0.5f);
  EXPECT_EQ(n->getPosition(), CCPoint(10, 10));
  EXPECT_EQ(counter.hits, 1);
}

// ---- spawns ----

TEST_F(ActionTest, ASpawnLastsAsLongAsItsLongerActionAndTheShorterHoldsItsEnd) {
  // The 1 s move is padded with a 2 s delay, so both sides of the spawn last 3 s.
  CCNode* n = runningNode();
  auto* spawn = CCSpawn::create(CCMoveBy::create(1, CCPoint(10, 0)), CCRotateBy::create(3, 90), nullptr);
  EXPECT_EQ(spawn->getDuration(), 3.0f);
  EXPECT_EQ(describe(spawn), "Spawn(Sequence(MoveBy(1; 10,0), Delay(2)), RotateBy(3; 90,90))");
  n->runAction(spawn);
  // Three 0.5 s frames give 1 s elapsed: the move is done at 10, and the rotation is a third of
  // 90.
  frames(3, 0.5f);
  EXPECT_FLOAT_EQ(n->getPositionX(), 10);
  EXPECT_FLOAT_EQ(n->getRotation(), 30);
  // Four more frames reach 3 s, and the finished move holds its end.
  frames(4, 0.5f);
  EXPECT_FLOAT_EQ(n->getPositionX(), 10);
  EXPECT_FLOAT_EQ(n->getRotation(), 90);
  EXPECT_FALSE(hasActions(n));
  // A lone action is paired with Extra, padded by a delay to the lone action's length.
  EXPECT_EQ(describe(CCSpawn::create(CCFadeIn::create(1), nullptr)), "Spawn(FadeIn(1), Sequence(Extra, Delay(1)))");
  EXPECT_EQ(CCSpawn::create(nullptr, nullptr), nullptr);
}

// ---- repeats ----

TEST_F(ActionTest, ARepeatForeverCarriesTheOvershootIntoTheNextPassAndNeverEnds) {
  // After the dropped first frame, each 0.1875 s adds 33.75 degrees (180 a second), since time
  // past the end of a pass carries into the next pass.
  CCNode* n = runningNode();
  n->runAction(CCRepeatForever::create(CCRotateBy::create(0.5f, 90)));
  frame(0.1875f);
  float time = 0;
  for (int i = 0; i < 40; ++i) {
    frame(0.1875f);
    time += 0.1875f;
    EXPECT_NEAR(n->getRotation(), 180 * time, 2e-3f) << "after " << time << " s";
  }
  EXPECT_TRUE(hasActions(n));
}

// A 1 s logging action repeated 3 times lasts 3 s; six 0.5 s frames give 2.5 s, and the seventh
// reaches 3.
TEST_F(ActionTest, ARepeatLastsItsTimesAndEndsWithTheInnerActionComplete) {
  Log calls;
  auto* inner = new LoggingInterval(&calls, 1);
  CCRepeat* repeat = CCRepeat::create(inner, 3);
  inner->release();
  EXPECT_EQ(repeat->getDuration(), 3.0f);
  CCNode* n = runningNode();
  n->runAction(repeat);
  frames(6, 0.5f);
  EXPECT_TRUE(hasActions(n));
  calls.clear();
  frame(0.5f);
  EXPECT_FALSE(hasActions(n));
  // On the ending frame the inner action gets progress 1 before it is stopped, so its end state is
  // reached.
  EXPECT_EQ(calls, (Log{"update 1", "stop", "stop"}));
}

// Each 0.5 s frame adds 45 degrees; at 1 s and 2 s a pass ends exactly, and the angle must read 90
// and 180 there, not a new pass's start.
TEST_F(ActionTest, ARepeatedActionReadsTheRightProgressOnTheFrameARepetitionEnds) {
  CCNode* n = runningNode();
  n->runAction(CCRepeat::create(CCRotateBy::create(1, 90), 3));
  const float expected[] = {0, 45, 90, 135, 180, 225, 270};  // every half second
  for (float angle : expected) {
    frame(0.5f);
    EXPECT_FLOAT_EQ(n->getRotation(), angle);
  }
}

TEST_F(ActionTest, ARepeatOfAnInstantActionCountsOneFewerPass) {
  CCNode* n = runningNode();
  CCRepeat* repeat = CCRepeat::create(CCCallFunc::create(&counter, &Counter::hit), 3);
  // A count of 3 over an instant action is kept as 2, so the call runs twice.
  EXPECT_EQ(CCRepeatTestAccess::getTimes(*repeat), 2u);
  n->runAction(repeat);
  frames(3, 0.25f);
  EXPECT_EQ(counter.hits, 2);
  EXPECT_FALSE(hasActions(n));

  // Asked for no repetition at all, it ends at once instead of counting
  // down from the largest number.
  n->runAction(CCRepeat::create(CCCallFunc::create(&counter, &Counter::hit), 0));
  frames(2, 0.25f);
  EXPECT_FALSE(hasActions(n));
}

// ---- instant actions ----

TEST_F(ActionTest, ShowHideAndCallActOnTheirOnlyStep) {
  // Instant actions act on the first frame, not when they are run.
  CCNode* n = runningNode();
  n->runAction(CCHide::create());
  n->runAction(CCCallFunc::create(&counter, &Counter::hit));
  EXPECT_TRUE(n->isVisible());
  EXPECT_EQ(counter.hits, 0);
  frame(0.25f);
  EXPECT_FALSE(n->isVisible());
  EXPECT_EQ(counter.hits, 1);
  EXPECT_FALSE(hasActions(n));
  n->runAction(CCShow::create());
  frame(0.25f);
  EXPECT_TRUE(n->isVisible());
}

TEST_F(ActionTest, RemoveFromParentActsWhenAddedOrWhenTheSequenceReachesIt) {
  RecordingNode* parent = node("P");
  parent->onEnterScene();
  RecordingNode* child = node("C");
  parent->addChild(child);
  // RemoveFromParent acts during runAction, so the child is gone before any frame.
  child->runAction(CCRemoveFromParent::create());
  EXPECT_EQ(child->getParent(), nullptr);
  EXPECT_FALSE(hasActions(child));

  RecordingNode* later = node("L");
  parent->addChild(later);
  later->runAction(CCSequence::create(CCMoveBy::create(0.5f, CCPoint(1, 0)), CCRemoveFromParent::create(), nullptr));
  // Two frames reach 0.25 s of the 0.5 s move; the third finishes the move and runs the removal in
  // the same step.
  frames(2, 0.25f);
  EXPECT_EQ(later->getParent(), parent);
  log.clear();
  frame(0.25f);
  EXPECT_EQ(later->getParent(), nullptr);
  // Removal goes through the child's exit and cleanup while the parent keeps running.
  EXPECT_EQ(log, (Log{"L.exitStart", "L.exit (parent running)", "L.cleanup"}));
  EXPECT_FALSE(hasActions(later));
  parent->cleanup();
  parent->onExitScene();
}

// ---- eases ----

TEST_F(ActionTest, EasesBendTheProgressAndReachTheirInnerActionOnlyByUpdate) {
  // Each ease wraps a 1 s logging action; 0.292893 is 1 - cos(π/4) and 0.707107 is sin(π/4).
  const struct {
    const char* what;
    CCActionEase* (*make)(CCActionInterval*);
    const char* half;  // the inner progress at 0.5
  } cases[] = {
      {"plain", [](CCActionInterval* a) { return CCActionEase::create(a); }, "0.5"},
      {"sine in", [](CCActionInterval* a) -> CCActionEase* { return CCEaseSineIn::create(a); }, "0.292893"},
      {"sine out", [](CCActionInterval* a) -> CCActionEase* { return CCEaseSineOut::create(a); }, "0.707107"},
      {"sine in out", [](CCActionInterval* a) -> CCActionEase* { return CCEaseSineInOut::create(a); }, "0.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Log calls;
    auto* inner = new LoggingInterval(&calls, 1);
    CCActionEase* ease = c.make(inner);
    inner->release();
    EXPECT_EQ(ease->getDuration(), 1.0f);
    runningNode()->runAction(ease);
    frames(3, 0.5f);
    // The inner action is started, updated at 0, at the eased half and at 1, then stopped; it is
    // never stepped.
    EXPECT_EQ(calls, (Log{"start", "update 0", std::string("update ") + c.half, "update 1", "stop"}));
  }
  // A null inner action gives no ease.
  EXPECT_EQ(CCEaseSineIn::create(nullptr), nullptr);
}

}  // namespace
}  // namespace scene2d
