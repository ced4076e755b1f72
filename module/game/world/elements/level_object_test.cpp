// Level objects: their motion tracks, instances with fresh runners, nested
// placements and their sets, objects placed inside themselves, and the
// registry; and the level's random helpers.
#include "module/game/world/elements/level_object.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/game/body/test/body_test_rig.h"
#include "module/game/test/level_object_access.h"
#include "module/game/world/elements/element_set.h"
#include "module/game/world/runners/level_random.h"
#include "module/game/world/runners/platform_runner.h"
#include "module/game/world/triggers/trigger_kinds.h"

namespace {

// Tests make objects with new and never delete them. The private destructor leaves that to the
// registry functions, called here in TearDown.
class LevelObjectTest : public BodyTest {
 protected:
  void TearDown() override {
    // Definitions and instances alike are deleted, so each test starts with an empty registry.
    destroyAllLevelObjects();
    scene2d::CCSpriteFrameCache::purgeShared();
    BodyTest::TearDown();
  }

  // The library's definitions, one per child of <Library>.
  LevelObjectMap library(const std::string& xml) {
    // Each child of Library becomes a definition keyed by its tag name. A definition places no
    // sub-objects.
    EXPECT_TRUE(document_.load_string(("<Library>" + xml + "</Library>").c_str()));
    LevelObjectMap objects;
    for (const pugi::xml_node& child : document_.first_child().children())
      objects[child.name()] = new LevelObject(child, triggerKinds());
    return objects;
  }

  // Lets EXPECT_EQ compare a motion list with a braced list of floats.
  static std::vector<float> floats(std::initializer_list<float> values) { return values; }

