// The moves library's records and registries: end frames, frame copies,
// intervals by frame, the name-ordered move registry, transitions made
// from text lists and the lazily found target move.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "module/game/base/unset_value.h"
#include "module/game/body/moves/move.h"
#include "module/game/body/moves/move_event_kind.h"
#include "module/game/body/moves/move_registry.h"
#include "module/game/body/moves/move_transition.h"
#include "module/game/body/moves/test/moves_test_fixture.h"
#include "module/game/body/moves/reaction_group.h"
#include "module/game/test/move_registry_access.h"
#include "module/game/test/move_transition_access.h"
#include "tools/bodysample/move_frame_file.h"

namespace {

// Builds moves from real frame files, so the tests below exercise the same loading path as game
// data.
class MoveRecordsTest : public MovesTest {
 protected:
  // A move of `count` frames whose frame i holds the one point (i, 0, 0).
  std::unique_ptr<Move> moveWithFrames(const std::string& name, int count) {
    // Frame i holds the single point (i, 0, 0), so a copied frame can be traced back to its source
    // by its x value.
    std::vector<bodysample::FramePoints> frames;
    for (int i = 0; i < count; ++i) frames.push_back({{float(i), 0.0f, 0.0f}});
    putFile(name + ".bin", bodysample::encodeMoveFrames(frames));
    auto move = std::make_unique<Move>(name);
    move->loadFrames(name + ".bin");
    return move;
  }

  static std::vector<float> frameIds(const std::vector<MoveFrame>& frames) {
    std::vector<float> ids;
    // Reads back the x of each frame's first point, which is its source frame index.
    for (const MoveFrame& frame : frames) ids.push_back(frame.at(0).x);
    return ids;
  }

