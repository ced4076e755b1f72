// Safe saves: a save cut short at any file operation leaves the old or the
// new record, never the defaults; damaged files are kept aside and the
// last whole copy is used.
#include <gtest/gtest.h>

#include "module/game/services/player/test/player_test_fixture.h"
#include "module/game/services/player/safe_file.h"

namespace {

// Adds helpers that read the fake host's files, the debug log and what the game said on standard
// error.
class SafeFileTest : public PlayerTest {
 protected:
  // A started game whose DemoUser holds `coins`, saved twice so that a
  // ".bak" exists too.
  std::map<std::string, qkfake::File> filesWithCoins(int32_t coins) {
    // Two saves: the first writes coins-1, the second moves that file to ".bak" and writes coins.
    // With 10 coins the ".bak" holds 9, which the damaged-record test expects.
    user().addCoins(coins - 1);
    user().addCoins(1);
    file(kDemoRecordFile);
    return host().files;
  }
  // Matches a substring of any log line, not a whole line.
  bool logged(const std::string& part) {
    for (const std::string& line : logLines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  // Whether the game told the player the line (standard error, not the
  // debug output's framed lines).
  bool told(const std::string& line) {
    for (const std::string& said : host().output)
      if (said == line) return true;
    return false;
  }
};

TEST_F(SafeFileTest, ASaveCutShortAtAnyStepLeavesTheOldOrTheNewRecord) {
  const auto old = filesWithCoins(10);
  bool sawOld = false;
  int32_t k = 0;
  // Each pass lets the save run k file operations and then cuts it, as a kill would; k grows until
  // a save runs to its end.
  for (;; ++k) {
    restart();
    host().files = old;
    // Loads the record before the budget is set, so loading and recovery are not among the k
    // operations.
    user().getCoins();
    host().fileOpsLeft = k;
    user().addCoins(5);
    // Some of the budget is still left, so this save was never cut.
    const bool finished = host().fileOpsLeft != 0;
    host().fileOpsLeft = -1;
    // Handles left open by the cut vanish, as with a killed process; the restart then recovers
    // from the files as cut.
    host().openFiles.clear();
    restart();
    const int32_t coins = user().getCoins();
    EXPECT_TRUE(coins == 10 || coins == 15) << "cut after " << k << " operations: " << coins;
    // At least one cut must come early enough to keep the old record, or the loop tested no cut
    // that matters.
    sawOld = sawOld || coins == 10;
    if (finished) {
      EXPECT_EQ(coins, 15) << "a save that ran to its end";
      break;
    }
    // Stops the loop if the save never reports itself finished.
    ASSERT_LT(k, 50);
  }
  EXPECT_TRUE(sawOld);
  EXPECT_GE(k, 6) << "write, flush, close, delete and two renames at least";
}

TEST_F(SafeFileTest, AFailedWriteKeepsTheOldFileAndSaysSo) {
  filesWithCoins(10);
  const std::string before = file(kDemoRecordFile);
  // Opening the ".new" fails with error 13, so the first step of the save fails and the file must
  // stay as it was.
  host().openErrors[std::string(kDemoRecordFile) + ".new"] = 13;
  user().addCoins(5);
  EXPECT_EQ(file(kDemoRecordFile), before);
  EXPECT_TRUE(logged("save failed: cannot write ./Saves/713127305.dat.new"));
  host().openErrors.clear();
  user().addCoins(1);
  restart();
  // 16 is 10 + 5 + 1: the failed save's 5 coins stayed in memory and the next save wrote them too.
  EXPECT_EQ(user().getCoins(), 16) << "the next save writes everything";
}

TEST_F(SafeFileTest, ADamagedRecordIsKeptAsideAndTheLastWholeCopyUsed) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"cut in an attribute", R"(<?xml version="1.0"?><Root Version="5"><User Name="Demo)"},
      {"not xml", "not xml"},
      {"no Root", R"(<Other Version="5"/>)"},
  };
  for (const Case& c : cases) {
    restart();
    // Clears the earlier cases' ".damaged" copies, which would otherwise push this case's copy to
    // "-2".
    host().files.clear();
    auto good = filesWithCoins(10);
    restart();
    // The restart forgets memory, so the coins read below can only come from these files.
    host().files = good;
    host().files[kDemoRecordFile].bytes = c.bytes;
    // Clears earlier messages, so told() sees only what this load said.
    host().output.clear();
    EXPECT_EQ(user().getCoins(), 9) << c.what << ": the backup holds the save before the last";
    EXPECT_EQ(file(std::string(kDemoRecordFile) + ".damaged"), c.bytes) << c.what << ": kept byte for byte";
    EXPECT_TRUE(logged("./Saves/713127305.dat is damaged; kept as ./Saves/713127305.dat.damaged")) << c.what;
    EXPECT_TRUE(logged("restored from ./Saves/713127305.dat.bak")) << c.what;
    EXPECT_TRUE(told("./Saves/713127305.dat is damaged: it is kept as ./Saves/713127305.dat.damaged, and the game "
                     "goes on from its last whole copy, ./Saves/713127305.dat.bak"))
        << c.what << ": the player is told";
  }
}

