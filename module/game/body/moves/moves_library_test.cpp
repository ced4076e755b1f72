// Loading the moves file: one fixture holds every rule of the grammar
// (event and reaction groups, condition sets, lists, trick moves), and
// the registries and log lines it gives are checked exactly.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "module/engine/test/fake_host_sound.h"
#include "module/framework/test/geometry_printers.h"
#include "module/game/base/build_config.h"
#include "module/game/base/unset_value.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/body/moves/move.h"
#include "module/game/body/moves/move_registry.h"
#include "module/game/body/moves/move_transition.h"
#include "module/game/body/moves/test/moves_test_fixture.h"
#include "module/game/body/moves/reaction_group.h"
#include "module/game/services/sound/test/wav_test_files.h"
#include "module/game/test/move_access.h"
#include "module/game/test/move_interval_access.h"
#include "module/game/test/move_registry_access.h"
#include "module/game/test/move_transition_access.h"
#include "module/game/test/sound_manager_access.h"
#include "module/game/test/xml_document_cache_access.h"
#include "tools/bodysample/move_frame_file.h"

namespace {

using Names = std::vector<std::string>;

// The stream is not checked: a missing fixture gives an empty string, which the loader treats like
// a missing moves file.
std::string fixtureText() {
  std::ifstream in(QVO_MOVES_TEST_DATA "/moves_fixture.xml", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The catalogue's shop file: the trick "Spin", and "Flip" only as
// clothing, which makes it no trick.
constexpr char kShopFile[] = R"(<Shop>
  <Category Name="TRICK"><Item Name="Spin" Price="10"/></Category>
  <Category Name="CLOTHING"><Item Name="Flip" Price="5"/></Category>
</Shop>)";

// Collects each transition's target name in order, so events compare as plain lists of names.
Names targets(const std::vector<MoveTransition*>& transitions) {
  Names names;
  for (const MoveTransition* transition : transitions) names.push_back(transition->targetName());
  return names;
}

// One name list per event, in the event's order; any event type with a transitions() accessor
// fits.
template <typename Event>
std::vector<Names> eventTargets(const std::vector<Event>& events) {
  std::vector<Names> lists;
  for (const Event& event : events) lists.push_back(targets(event.transitions()));
  return lists;
}

class MovesLibraryTest : public MovesTest {
 protected:
  // The fixture with its frame file (three frames of two points); the
  // catalogue lists the trick "Spin" only.
  void loadFixture() {
    putFile("Moves_new.xml", fixtureText());
    // Three frames of two points each, so Run gets a frame count of 3.
    putFile("run.bin",
            bodysample::encodeMoveFrames({{{0, 0, 0}, {1, 1, 0}}, {{2, 2, 0}, {3, 3, 0}}, {{4, 4, 0}, {5, 5, 0}}}));
    putFile(getShopFile(), std::string(kShopFile));
    // The moves file, the frame file and the shop file must all be in place before load runs.
    library_ = MovesLibrary::load();
  }
  // The library is freed before MovesTest's own teardown.
  void TearDown() override {
    MovesLibrary::free(library_);
    MovesTest::TearDown();
  }

  static const MoveInterval& intervalOf(const char* move, size_t index) {
    const Move* found = findMove(move);
    EXPECT_NE(found, nullptr) << move;
    // at(index) throws std::out_of_range when the move has fewer than index + 1 intervals.
    return *found->intervals().at(index);
  }

  MovesLibrary* library_ = nullptr;
};

TEST_F(MovesLibraryTest, TheFixtureGivesTheseMovesTransitionsAndLogLines) {
  loadFixture();
  // The catalogue is asked for every move, and traces each comparison.
  EXPECT_EQ(logLines(), (Names{"Moves_new.xml", "-> Spin NotATrick", "AN = Run", "-> Spin Flip", "-> Spin Spin",
                               "AN = Trick8", "-> Spin ", "AN = Jump"}));
  Names moves;
  for (const Move* move : listRegisteredMoves()) moves.push_back(move->name());
  EXPECT_EQ(moves, (Names{"Jump", "Run", "Trick8"})) << "the trick the catalogue does not list is left out";

  // Creation order: the reaction groups, then each move's intervals, each
  // interval's own events before its event groups'.
  Names created;
  // Transition ids are dense: the n-th transition created carries id n, as an int16_t.
  for (size_t id = 0; id < moveTransitionCount(); ++id) {
    created.push_back(MoveTransitionRegistryTestAccess::at(id)->targetName());
    EXPECT_EQ(MoveTransitionRegistryTestAccess::at(id)->id(), int16_t(id));
  }
  // FromA and KeysA come twice because Run's first and third intervals each name group A and each
  // get their own new transitions. The reaction group's R1a and R1b are created once and shared.
  EXPECT_EQ(created, (Names{"R1a", "R1b", "Unnamed", "Own", "Inline", "Inline2", "Inline3", "FromA", "KeysA", "FromB",
                            "FromA", "KeysA", "Land", "Death", "Enter", "Climb", "Plain"}));
  // Only the names of the Type 0 and 1 sound go on the list; whoosh, of Type 2, does not.
  EXPECT_EQ(SoundManager::getPreloadList(), (Names{"thud.wav", "bump.wav"}));
  // The moves file's document is not kept in the cache after the load.
  EXPECT_EQ(XmlDocumentCacheTestAccess::documentCount(*XmlDocumentCache::instance()), 0u);
}

TEST_F(MovesLibraryTest, ThePreloadedReactionSoundsLoadIntoTheSoundManager) {
  putFile("thud.wav", wavFile(wavFormat() + wavChunk("data", wavSamples({1, 2, 3}))));
  putFile("bump.wav", wavFile(wavFormat() + wavChunk("data", wavSamples({4}))));
  // Three sound files of 3, 1 and 1 samples; whoosh.wav is never preloaded.
  putFile("whoosh.wav", wavFile(wavFormat() + wavChunk("data", wavSamples({5}))));
  loadFixture();
  // The load only fills the process-wide preload list; no sound is played or loaded.
  EXPECT_TRUE(qkfake::mixer().calls.empty()) << "loading the moves starts no sound manager";

  SoundManager* sound = SoundManager::instance();
  // Only preloadSounds, given the list the load filled, puts files in the cache.
  sound->preloadSounds(SoundManager::getPreloadList());
  Names cached;
  for (const auto& [name, sample] : SoundManagerTestAccess::sampleCache(*sound)) {
    cached.push_back(name);
    EXPECT_NE(sample.samples, nullptr) << name;
  }
  // The cache lists bump before thud, in name order, though the preload list has thud first.
  EXPECT_EQ(cached, (Names{"bump.wav", "thud.wav"})) << "the sound of Type 2 loads when first played";
  // 3 samples of 2 bytes each give 6 bytes.
  EXPECT_EQ(SoundManagerTestAccess::sampleCache(*sound).at("thud.wav").sizeBytes, 6);
}

TEST_F(MovesLibraryTest, AnIntervalTakesItsOwnEventsThenThoseOfEachGroupItNames) {
  loadFixture();
  const MoveInterval& grouped = intervalOf("Run", 0);
  EXPECT_EQ(eventTargets(grouped.endEvents()), (std::vector<Names>{{"Own"}, {"FromA"}, {"FromB"}}))
      << "group A, then the later of the two groups B";
  // Each keys event keeps its own transition first, then those of the reaction group it names: R1
  // adds R1a and R1b, and the nameless group adds Unnamed.
  EXPECT_EQ(eventTargets(grouped.keysEvents()),
            (std::vector<Names>{{"Inline", "R1a", "R1b"}, {"Inline2", "Unnamed"}, {"Inline3"}, {"KeysA"}}))
      << "a Keys Groups present but empty names the group without a name";

  const MoveInterval& emptyGroups = intervalOf("Run", 1);
  // One end event with no transitions at all, and no keys events.
  EXPECT_EQ(eventTargets(emptyGroups.endEvents()), (std::vector<Names>{{}}))
      << "an empty Interval Groups names nothing";
  EXPECT_TRUE(emptyGroups.keysEvents().empty());

  const MoveInterval& missingGroup = intervalOf("Run", 2);
  // Only group A's events come in here, each as a new transition.
  EXPECT_EQ(eventTargets(missingGroup.endEvents()), (std::vector<Names>{{"FromA"}}));
  EXPECT_EQ(eventTargets(missingGroup.keysEvents()), (std::vector<Names>{{"KeysA"}}));
  EXPECT_EQ(findMove("Run")->intervals().size(), 3u);
}

TEST_F(MovesLibraryTest, ReactionGroupTransitionsAreTheSameObjectsInEveryEvent) {
  loadFixture();
  const ReactionGroup* r1 = findReactionGroup("R1");
  ASSERT_NE(r1, nullptr);
  ASSERT_EQ(targets(r1->transitions), (Names{"R1a", "R1b"}));
  // The group's second transition keeps its own Priority of 4.
  EXPECT_EQ(r1->transitions[1]->priority(), 4);
  const std::vector<MoveTransition*>& keys = intervalOf("Run", 0).keysEvents()[0].transitions();
  const std::vector<MoveTransition*>& detector = intervalOf("Jump", 0).detectorHEvents()[0].transitions();
  ASSERT_EQ(keys.size(), 3u);
  ASSERT_EQ(detector.size(), 3u) << "a reaction group name nobody defined adds nothing";
  // Pointer equality: the keys event and the detector event hold the same objects as R1 itself, at
  // positions 1 and 2 after each event's own transition.
  EXPECT_EQ(keys[1], r1->transitions[0]);
  EXPECT_EQ(keys[2], r1->transitions[1]);
  EXPECT_EQ(detector[1], r1->transitions[0]);
  EXPECT_EQ(detector[2], r1->transitions[1]);
  // A group defined without a name is registered under the empty string.
  ASSERT_NE(findReactionGroup(""), nullptr);
  EXPECT_EQ(targets(findReactionGroup("")->transitions), (Names{"Unnamed"}));
  EXPECT_EQ(findReactionGroup("R2"), nullptr);
}

TEST_F(MovesLibraryTest, EventsOfEveryKindWithTheirOwnFields) {
  loadFixture();
  const MoveInterval& jump = intervalOf("Jump", 0);
  ASSERT_EQ(jump.detectorHEvents().size(), 1u);
  EXPECT_EQ(jump.detectorHEvents()[0].type(), 1);
  ASSERT_EQ(jump.detectorVEvents().size(), 1u);
  EXPECT_EQ(jump.detectorVEvents()[0].type(), 2);
  EXPECT_TRUE(jump.detectorVEvents()[0].transitions().empty());
  EXPECT_TRUE(jump.detectorVEvents()[0].sounds().empty()) << "no Sound child: no sound list";

  ASSERT_EQ(jump.collisionEvents().size(), 2u);
  EXPECT_EQ(jump.collisionEvents()[0].edges(), (Names{"Torso", ""}));
  EXPECT_EQ(jump.collisionEvents()[0].types(), (std::vector<int32_t>{1, 3, 0}));
  EXPECT_EQ(targets(jump.collisionEvents()[0].transitions()), Names{"Death"});
  EXPECT_TRUE(jump.collisionEvents()[1].edges().empty());
  EXPECT_TRUE(jump.collisionEvents()[1].types().empty());

  ASSERT_EQ(jump.frameEvents().size(), 2u);
  // Frame -1 is held in 16 unsigned bits: -1 + 65536 = 65535.
  EXPECT_EQ(jump.frameEvents()[0].frame(), 65535) << "Frame -1";
  EXPECT_EQ(jump.frameEvents()[1].frame(), 4);
  const FrameEvent& sounding = jump.frameEvents()[0];
  EXPECT_TRUE(sounding.transitions().empty()) << "Sound children without Reactions";
  ASSERT_EQ(sounding.sounds().size(), 2u);
  EXPECT_EQ(sounding.sounds()[0].names(), (Names{"thud", "bump"}));
  EXPECT_EQ(sounding.sounds()[1].names(), Names{"whoosh"});
  EXPECT_EQ(sounding.sounds()[1].type(), 2);

  ASSERT_EQ(jump.triggerEvents().size(), 1u);
  EXPECT_EQ(targets(jump.triggerEvents()[0].transitions()), Names{"Enter"}) << "OnTrigger reads no Groups";
  EXPECT_EQ(eventTargets(jump.endEvents()), (std::vector<Names>{{"Climb", "Plain"}}));

  const KeysEvent& keys = intervalOf("Run", 0).keysEvents()[0];
  EXPECT_TRUE(keys.pressType());
  EXPECT_EQ(keys.keys().x, 1.0);
  EXPECT_EQ(keys.keys().y, 3.0);
  EXPECT_EQ(keys.addKeys().x, 4.0);
  EXPECT_EQ(keys.addKeys().y, 0.0);
  EXPECT_FALSE(intervalOf("Run", 0).keysEvents()[1].pressType());
}

TEST_F(MovesLibraryTest, TransitionAttributesListsAndConditionSets) {
  loadFixture();
  const std::vector<MoveTransition*>& onEnd = intervalOf("Jump", 0).endEvents()[0].transitions();
  const MoveTransition& climb = *onEnd[0];
  EXPECT_EQ(climb.firstFrame(), 2);
  EXPECT_EQ(climb.priority(), 3);
  // An empty part after '|' reads as 0, so "3|" gives {3, 0}.
  EXPECT_EQ(climb.keys(), (std::vector<int16_t>{3, 0})) << "\"3|\"";
  EXPECT_EQ(MoveTransitionTestAccess::sides(climb), (std::vector<int16_t>{1, 3}));
  EXPECT_EQ(climb.slopeH(), (std::vector<int16_t>{1, 2}));
  // Slopes are 16-bit: 70000 - 65536 = 4464.
  EXPECT_EQ(climb.slopeV(), (std::vector<int16_t>{4464})) << "70000 cut to 16 bits";
  EXPECT_EQ(MoveTransitionTestAccess::insideH(climb), 1.0f);
  EXPECT_EQ(MoveTransitionTestAccess::insideV(climb), 0.0f);
  EXPECT_EQ(climb.nodesWI(), (Names{"NToe_1", "NToe_2"}));
  EXPECT_EQ(climb.triggerName(), "T");
  EXPECT_EQ(climb.className(), "Box");
  EXPECT_TRUE(climb.cornerCling() && climb.safeH() && climb.safeV() && climb.mirror() && climb.reverse() &&
              climb.onEndTrigger());
  ASSERT_NE(climb.conditionsH(), nullptr);
  EXPECT_EQ(climb.conditionsH()->name(), "H");
  ASSERT_EQ(climb.conditionsH()->conditions().size(), 2u);
  EXPECT_EQ(climb.conditionsH()->conditions()[0].metric(), "Width");
  EXPECT_EQ(climb.conditionsH()->conditions()[0].getCorner(), 2);
  EXPECT_EQ(climb.conditionsH()->conditions()[1].metric(), "DeltaX");
  // A range with no lower bound keeps kUnsetValue there, not 0.
  EXPECT_EQ(climb.conditionsH()->conditions()[1].range().x, kUnsetValue);
  EXPECT_EQ(climb.conditionsH()->conditions()[1].range().y, 5.0);
  ASSERT_EQ(climb.conditionsV()->conditions().size(), 1u);
  EXPECT_EQ(climb.conditionsV()->conditions()[0].subType(), 4);
  EXPECT_TRUE(climb.conditionsC()->conditions().empty()) << "the Type X condition belongs to no set";

  const MoveTransition& plain = *onEnd[1];
  EXPECT_EQ(plain.priority(), 0);
  EXPECT_EQ(plain.firstFrame(), 0);
  // Absent Inside values stay unset, whereas an absent priority and first frame are 0.
  EXPECT_TRUE(isUnsetValue(MoveTransitionTestAccess::insideH(plain)));
  EXPECT_TRUE(isUnsetValue(MoveTransitionTestAccess::insideV(plain)));
  EXPECT_TRUE(plain.keys().empty() && MoveTransitionTestAccess::sides(plain).empty() && plain.slopeH().empty() &&
              plain.nodesWI().empty());
  EXPECT_TRUE(plain.triggerName().empty() && plain.className().empty());
  EXPECT_FALSE(plain.cornerCling() || plain.safeH() || plain.safeV() || plain.mirror() || plain.reverse() ||
               plain.onEndTrigger());
  // All three condition sets exist even when empty, so their conditions can be read without a null
  // check.
  ASSERT_NE(plain.conditionsC(), nullptr);
  EXPECT_TRUE(plain.conditionsH()->conditions().empty() && plain.conditionsV()->conditions().empty());
}

TEST_F(MovesLibraryTest, MoveAttributesAndTheirAbsentValues) {
  loadFixture();
  const Move& run = *findMove("Run");
  EXPECT_EQ(run.fileName(), "run.bin");
  EXPECT_EQ(run.itemName(), "NotATrick");
  EXPECT_EQ(run.id(), 0);
  EXPECT_EQ(run.firstFrame(), 1);
  EXPECT_EQ(MoveTestAccess::endFrame(run), -1);
  // An end of -1 means the end of the frames: effectiveEndFrame gives frameCount, here 3.
  EXPECT_EQ(run.effectiveEndFrame(), 3);
  EXPECT_EQ(run.frameCount(), 3);
  // Loop is read as an integer, so 2 counts as true.
  EXPECT_TRUE(run.loop()) << "Loop 2 read as an integer";
  EXPECT_EQ(run.velocity().x, 1.5f);
  EXPECT_EQ(run.velocity().y, -2.5f);
  EXPECT_EQ(run.gravity().x, 0.0f);
  EXPECT_EQ(run.gravity().y, 0.6f);
  EXPECT_EQ(run.midFrames(), 3);
  EXPECT_EQ(run.pivotNode(), "NPivot");
  EXPECT_EQ(run.subType(), 1);
  EXPECT_EQ(run.type(), 2);
  EXPECT_EQ(run.priority(), -1);
  EXPECT_TRUE(run.binding() && run.reverse() && run.mirror());
  EXPECT_EQ(run.deltaDetectorH(), 6.0f);
  EXPECT_EQ(run.deltaDetectorV(), 40.0f);
  EXPECT_EQ(run.autoPositionDetectorH(), 0.0f);
  EXPECT_EQ(run.autoPositionDetectorV(), 30.0f);
  EXPECT_EQ(run.landingPositionDetectorH(), 2.0f);
  EXPECT_EQ(run.landingPositionDetectorV(), 3.0f);
  EXPECT_EQ(run.platformAnticipationFrames(), 2) << "2.9 truncated";

  const Move& jump = *findMove("Jump");
  EXPECT_EQ(jump.frameCount(), 0) << "no FileName";
  EXPECT_FALSE(jump.loop() || jump.binding() || jump.reverse() || jump.mirror());
  // Absent detector positions are -1, while an absent anticipation count is 0.
  EXPECT_EQ(jump.autoPositionDetectorH(), -1.0f);
  EXPECT_EQ(jump.autoPositionDetectorV(), -1.0f);
  EXPECT_EQ(jump.landingPositionDetectorH(), -1.0f);
  EXPECT_EQ(jump.landingPositionDetectorV(), -1.0f);
  EXPECT_EQ(jump.platformAnticipationFrames(), 0);
  EXPECT_EQ(findMove("Trick8")->id(), 8);
  EXPECT_EQ(findMove("Trick8")->itemName(), "Spin");
}

TEST_F(MovesLibraryTest, IntervalAttributesAndBothBoundsOnlyWithLTAndRB) {
  loadFixture();
  const MoveInterval& first = intervalOf("Run", 0);
  EXPECT_EQ(first.start(), 0);
  // End 6 is kept as given, though Run has only three frames.
  EXPECT_EQ(first.end(), 6);
  EXPECT_TRUE(first.isSafe() && first.isLocked() && first.action());
  EXPECT_EQ(first.noPlatformBound().x, 1.0);
  EXPECT_EQ(first.noPlatformBound().y, 0.5);
  EXPECT_TRUE(MoveIntervalTestAccess::conditionlessPlatformBound(first) && first.conditionlessPlatformBoundH() &&
              first.conditionlessPlatformBoundC());
  EXPECT_FALSE(first.conditionlessPlatformBoundV());
  ASSERT_TRUE(first.rightBounds() && first.leftBounds());
  // The left bounds mirror the right ones about x = 0: left x = -(x + width), here -(-10 + 40) =
  // -30, with y and size unchanged.
  EXPECT_EQ(*first.rightBounds(), (scene2d::CCRect{-10, -20, 40, 60}));
  EXPECT_EQ(*first.leftBounds(), (scene2d::CCRect{-30, -20, 40, 60}));

  const MoveInterval& second = intervalOf("Run", 1);
  EXPECT_EQ(second.start(), 2);
  EXPECT_EQ(second.end(), 3);
  EXPECT_FALSE(second.isSafe() || second.isLocked() || second.action());
  ASSERT_TRUE(second.rightBounds() && second.leftBounds()) << "LT of one part: its y is 0";
  // Mirrored the same way: -(5 + 2) = -7.
  EXPECT_EQ(*second.rightBounds(), (scene2d::CCRect{5, 0, 2, 9}));
  EXPECT_EQ(*second.leftBounds(), (scene2d::CCRect{-7, 0, 2, 9}));

  const MoveInterval& third = intervalOf("Run", 2);
  EXPECT_FALSE(third.rightBounds() || third.leftBounds()) << "LT without RB";
}

TEST_F(MovesLibraryTest, TheTaserTakesItsDefaultsWhenConfigIsAbsent) {
  loadFixture();
  // These are the fixture's own Config/Taser values.
  EXPECT_EQ(taserSettings().distance, 300.0);
  EXPECT_EQ(taserSettings().time, 0.5);
  EXPECT_EQ(taserSettings().heightFactor, 2.0);
  MovesLibrary::free(library_);
  // A Config without Taser: the load puts back the defaults rather than keeping the fixture's
  // values.
  putFile("Moves_new.xml", "<root><Config/><Moves/></root>");
  library_ = MovesLibrary::load();
  EXPECT_EQ(taserSettings().distance, 250.0);
  EXPECT_EQ(taserSettings().time, double(0.3f));
  EXPECT_EQ(taserSettings().heightFactor, 1.0);
}

TEST_F(MovesLibraryTest, EveryCachedDocumentIsDroppedAfterTheLoad) {
  putFile("other.xml", "<Other/>");
  // A document cached before the load is dropped along with the moves file's.
  XmlDocumentCache::instance()->getDocument("other.xml");
  loadFixture();
  EXPECT_EQ(XmlDocumentCacheTestAccess::documentCount(*XmlDocumentCache::instance()), 0u);
}

TEST_F(MovesLibraryTest, AMissingOrBrokenMovesFileGivesAnEmptyLibrary) {
  // The cases are no file at all (the empty text writes none), an unclosed document, and a root
  // named Root instead of root.
  for (const char* text : {"", "<root><Moves><Run>", "<Root><Moves><Run/></Moves></Root>"}) {
    // Clears the log so each case sees only its own lines.
    host().output.clear();
    if (*text) putFile("Moves_new.xml", std::string(text));
    library_ = MovesLibrary::load();
    EXPECT_EQ(logLines(), Names{"Moves_new.xml"}) << text;
    EXPECT_TRUE(listRegisteredMoves().empty()) << text;
    EXPECT_EQ(moveTransitionCount(), 0u);
    // The taser settings are back at their defaults when the file gives nothing.
    EXPECT_EQ(taserSettings().distance, 250.0);
    MovesLibrary::free(library_);
    library_ = nullptr;
  }
}

TEST_F(MovesLibraryTest, AnArchiveThatCannotBeMountedForWantOfMemoryIsLogged) {
  putFile("Moves_new.xml", "<root><Moves><Run/></Moves></root>");
  // The next allocation fails, so mounting the archive logs Error. The load then reads
  // Moves_new.xml as a loose file and still registers Run.
  host().failNextAllocation = true;
  library_ = MovesLibrary::load();
  EXPECT_EQ(logLines(), (Names{"Error", "Moves_new.xml", "AN = Run"}));
}

TEST_F(MovesLibraryTest, AMoveWhoseFrameFileIsDamagedStillRegisters) {
  putFile("Moves_new.xml", R"(<root><Moves><Run FileName="run.bin"><Interval End="2"/></Run></Moves></root>)");
  // Five bytes that the frame decoder rejects.
  putFile("run.bin", std::vector<uint8_t>{5, 0, 0, 0, 0});
  library_ = MovesLibrary::load();
  EXPECT_EQ(logLines(), (Names{"Moves_new.xml", "AN = Run",
                               "Move frame file run.bin is cut short or damaged; the move keeps no frames"}));
  ASSERT_NE(findMove("Run"), nullptr);
  EXPECT_EQ(findMove("Run")->frameCount(), 0);
  // The frames are dropped, but the move's intervals stay.
  EXPECT_EQ(findMove("Run")->intervals().size(), 1u);
}

TEST_F(MovesLibraryTest, FreeEmptiesEveryRegistry) {
  loadFixture();
  MovesLibrary::free(library_);
  library_ = nullptr;
  EXPECT_TRUE(listRegisteredMoves().empty());
  EXPECT_EQ(findMove("Run"), nullptr);
  EXPECT_EQ(findReactionGroup("R1"), nullptr);
  EXPECT_EQ(moveTransitionCount(), 0u);
  library_ = MovesLibrary::load();
  // Free leaves the registries ready for a new load, and transition ids start again from 0, with
  // R1a first.
  EXPECT_EQ(listRegisteredMoves().size(), 3u) << "a library loads again after free";
  EXPECT_EQ(MoveTransitionRegistryTestAccess::at(0)->targetName(), "R1a");
}

}  // namespace
