// The selection memory per profile: what a fresh record holds, what the
// setters refuse, and that profiles keep their own.
#include "module/game/screens/selection_memory.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "module/game/services/player/profile_index.h"
#include "module/game/test/game_fixture.h"

namespace {

using Tracks = std::pair<std::string, std::string>;
// This matches the start text that a fresh record gives locations 0 and 1.
const std::string kNoTrack(1, '\xFF');

class SelectionMemoryTest : public GameTest {};

// The cases cover the three locations plus 3 and -1 just outside them; for those two,
// getTrackSelection gives two empty texts and the mode flag reads false.
TEST_F(SelectionMemoryTest, AFreshRecordNamesNoTrackAndNoLocation) {
  SelectionMemory* memory = SelectionMemory::instance();
  EXPECT_EQ(memory->currentLocation, -1);
  const struct {
    int32_t location;
    Tracks tracks;
  } cases[] = {{0, {kNoTrack, kNoTrack}}, {1, {kNoTrack, kNoTrack}}, {2, {"", ""}}, {3, {"", ""}}, {-1, {"", ""}}};
  for (const auto& c : cases) {
    EXPECT_EQ(memory->getTrackSelection(c.location), c.tracks) << c.location;
    EXPECT_FALSE(memory->getModeFlag(c.location)) << c.location;
  }
  EXPECT_EQ(memory->getTrickSelection(), "");
  EXPECT_EQ(memory->getClothingSelection(), "");
  EXPECT_EQ(memory->getGadgetSelection(), "");
}

// The writes at 3 and -1 are dropped by the range check, and location 0 keeps its start text, so
// the write to 1 touched only its own slot.
TEST_F(SelectionMemoryTest, TracksAreKeptForTheThreeLocationsOnly) {
  SelectionMemory* memory = SelectionMemory::instance();
  memory->setTrackSelection(1, "S", "B", true);
  memory->setTrackSelection(3, "X", "Y", true);
  memory->setTrackSelection(-1, "X", "Y", true);
  EXPECT_EQ(memory->getTrackSelection(1), (Tracks{"S", "B"}));
  EXPECT_TRUE(memory->getModeFlag(1));
  EXPECT_EQ(memory->getTrackSelection(3), (Tracks{"", ""}));
  EXPECT_EQ(memory->getTrackSelection(0), (Tracks{kNoTrack, kNoTrack}));
}

// Group names must match exactly: lowercase "gadgets", an empty name and an unknown name leave all
// three items as set above.
TEST_F(SelectionMemoryTest, OnlyTheThreeShopGroupsAreRemembered) {
  SelectionMemory* memory = SelectionMemory::instance();
  memory->setShopSelection("GADGETS", "g");
  memory->setShopSelection("TRICK", "t");
  memory->setShopSelection("CLOTHING", "c");
  for (const char* other : {"gadgets", "", "SHOES"}) memory->setShopSelection(other, "x");
  EXPECT_EQ(memory->getGadgetSelection(), "g");
  EXPECT_EQ(memory->getTrickSelection(), "t");
  EXPECT_EQ(memory->getClothingSelection(), "c");
}

// Records are keyed by profile name. After addUser, instance() returns a different, fresh record,
// and switching back to the first entry returns the first record with its values intact.
TEST_F(SelectionMemoryTest, EachProfileKeepsItsOwnMemoryUntilAllAreDestroyed) {
  ProfileIndex* profiles = ProfileIndex::instance();
  SelectionMemory* first = SelectionMemory::instance();
  first->currentLocation = 2;
  first->setTrackSelection(0, "A", "B", false);
  profiles->addUser("Second");
  SelectionMemory* second = SelectionMemory::instance();
  EXPECT_NE(second, first);
  EXPECT_EQ(second->currentLocation, -1);
  second->currentLocation = 1;
  profiles->switchTo(profiles->entries.front().name);
  EXPECT_EQ(SelectionMemory::instance(), first);
  EXPECT_EQ(SelectionMemory::instance()->currentLocation, 2);
  EXPECT_EQ(SelectionMemory::instance()->getTrackSelection(0), (Tracks{"A", "B"}));

  // destroyAll nulls the records but keeps the names, so the next instance() finds a null entry
  // and builds a fresh record with location -1.
  SelectionMemory::destroyAll();
  EXPECT_EQ(SelectionMemory::instance()->currentLocation, -1) << "a new run of the program starts empty";
}

}  // namespace
