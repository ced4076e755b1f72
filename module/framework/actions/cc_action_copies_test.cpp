// Copies and reverses: every class copies into an equal action that has
// not started, and every row of the reverse table.
#include <typeinfo>

#include "module/framework/test/action_fixture.h"
#include "module/framework/test/cc_call_func_access.h"

namespace scene2d {
namespace {

using Maker = std::function<CCFiniteTimeAction*()>;

// Fixture that adds a maker for one action of each class, plus a text summary of a node's
// position, rotation, scale, visibility, opacity and parent.
class ActionCopies : public ActionTest {
 protected:
  // One action of every class, as made by their create functions.
  std::vector<std::pair<const char*, Maker>> everyClass() {
    // The call makers capture the fixture's counter, so a copy and an original hit the same count.
    Counter* c = &counter;
    // Each entry builds a new action on each call, so a test can make one action to copy and
    // another to compare against.
    return {
        {"finite", [] { return ccAutoreleased(new CCFiniteTimeAction); }},
        {"instant", [] { return ccAutoreleased(new CCActionInstant); }},
        {"show", [] { return CCShow::create(); }},
        {"hide", [] { return CCHide::create(); }},
        {"remove from parent", [] { return CCRemoveFromParent::create(); }},
        {"call", [c] { return CCCallFunc::create(c, &Counter::hit); }},
        {"extra", [] { return ExtraAction::create(); }},
        {"interval", [] { return CCActionInterval::create(1); }},
        {"sequence",
         [] { return CCSequence::create(CCMoveBy::create(0.5f, CCPoint(4, 0)), CCRotateBy::create(0.5f, 90), nullptr); }},
        {"repeat", [] { return CCRepeat::create(CCMoveBy::create(0.25f, CCPoint(0, 8)), 3); }},
        {"repeat of an instant", [c] { return CCRepeat::create(CCCallFunc::create(c, &Counter::hit), 3); }},
        {"repeat forever", [] { return CCRepeatForever::create(CCRotateBy::create(0.375f, 45)); }},
        {"spawn", [] { return CCSpawn::create(CCMoveBy::create(1, CCPoint(2, 2)), CCFadeIn::create(0.5f), nullptr); }},
        {"rotate by", [] { return CCRotateBy::createXY(1, 30, -60); }},
        {"move by", [] { return CCMoveBy::create(1, CCPoint(-8, 16)); }},
        {"move to", [] { return CCMoveTo::create(1, CCPoint(20, 40)); }},
        {"scale to", [] { return CCScaleTo::create(1, 3); }},
        {"fade in", [] { return CCFadeIn::create(1); }},
        {"fade out", [] { return CCFadeOut::create(1); }},
        {"fade to", [] { return CCFadeTo::create(1, 64); }},
        {"delay", [] { return CCDelayTime::create(1); }},
        {"ease", [] { return CCActionEase::create(CCMoveBy::create(1, CCPoint(8, 8))); }},
        {"sine in", [] { return CCEaseSineIn::create(CCMoveBy::create(1, CCPoint(8, 8))); }},
        {"sine out", [] { return CCEaseSineOut::create(CCRotateBy::create(1, 90)); }},
        {"sine in out", [] { return CCEaseSineInOut::create(CCScaleTo::create(1, 2)); }},
    };
  }