  pugi::xml_document document_;
};

TEST_F(LevelObjectTest, MotionListsAreReadFromTheFiveAttributes) {
  struct Case {
    const char* attributes;
    std::vector<float> frames, vx, vy;
  };
  // Lists split on '|': "10|20" gives two frames, an empty Vx gives one 0, a non-number such as x
  // reads as 0, and an absent attribute gives an empty list.
  const Case cases[] = {
      {"FramesToMove='10|20' Vx='5'", {10, 20}, {5}, {}},
      {"FramesToMove='30' Vx=''", {30}, {0}, {}},
      {"Vy='1.5|x|-2'", {}, {}, {1.5f, 0, -2}},
      {"", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    document_.load_string((std::string("<Lift ") + c.attributes + "/>").c_str());
    // Each lift stays alive in the registry until TearDown.
    LevelObject* lift = new LevelObject(document_.first_child(), triggerKinds());
    EXPECT_EQ(lift->name(), "Lift");
    EXPECT_EQ(lift->motion().framesToMove, c.frames);
    EXPECT_EQ(lift->motion().vx, c.vx);
    EXPECT_EQ(lift->motion().vy, c.vy);
    EXPECT_TRUE(lift->sets().empty()) << "no Elements, no set";
  }
  const std::vector<std::string> lines = logLines();
  // Of the four cases, only the first two carry FramesToMove.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Object ! =Lift"), 2) << "only with FramesToMove";
}

TEST_F(LevelObjectTest, AnObjectTrackOfTwoSegmentsMovesItsRunnersTheSecondWithoutSpeed) {
  const LevelObjectMap objects =
      library("<Lift FramesToMove='10|20' Vx='5'><Elements><Platform Width='10' Height='5'/></Elements></Lift>");
  const LevelObject* lift = objects.at("Lift");
  ASSERT_EQ(lift->allRunners().size(), 1u);
  Runner* platform = lift->allRunners()[0];
  const MotionTrack& track = lift->motion();
  // The object's track is applied to its one runner. Segment one is 10 frames at Vx 5, and segment
  // two is 20 frames with no speed entry.
  platform->startMotion(track.framesToMove, track.vx, track.vy, track.normAccelerationX, track.normAccelerationY);
  for (int frame = 0; frame < 10; ++frame) platform->update();
  // 10 frames × 5 = 50.
  EXPECT_EQ(platform->position().x, 50.0);
  EXPECT_TRUE(platform->isMoving()) << "the second segment";
  for (int frame = 0; frame < 20; ++frame) platform->update();
  // During the second segment the platform holds at 50, yet it counts as moving until those 20
  // frames end.
  EXPECT_EQ(platform->position().x, 50.0);
  EXPECT_FALSE(platform->isMoving());
}

TEST_F(LevelObjectTest, AnObjectPlacedTwiceGivesTwoInstancesWithFreshRunnersAndTheSetsInPlacementOrder) {
  const LevelObjectMap objects = library(
      "<Roof><Elements><Platform Width='300'/></Elements>"
      "  <Objects><Crane X='0'/><Dust X='5'/><Crane X='100' Y='-20' Vx='7'/><Ghost X='1'/></Objects></Roof>"
      "<Crane FramesToMove='4' Vx='1'><Elements><Platform Width='10'/><Spawn Name='top'/></Elements></Crane>"
      "<Dust><Elements><Platform/></Elements></Dust>");
  const LevelObject* definition = objects.at("Roof");
  // The constructor alone reads no Objects list. Only instantiate or addSubObjects places
  // sub-objects.
  EXPECT_TRUE(definition->subObjects().empty()) << "a definition places nothing";
  EXPECT_EQ(definition->offset(), nullptr);

  LevelObject* roof = definition->instantiate(objects);
  // Of the four placements, Dust is skipped by its tag and Ghost because the library has no such
  // name.
  ASSERT_EQ(roof->subObjects().size(), 2u) << "Dust and unknown names are not placed";
  const LevelObject* first = roof->subObjects()[0];
  const LevelObject* second = roof->subObjects()[1];
  EXPECT_NE(first, second);
  for (const LevelObject* crane : {first, second}) {
    EXPECT_EQ(crane->name(), "Crane");
    EXPECT_EQ(crane->parent(), roof);
    EXPECT_TRUE(LevelObjectTestAccess::setsBorrowed(*crane));
    ASSERT_EQ(crane->sets().size(), 1u);
    EXPECT_NE(crane->sets()[0], objects.at("Crane")->sets()[0]) << "fresh runners";
    EXPECT_EQ(crane->sets()[0]->owner(), crane);
  }
  EXPECT_EQ(first->offset()->x, 0.0);
  EXPECT_EQ(second->offset()->x, 100.0);
  EXPECT_EQ(second->offset()->y, -20.0);
  // The placement's own motion attributes win over the definition's.
  EXPECT_EQ(first->motion().vx, floats({1}));
  EXPECT_EQ(second->motion().vx, floats({7}));
  EXPECT_EQ(second->motion().framesToMove, floats({4}));

  // The roof's own set, then each crane's set in placement order.
  ASSERT_EQ(roof->sets().size(), 3u);
  EXPECT_EQ(roof->sets()[1], first->sets()[0]);
  EXPECT_EQ(roof->sets()[2], second->sets()[0]);
  EXPECT_FALSE(LevelObjectTestAccess::setsBorrowed(*roof));
  const std::vector<Runner*> runners = roof->allRunners();
  // The roof's platform plus a platform and a spawn for each crane make 5, with no runner shared.
  ASSERT_EQ(runners.size(), 5u);
  EXPECT_EQ(runners[0], roof->sets()[0]->allRunners()[0]);
  // Index 3 skips the roof's platform and the first crane's two runners.
  EXPECT_EQ(runners[3], second->sets()[0]->allRunners()[0]);
  EXPECT_EQ(std::set<Runner*>(runners.begin(), runners.end()).size(), 5u);

  roof->setName("aB3xYz");
  EXPECT_EQ(roof->name(), "aB3xYz");
  // Definitions, the instance and its two cranes.
  EXPECT_EQ(registeredLevelObjects().size(), 6u);
}

TEST_F(LevelObjectTest, NestedPlacementsGatherEverySetInTheTopObjectWhichAloneDeletesThem) {
  const LevelObjectMap objects = library(
      "<Block><Elements><Platform/></Elements><Objects><Floor X='10'/></Objects></Block>"
      "<Floor><Elements><Platform/></Elements><Objects><Lamp X='1'/><Lamp X='2'/></Objects></Floor>"
      "<Lamp><Elements><Item/><Platform/></Elements></Lamp>"
      "<Empty><Elements/></Empty>");
  // Block places Floor, which places two Lamps.
  LevelObject* block = objects.at("Block")->instantiate(objects);
  const LevelObject* floor = block->subObjects()[0];
  // Floor's own set and one set per Lamp.
  ASSERT_EQ(floor->sets().size(), 3u);
  // Block's own set, followed by the three sets Floor gathered.
  ASSERT_EQ(block->sets().size(), 4u);
  EXPECT_EQ(block->sets()[1], floor->sets()[0]);
  EXPECT_EQ(block->sets()[3], floor->subObjects()[1]->sets()[0]);
  EXPECT_EQ(floor->subObjects()[0]->offset()->x, 1.0);
  // Block 1 + Floor 1 + 2 Lamps × 2 = 6 runners.
  EXPECT_EQ(block->allRunners().size(), 6u);
  EXPECT_TRUE(objects.at("Empty")->sets().empty()) << "an empty Elements list";
  // Every set and runner goes once (the sanitizer twin of this test checks).
  destroyAllLevelObjects();
  EXPECT_TRUE(registeredLevelObjects().empty());
}

TEST_F(LevelObjectTest, AnObjectPlacedInsideItselfDirectlyOrDeeperIsSkippedAndLogged) {
  // Mirror places itself directly, which is skipped, and Frame. Frame places Hall. Hall places
  // Frame and Mirror, both still being expanded, so both are skipped.
  const LevelObjectMap objects = library(
      "<Mirror><Objects><Mirror X='5'/><Frame/></Objects></Mirror>"
      "<Frame><Elements><Platform/></Elements><Objects><Hall/></Objects></Frame>"
      "<Hall><Objects><Frame/><Mirror/></Objects></Hall>");
  LevelObject* mirror = objects.at("Mirror")->instantiate(objects);
  ASSERT_EQ(mirror->subObjects().size(), 1u);
  const LevelObject* frame = mirror->subObjects()[0];
  ASSERT_EQ(frame->subObjects().size(), 1u);
  EXPECT_TRUE(frame->subObjects()[0]->subObjects().empty()) << "the hall places neither";
  // Only Frame has Elements, so there is one runner.
  EXPECT_EQ(mirror->allRunners().size(), 1u);
  const std::vector<std::string> lines = logLines();
  for (const char* line : {"LevelObject: 'Mirror' is placed inside itself in 'Mirror'; that placement is skipped",
                           "LevelObject: 'Frame' is placed inside itself in 'Hall'; that placement is skipped",
                           "LevelObject: 'Mirror' is placed inside itself in 'Hall'; that placement is skipped"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

// The first seed whose first draw is `value`.
unsigned seedDrawingFirst(int value) {
  // Counts seeds up from 0, without limit, until the first draw after srand equals `value`.
  for (unsigned seed = 0;; ++seed) {
    qkcrt::srand(seed);
    if (qkcrt::rand() == value) return seed;
  }
}

TEST_F(LevelObjectTest, RandomFloatReachesBothBoundsInEitherOrderAndEqualBoundsGiveTheBound) {
  struct Case {
    float a, b;
    int draw;
    float expected;
  };
  // A draw of 0 gives the smaller bound and 32767 the larger, whichever argument holds it. With
  // equal bounds the draw gives 2.
  for (const Case& c : {Case{3, 1, 0, 1}, Case{3, 1, 32767, 3}, Case{1, 3, 32767, 3}, Case{-5, 5, 0, -5},
                        Case{2, 2, 32767, 2}}) {
    qkcrt::srand(seedDrawingFirst(c.draw));
    EXPECT_EQ(randomFloat(c.a, c.b), c.expected) << c.a << " " << c.b << " r=" << c.draw;
  }
  qkcrt::srand(1);
  // Every draw from seed 1 stays within [0.5, 1.5].
  for (int i = 0; i < 1000; ++i) {
    const float value = randomFloat(0.5f, 1.5f);
    ASSERT_GE(value, 0.5f);
    ASSERT_LE(value, 1.5f);
  }
}

TEST_F(LevelObjectTest, RandomAlnumStringPicksOneAlphabetCharacterPerDraw) {
  static const std::string kAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  qkcrt::srand(9);
  std::string expected;
  // The expected text replays the draws: one rand() per character, taken modulo the alphabet's 62
  // letters and digits.
  for (int i = 0; i < 6; ++i) expected += kAlphabet[size_t(qkcrt::rand() % 62)];
  qkcrt::srand(9);
  EXPECT_EQ(randomAlnumString(6), expected);
  // A length of zero gives an empty string.
  EXPECT_EQ(randomAlnumString(0), "");
}

}  // namespace
