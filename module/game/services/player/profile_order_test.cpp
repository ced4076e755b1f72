// Operations that change a record and the index, cut short at every file
// operation as a kill would cut them: the next start loads the state
// before the operation or after it, never a removed profile brought back
// empty, never a record that a cut operation left behind.
#include <gtest/gtest.h>

#include "module/game/services/player/test/player_safety_fixture.h"

namespace {

class ProfileOrderTest : public PlayerSafetyTest {};

// The fault this mends: the record was deleted before the index was saved
// without it, so a kill in between brought the profile back, empty.
TEST_F(ProfileOrderTest, ARemovalCutAtAnyStepLoadsAsBeforeOrAfter) {
  for (const char* active : {"C", "B"}) {
    bool sawBefore = false, sawAfter = false;
    for (int32_t k = 0;; ++k) {
      SCOPED_TRACE(std::string(active) + " active, cut after " + std::to_string(k) + " operations");
      restart();
      host().files.clear();
      writeThreeProfiles(active);
      index();
      host().fileOpsLeft = k;
      ASSERT_TRUE(index().removeUser("B"));
      const bool finished = host().fileOpsLeft != 0;
      afterKill();

      EXPECT_EQ(coinsOf("A"), 10);
      EXPECT_EQ(coinsOf("C"), 30);
      if (coinsOf("B") == -1) {
        sawAfter = true;
        EXPECT_EQ(names(), (Names{"A", "C"}));
        EXPECT_EQ(index().currentEntry().name, std::string(active) == "B" ? "A" : "C");
      } else {
        sawBefore = true;
        EXPECT_EQ(names(), (Names{"A", "B", "C"}));
        EXPECT_EQ(coinsOf("B"), 20) << "listed again, but not as it was";
        EXPECT_EQ(index().currentEntry().name, active);
      }
      if (finished) {
        EXPECT_EQ(coinsOf("B"), -1);
        for (const char* copy : {"", ".new", ".bak"}) EXPECT_FALSE(exists(recordPath("2") + copy)) << copy;
        break;
      }
      ASSERT_LT(k, 60);
    }
    EXPECT_TRUE(sawBefore && sawAfter);
  }
}

TEST_F(ProfileOrderTest, AnAddCutAtAnyStepLoadsAsBeforeOrAfterAndNeverTakesALeftover) {
  // The hash of "Ann" names a record that a cut removal left behind.
  const std::string hashFile = "193486370";
  const std::string leftover = recordText("Ann", 99);
  for (int32_t k = 0;; ++k) {
    SCOPED_TRACE("cut after " + std::to_string(k) + " operations");
    restart();
    host().files.clear();
    host().files[kIndexFile].bytes = indexText("A", {{"A", "1"}});
    host().files[recordPath("1")].bytes = recordText("A", 10);
    host().files[recordPath(hashFile) + ".bak"].bytes = leftover;
    index();
    host().fileOpsLeft = k;
    index().addUser("Ann");
    const bool finished = host().fileOpsLeft != 0;
    host().fileOpsLeft = -1;
    // Whatever index is on disk names no profile without its record.
    const std::string onDisk = file(kIndexFile);
    if (onDisk.find("Ann") != std::string::npos) {
      EXPECT_NE(onDisk.find("File=\"193486371\""), std::string::npos) << onDisk;
      EXPECT_TRUE(exists(recordPath("193486371")));
    }
    afterKill();

    EXPECT_EQ(coinsOf("A"), 10);
    if (coinsOf("Ann") != -1) {
      EXPECT_EQ(coinsOf("Ann"), 0) << "a new profile starts empty";
    }
    EXPECT_EQ(file(recordPath(hashFile) + ".bak"), leftover) << "a leftover is neither read nor deleted";
    EXPECT_FALSE(exists(recordPath(hashFile)));
    if (finished) {
      EXPECT_EQ(names(), (Names{"A", "Ann"}));
      break;
    }
    ASSERT_LT(k, 60);
  }
}

TEST_F(ProfileOrderTest, ARemovalWhoseIndexCannotBeSavedKeepsTheRecord) {
  writeThreeProfiles("A");
  index();
  host().openErrors[std::string(kIndexFile) + ".new"] = 1003;
  ASSERT_TRUE(index().removeUser("B"));
  EXPECT_EQ(names(), (Names{"A", "C"})) << "gone for this run of the game";
  EXPECT_TRUE(exists(recordPath("2")));
  restart();
  EXPECT_EQ(names(), (Names{"A", "B", "C"})) << "the index on disk still names it";
  EXPECT_EQ(coinsOf("B"), 20);
}

TEST_F(ProfileOrderTest, ARecordNoIndexNamesIsLeftAlone) {
  host().files[kIndexFile].bytes = indexText("A", {{"A", "1"}});
  host().files[recordPath("1")].bytes = recordText("A", 10);
  const std::string orphan = recordText("A", 55);
  host().files[recordPath("177670")].bytes = orphan;  // the hash of "A"
  index().addUser("a");
  index().switchTo("A");
  EXPECT_TRUE(index().removeUser("a"));
  restart();
  EXPECT_EQ(names(), (Names{"A"}));
  EXPECT_EQ(coinsOf("A"), 10);
  EXPECT_EQ(file(recordPath("177670")), orphan);
}

}  // namespace