TEST_F(SafeFileTest, ADamagedRecordWithNoWholeCopyLeftIsToldToThePlayer) {
  auto good = filesWithCoins(10);
  restart();
  host().files = good;
  // Both the file and its ".bak" fail the check, so recovery has no whole copy to restore.
  host().files[kDemoRecordFile].bytes = "cut";
  host().files[std::string(kDemoRecordFile) + ".bak"].bytes = "cut too";
  host().output.clear();
  user().getCoins();
  EXPECT_EQ(file(std::string(kDemoRecordFile) + ".damaged"), "cut");
  EXPECT_TRUE(told("./Saves/713127305.dat is damaged: it is kept as ./Saves/713127305.dat.damaged, and no whole "
                   "copy of it is left"));
}

TEST_F(SafeFileTest, DamagedCopiesNeverOverwriteEachOther) {
  auto good = filesWithCoins(10);
  // Each pass damages the record with different bytes and puts a whole ".bak" back. Because the
  // bytes differ, each copy gets the next free name instead of replacing the last.
  for (const char* bytes : {"first", "second", "third"}) {
    restart();
    host().files[kDemoRecordFile].bytes = bytes;
    host().files[std::string(kDemoRecordFile) + ".bak"] = good[kDemoRecordFile];
    // Making the record is enough to run recovery.
    user();
  }
  EXPECT_EQ(file(std::string(kDemoRecordFile) + ".damaged"), "first");
  EXPECT_EQ(file(std::string(kDemoRecordFile) + ".damaged-2"), "second");
  EXPECT_EQ(file(std::string(kDemoRecordFile) + ".damaged-3"), "third");
}

TEST_F(SafeFileTest, AWholeNewCopyWinsOverTheBackup) {
  auto good = filesWithCoins(10);
  user().addCoins(5);
  const std::string newer = file(kDemoRecordFile);
  restart();
  host().files = good;
  // After the first rename the file is gone; a whole ".new" must then win over the ".bak".
  host().files.erase(kDemoRecordFile);  // cut between the two renames
  host().files[std::string(kDemoRecordFile) + ".new"].bytes = newer;
  EXPECT_EQ(user().getCoins(), 15);
}

TEST_F(SafeFileTest, ADamagedIndexIsKeptAsideAndItsBackupUsed) {
  ProfileIndex::instance()->addUser("Ann");
  ProfileIndex::instance()->addUser("Bob");
  file(kIndexFile);
  const std::string whole = host().files[kIndexFile].bytes;
  host().files[std::string(kIndexFile) + ".bak"].bytes = whole;
  // Keeps the text up to and including the "B" of "Bob", which cuts the index inside that entry.
  const std::string cut = whole.substr(0, whole.find("Bob") + 1);
  host().files[kIndexFile].bytes = cut;
  restart();
  // The entries and the active profile come from the whole backup, not the cut index.
  ASSERT_EQ(ProfileIndex::instance()->entries.size(), 3u);
  EXPECT_EQ(ProfileIndex::instance()->currentEntry().name, "Bob");
  EXPECT_EQ(file(std::string(kIndexFile) + ".damaged"), cut);
  EXPECT_TRUE(logged("./Saves/colgen.rao is damaged"));
}

TEST_F(SafeFileTest, WithNoWholeCopyTheDefaultsAreUsed) {
  user().addCoins(10);
  file(kDemoRecordFile);
  restart();
  host().files[kDemoRecordFile].bytes = "garbage";
  // With the record damaged, the coins come out as 0, and the damaged bytes are still kept aside.
  EXPECT_EQ(user().getCoins(), 0);
  EXPECT_EQ(file(std::string(kDemoRecordFile) + ".damaged"), "garbage");
}

}  // namespace