  // What a node shows of the actions run on it.
  static std::string state(ColourNode* n) {
    // Opacity prints as an integer and the hidden and removed markers appear only when set, so
    // equal strings mean equal visible state.
    const auto& p = n->getPosition();
    return fmt(p.x) + "," + fmt(p.y) + " r" + fmt(n->getRotationX()) + "," + fmt(n->getRotationY()) + " s" +
           fmt(n->getScaleX()) + "," + fmt(n->getScaleY()) + (n->isVisible() ? "" : " hidden") + " o" +
           std::to_string(n->getOpacity()) + (n->getParent() ? "" : " removed");
  }
};

// Each action runs for a quarter second before it is copied, so the checks show that a copy takes
// neither the original's progress nor its target.
TEST_F(ActionCopies, EveryClassCopiesIntoAnEqualActionThatHasNotStarted) {
  CCNode* parent = runningNode();
  for (const auto& [what, maker] : everyClass()) {
    SCOPED_TRACE(what);
    CCFiniteTimeAction* original = maker();
    original->setTag(7);
    auto* left = make<ColourNode>();
    parent->addChild(left);
    left->runAction(original);
    frame(0.25f);  // the original has started and run

    auto* copy = static_cast<CCFiniteTimeAction*>(original->duplicate());
    EXPECT_EQ(typeid(*copy), typeid(*original));
    EXPECT_EQ(describe(copy), describe(original));
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_EQ(copy->getDuration(), original->getDuration());
    // The original is running, yet the copy has no target.
    EXPECT_EQ(copy->getTarget(), nullptr);
    left->stopAllActions();

    // The copy runs as a new original does.
    auto* right = make<ColourNode>();
    auto* fresh = make<ColourNode>();
    parent->addChild(right);
    parent->addChild(fresh);
    // Hits are counted from here, so calls made at runAction time by the copy and by a fresh
    // original can be compared.
    const int hits = counter.hits;
    right->runAction(copy);
    // This gives up the reference duplicate returned; the node running the copy keeps it alive.
    copy->release();
    const int copyHits = counter.hits - hits;
    fresh->runAction(maker());
    // The fresh original must add as many hits at runAction as the copy did, e.g. 0 and 0, or 1
    // each for 2 in total.
    EXPECT_EQ(counter.hits - hits, 2 * copyHits);
    // Six frames of 0.25 s give 1.25 s of elapsed time after the dropped first frame, past every
    // finite duration made here (at most 1 s).
    for (int i = 0; i < 6; ++i) {
      const int before = counter.hits;
      frame(0.25f);
      EXPECT_EQ(state(right), state(fresh)) << "frame " << i;
      // The copy and the fresh original run side by side, so each frame's hits come in pairs.
      EXPECT_EQ((counter.hits - before) % 2, 0) << "frame " << i;
    }
    right->stopAllActions();
    fresh->stopAllActions();
  }
  parent->removeAllChildren();
}

// A copied call keeps the same selector target and member, and holds its own reference to the
// target.
TEST_F(ActionCopies, ACallCopyCallsTheSameMemberOfTheSameTarget) {
  auto* call = CCCallFunc::create(&counter, &Counter::hit);
  auto* copy = static_cast<CCCallFunc*>(call->duplicate());
  EXPECT_EQ(CCCallFuncTestAccess::getSelectorTarget(*copy), &counter);
  EXPECT_EQ(copy->getSelector(), call->getSelector());
  EXPECT_EQ(counter.getReferenceCount(), 3u);  // ours and both calls'
  copy->execute();
  EXPECT_EQ(counter.hits, 1);
  copy->release();
}

// Each row reverses an action and compares descriptions. The null rows are classes with no
// reverse, and the last rows show that a missing inner reverse makes the composite's reverse null
// too.
TEST_F(ActionCopies, EachRowOfTheReverseTable) {
  const struct {
    const char* what;
    Maker make;
    const char* reversed;
  } rows[] = {
      {"instant: a copy", [] { return ccAutoreleased(new CCActionInstant); }, "Instant"},
      {"remove from parent: a copy", [] { return CCRemoveFromParent::create(); }, "RemoveFromParent"},
      {"call: a copy", [this] { return CCCallFunc::create(&counter, &Counter::hit); }, "CallFunc(target)"},
      {"show", [] { return CCShow::create(); }, "Hide"},
      {"hide", [] { return CCHide::create(); }, "Show"},
      {"extra", [] { return ExtraAction::create(); }, "Extra"},
      {"sequence",
       [] { return CCSequence::create(CCMoveBy::create(1, CCPoint(10, 5)), CCRotateBy::create(2, 30), nullptr); },
       "Sequence(RotateBy(2; -30,-30), MoveBy(1; -10,-5))"},
      {"spawn", [] { return CCSpawn::create(CCMoveBy::create(1, CCPoint(10, 5)), CCFadeIn::create(1), nullptr); },
       "Spawn(MoveBy(1; -10,-5), FadeOut(1))"},
      {"repeat", [] { return CCRepeat::create(CCRotateBy::create(1, 30), 3); },
       "Repeat(3 counted, RotateBy(1; -30,-30))"},
      {"repeat of an instant: as often as the original",
       [] { return CCRepeat::create(CCHide::create(), 3); }, "Repeat(2 counted, Show)"},
      {"repeat forever", [] { return CCRepeatForever::create(CCMoveBy::create(0.5f, CCPoint(1, 2))); },
       "RepeatForever(MoveBy(0.5; -1,-2))"},
      {"rotate by", [] { return CCRotateBy::createXY(2, 30, -10); }, "RotateBy(2; -30,10)"},
      {"move by", [] { return CCMoveBy::create(1, CCPoint(3, 4)); }, "MoveBy(1; -3,-4)"},
      {"fade in", [] { return CCFadeIn::create(2); }, "FadeOut(2)"},
      {"fade out", [] { return CCFadeOut::create(2); }, "FadeIn(2)"},
      {"delay", [] { return CCDelayTime::create(3); }, "Delay(3)"},
      {"scale to: none", [] { return CCScaleTo::create(1, 2); }, "null"},
      {"fade to: none", [] { return CCFadeTo::create(1, 2); }, "null"},
      {"finite: none", [] { return ccAutoreleased(new CCFiniteTimeAction); }, "null"},
      {"ease", [] { return CCActionEase::create(CCMoveBy::create(1, CCPoint(3, 4))); }, "Ease(MoveBy(1; -3,-4))"},
      {"sine in", [] { return CCEaseSineIn::create(CCMoveBy::create(1, CCPoint(3, 4))); },
       "EaseSineOut(MoveBy(1; -3,-4))"},
      {"sine out", [] { return CCEaseSineOut::create(CCMoveBy::create(1, CCPoint(3, 4))); },
       "EaseSineIn(MoveBy(1; -3,-4))"},
      {"sine in out", [] { return CCEaseSineInOut::create(CCMoveBy::create(1, CCPoint(3, 4))); },
       "EaseSineInOut(MoveBy(1; -3,-4))"},
      // Whatever holds an action without a reverse has none either.
      {"sequence over a scale",
       [] { return CCSequence::create(CCMoveBy::create(1, CCPoint(1, 1)), CCScaleTo::create(1, 2), nullptr); },
       "null"},
      {"spawn over a fade to",
       [] { return CCSpawn::create(CCFadeTo::create(1, 3), CCMoveBy::create(1, CCPoint(1, 1)), nullptr); }, "null"},
      {"repeat over a scale", [] { return CCRepeat::create(CCScaleTo::create(1, 2), 2); }, "null"},
      {"repeat forever over a scale", [] { return CCRepeatForever::create(CCScaleTo::create(1, 2)); }, "null"},
      {"ease over a scale", [] { return CCEaseSineIn::create(CCScaleTo::create(1, 2)); }, "null"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // reverse is called on an action that never ran, so these rows cover reverses built only from
    // the values the action was made with.
    CCFiniteTimeAction* reversed = row.make()->reverse();
    EXPECT_EQ(describe(reversed), row.reversed);
    if (reversed) {
      EXPECT_GE(reversed->getAutoreleaseCount(), 1u) << "a reverse is autoreleased";
    }
  }
}

// A MoveTo has an offset only once started: going from (1,1) to (4,5), the offset is (3,4), which
// reverses to MoveBy(-3,-4).
TEST_F(ActionCopies, AStartedMoveToReversesIntoAMoveBackByItsDistance) {
  CCNode* n = runningNode();
  n->setPosition(CCPoint(1, 1));
  auto* move = CCMoveTo::create(1, CCPoint(4, 5));
  n->runAction(move);
  EXPECT_EQ(describe(move->reverse()), "MoveBy(1; -3,-4)");
}

// The forward part is a spawn of a 1 s sequence (move 10, then rotate 45) and an eased 1 s fade
// in; with its reverse the whole run takes 2 s.
TEST_F(ActionCopies, RunningAnActionAndThenItsReverseComesBack) {
  auto* n = runningNode<ColourNode>();
  n->setPosition(CCPoint(5, 5));
  n->setOpacity(0);
  CCFiniteTimeAction* there = CCSpawn::create(
      CCSequence::create(CCMoveBy::create(0.5f, CCPoint(10, 0)), CCRotateBy::create(0.5f, 45), nullptr),
      CCEaseSineIn::create(CCFadeIn::create(1)), nullptr);
  // The reverse is built before the sequence starts, from the unstarted actions, and `there`
  // itself runs as the first half.
  n->runAction(CCSequence::create(there, there->reverse(), nullptr));
  // Ten frames of 0.25 s: the first is dropped and the other nine add 2.25 s, past the 2 s of both
  // halves.
  frames(10, 0.25f);
  EXPECT_NEAR(n->getPositionX(), 5, 1e-5f);
  EXPECT_NEAR(n->getRotation(), 0, 1e-5f);
  // A fade in from 0 followed by a fade out ends at opacity 0.
  EXPECT_EQ(n->getOpacity(), 0);
  EXPECT_FALSE(hasActions(n));
}

}  // namespace
}  // namespace scene2d