  pugi::xml_document document_;
};

TEST_F(MoveRecordsTest, EffectiveEndFrameIsTheFrameCountWhenEndFrameIsPastIt) {
  const struct {
    int16_t endFrame;
    int frames;
    int32_t expected;
  } cases[] = {
      {-1, 5, 5}, {0, 5, 0}, {3, 5, 3}, {5, 5, 5}, {6, 5, 5}, {32767, 3, 3}, {-32768, 3, 3}, {4, 0, 0}, {-1, 0, 0},
  };
  // Taken together, the cases show that the effective end is EndFrame when it lies in 0..count,
  // and the frame count otherwise. For example, -1 with 5 frames gives 5, while 0 gives 0.
  for (const auto& c : cases) {
    std::unique_ptr<Move> move = moveWithFrames("m", c.frames);
    move->setEndFrame(c.endFrame);
    EXPECT_EQ(move->effectiveEndFrame(), c.expected) << "EndFrame " << c.endFrame << ", " << c.frames << " frames";
  }
}

TEST_F(MoveRecordsTest, AppendFramesCopiesFirstToLastWithZeroOrPastTheEndMeaningTheLastFrame) {
  const struct {
    int32_t first, last;
    int frames;
    std::vector<float> expected;
  } cases[] = {
      {0, 0, 4, {0, 1, 2, 3}},  // EndFrame 0 plays the whole move
      {1, 2, 4, {1, 2}},
      {0, -1, 4, {0, 1, 2, 3}},
      {2, 9, 4, {2, 3}},
      {3, 3, 4, {3}},
      {4, 0, 4, {}},
      {3, 1, 4, {}},
      {-2, 1, 4, {0, 1}},  // never before the first frame
      {0, 0, 0, {}},
  };
  // The cases show that first is raised to 0 and that a last of 0 or less, or one at or past the
  // end, means the final frame. The copy is inclusive and empty when first is past last. For
  // example, (4, 0) on 4 frames turns last into 3, so nothing is copied.
  for (const auto& c : cases) {
    std::unique_ptr<Move> move = moveWithFrames("m", c.frames);
    // This out vector is pre-filled to prove that appendFrames clears it before copying.
    std::vector<MoveFrame> out = {MoveFrame(3)};  // replaced, not added to
    move->appendFrames(c.first, c.last, out);
    EXPECT_EQ(frameIds(out), c.expected) << c.first << ".." << c.last << " of " << c.frames;
  }
}

TEST_F(MoveRecordsTest, IntervalsAtListsEveryIntervalHoldingTheFrameEndIncluded) {
  // The intervals are 0..3, 2..5 and 5..5, so frames 3 and 5 each fall in two intervals and frame
  // 6 falls in none.
  ASSERT_TRUE(document_.load_string(R"(<Run>
      <Interval Start="0" End="3"/><Interval Start="2" End="5"/><Interval Start="5" End="5"/></Run>)"));
  Move move("Run");
  for (const pugi::xml_node& element : document_.child("Run").children("Interval"))
    move.addInterval(std::make_unique<MoveInterval>(element));
  const auto& all = move.intervals();
  const struct {
    int32_t frame;
    std::vector<const MoveInterval*> expected;
  } cases[] = {
      {0, {all[0].get()}},
      {3, {all[0].get(), all[1].get()}},
      {5, {all[1].get(), all[2].get()}},
      {6, {}},
      {-1, {}},
  };
  // The same vector is reused across cases, so each exact comparison also checks that intervalsAt
  // replaces its contents.
  std::vector<const MoveInterval*> out;
  for (const auto& c : cases) {
    Move::intervalsAt(&move, c.frame, out);
    EXPECT_EQ(out, c.expected) << "frame " << c.frame;
  }
  Move::intervalsAt(nullptr, 0, out);
  EXPECT_TRUE(out.empty());
}

std::vector<std::string> registeredNames() {
  std::vector<std::string> names;
  for (const Move* move : listRegisteredMoves()) names.push_back(move->name());
  return names;
}

// In byte order, uppercase names sort before lowercase ones, and "Run" sorts before "Run_2" as its
// prefix. The lookup of "run" shows that matching is case-sensitive.
TEST_F(MoveRecordsTest, MovesAreListedInByteWiseNameOrderAndUnknownNamesAddNothing) {
  EXPECT_TRUE(listRegisteredMoves().empty());
  EXPECT_EQ(findMove("Run"), nullptr);
  for (const char* name : {"apple", "Zed", "Run", "Run_2"}) registerMove(std::make_unique<Move>(name));
  EXPECT_EQ(registeredNames(), (std::vector<std::string>{"Run", "Run_2", "Zed", "apple"}));
  EXPECT_EQ(findMove("Nothing"), nullptr);
  EXPECT_EQ(findMove("run"), nullptr);
  EXPECT_EQ(registeredNames().size(), 4u);
  EXPECT_EQ(findMove("Zed")->name(), "Zed");
}

// The returned pointer is the one that stays registered; the first move is gone.
TEST_F(MoveRecordsTest, ALaterMoveOfTheSameNameReplacesTheEarlier) {
  auto first = std::make_unique<Move>("Run");
  first->setId(1);
  registerMove(std::move(first));
  auto second = std::make_unique<Move>("Run");
  second->setId(2);
  Move* kept = registerMove(std::move(second));
  EXPECT_EQ(findMove("Run"), kept);
  EXPECT_EQ(kept->id(), 2);
  EXPECT_EQ(listRegisteredMoves().size(), 1u);
}

TEST_F(MoveRecordsTest, EventKindNames) {
  const char* expected[] = {"",       "CONTROLLER", "DETECTOR_ON", "DETECTOR_OFF", "ON_END",
                            "",       "ON_TRIGGER", "ON_FRAME",    ""};
  // Only kinds 1 to 4, 6 and 7 have names; 0, 5, 8 and -1 give an empty string.
  for (int32_t kind = 0; kind <= 8; ++kind) EXPECT_STREQ(eventKindName(kind), expected[kind]) << kind;
  EXPECT_STREQ(eventKindName(-1), "");
  EXPECT_STREQ(eventKindName(kMoveEventOnFrame), "ON_FRAME");
}

TEST_F(MoveRecordsTest, TransitionsFromTextLists) {
  const struct {
    std::vector<std::string> items;
    bool made;
    const char* target;
    int16_t firstFrame;
    bool reverse;
  } cases[] = {
      {{}, false, "", 0, false},
      {{""}, false, "", 0, false},
      {{"Run"}, true, "Run", 0, false},
      {{"Run", "12"}, true, "Run", 12, false},
      {{"Run", "12", "1"}, true, "Run", 12, true},
      {{"Run", "12", "0"}, true, "Run", 12, false},
      {{"Run", "x", "2x"}, true, "Run", 0, true},
      {{"Run", "70000"}, true, "Run", 4464, false},  // cut to 16 bits
      {{"", "3"}, true, "", 3, false},
  };
  for (const auto& c : cases) {
    std::unique_ptr<MoveTransition> transition = MoveTransition::fromList(c.items);
    ASSERT_EQ(transition != nullptr, c.made) << c.items.size() << " items";
    if (!transition) continue;
    EXPECT_EQ(transition->targetName(), c.target);
    EXPECT_EQ(transition->firstFrame(), c.firstFrame) << c.target;
    EXPECT_EQ(transition->reverse(), c.reverse) << c.target;
    EXPECT_EQ(transition->id(), -1);
    EXPECT_EQ(transition->priority(), 0);
    EXPECT_EQ(transition->conditionsH(), nullptr);
    EXPECT_TRUE(isUnsetValue(MoveTransitionTestAccess::insideH(*transition)));
  }
  // fromList does not register its transitions, unlike parse below.
  EXPECT_EQ(moveTransitionCount(), 0u) << "the maker owns them";
}

TEST_F(MoveRecordsTest, TheTargetMoveIsFoundOnceItRegistersAndThenKept) {
  ASSERT_TRUE(document_.load_string(R"(<Trick FirstFrame="2"/>)"));
  MoveTransition* transition = MoveTransition::parse(document_.child("Trick"));
  // The target is looked up by name only when asked, so a transition parsed before its move exists
  // still finds it once the move registers.
  EXPECT_EQ(transition->targetMove(), nullptr);
  EXPECT_FALSE(transition->targetHasId());
  EXPECT_FALSE(transition->targetIsType5());

  auto trick = std::make_unique<Move>("Trick");
  trick->setId(7);
  trick->setType(5);
  Move* registered = registerMove(std::move(trick));
  EXPECT_EQ(transition->targetMove(), registered);
  EXPECT_TRUE(transition->targetHasId());
  EXPECT_TRUE(transition->targetIsType5());

  // Both checks read the target move's current id and type, so changing the move changes the
  // answers.
  registered->setId(0);
  registered->setType(2);
  EXPECT_FALSE(transition->targetHasId());
  EXPECT_FALSE(transition->targetIsType5());
}

TEST_F(MoveRecordsTest, ParsedTransitionsAreNumberedInCreationOrder) {
  ASSERT_TRUE(document_.load_string(R"(<r><A/><B/><C/></r>)"));
  std::vector<MoveTransition*> made;
  for (const pugi::xml_node& element : document_.child("r").children()) made.push_back(MoveTransition::parse(element));
  ASSERT_EQ(moveTransitionCount(), 3u);
  for (size_t i = 0; i < made.size(); ++i) {
    // Each parsed transition is registered, and its id equals its index in the registry.
    EXPECT_EQ(made[i]->id(), int16_t(i));
    EXPECT_EQ(MoveTransitionRegistryTestAccess::at(i), made[i]);
  }
  // An index past the end gives null.
  EXPECT_EQ(MoveTransitionRegistryTestAccess::at(3), nullptr);
}

TEST_F(MoveRecordsTest, ReactionGroupsAreFoundByTheFirstOfTheirName) {
  auto first = std::make_unique<ReactionGroup>();
  first->name = "R1";
  ReactionGroup* kept = registerReactionGroup(std::move(first));
  auto second = std::make_unique<ReactionGroup>();
  second->name = "R1";
  registerReactionGroup(std::move(second));
  // The earlier group wins here, the opposite of moves, where the later registration replaces the
  // earlier.
  EXPECT_EQ(findReactionGroup("R1"), kept);
  EXPECT_EQ(findReactionGroup("R2"), nullptr);
}

}  // namespace
