// The profile index when it is damaged beyond its copies, or holds what a
// newer version of the game wrote: no profile is dropped, and nothing the
// file holds is read as a profile or lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "module/game/services/player/test/player_safety_fixture.h"

namespace {

class ProfileIndexRebuildTest : public PlayerSafetyTest {
 protected:
  size_t logged(const std::string& part) {
    size_t count = 0;
    for (const std::string& line : logLines()) count += line.find(part) != std::string::npos;
    return count;
  }
};

TEST_F(ProfileIndexRebuildTest, ADamagedIndexWithoutAWholeCopyIsRebuiltFromTheRecords) {
  const std::string cut = R"(<?xml version="1.0"?><ActiveUser Name="Zed" /><User Name="Ann" Fi)";
  host().files[kIndexFile].bytes = cut;
  host().files[std::string(kIndexFile) + ".new"].bytes = "<ActiveUser";
  host().files[recordPath("5")].bytes = recordText("Zed", 5);
  host().files[recordPath("3")].bytes = recordText("Ann", 3);
  host().files[recordPath("9") + ".bak"].bytes = recordText("Bob", 9);  // left as a copy only
  host().files[recordPath("7") + ".new"].bytes = recordText("Ann", 7);  // the name again
  host().files[recordPath("11")].bytes = "<Root";                        // no whole copy
  host().files[recordPath("12")].bytes = recordText("", 12);             // no name
  host().files["./Saves/ach.sou"].bytes = "<Activated/>";
  host().files["./Saves/x1.dat"].bytes = recordText("Xavier", 1);  // no file number

  EXPECT_EQ(names(), (Names{"Ann", "Bob", "Zed"})) << "by name, then file number";
  EXPECT_EQ(index().currentEntry().name, "Zed") << "as the damaged index says";
  EXPECT_EQ(coinsOf("Ann"), 7) << "the higher file number";
  EXPECT_EQ(coinsOf("Bob"), 9);
  EXPECT_EQ(coinsOf("Zed"), 5);
  EXPECT_EQ(file(std::string(kIndexFile) + ".damaged"), cut) << "kept aside byte for byte";
  EXPECT_EQ(file(kIndexFile), indexText("Zed", {{"Ann", "7"}, {"Bob", "9"}, {"Zed", "5"}}));
  EXPECT_EQ(logged("rebuilt from 3 record files"), 1u);
  EXPECT_EQ(host().openListings, 0);

  restart();
  EXPECT_EQ(names(), (Names{"Ann", "Bob", "Zed"})) << "the rebuilt index is used from then on";
  EXPECT_EQ(logged("rebuilt"), 1u);
}

// The fault this mends: an add cut after its record landed left that
// record behind; the profile added again took the next file number, and a
// rebuild listed the leftover, empty, in place of the profile's own record.
TEST_F(ProfileIndexRebuildTest, ARebuildListsAProfileAddedAgainAfterACutAddWithItsOwnRecord) {
  bool sawLeftover = false;
  for (int32_t k = 0;; ++k) {
    SCOPED_TRACE("the first add cut after " + std::to_string(k) + " operations");
    restart();
    host().files.clear();
    index();
    host().fileOpsLeft = k;
    index().addUser("P1");
    const bool finished = host().fileOpsLeft != 0;
    afterKill();
    if (finished) break;
    ASSERT_LT(k, 60);
    const bool leftover = coinsOf("P1") == -1 && std::any_of(host().files.begin(), host().files.end(), [](const auto& f) {
      return f.first.find(".dat") != std::string::npos && f.first.find(kDemoRecordFile) == std::string::npos;
    });
    sawLeftover = sawLeftover || leftover;

    index().addUser("P1");
    user().addCoins(4);
    const std::string fileOfP1 = index().currentEntry().file;
    host().files[kIndexFile].bytes = "<ActiveUser Name=";
    for (const char* copy : {".new", ".bak"}) host().files.erase(std::string(kIndexFile) + copy);
    restart();

    EXPECT_EQ(coinsOf("P1"), 4);
    EXPECT_EQ(index().entries.at(1).file, fileOfP1);
  }
  EXPECT_TRUE(sawLeftover) << "some cut left the record without the index";
}

// The fault this mends: a rebuilt index made the first profile active,
// whichever the player had used last.
TEST_F(ProfileIndexRebuildTest, ARebuiltIndexKeepsTheLastActiveProfileWhereItIsKnown) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> index;  // copy suffix -> bytes
    int64_t writtenMs[3];                       // of A's, B's and C's records
    const char* active;
  };
  const Case cases[] = {
      {"missing: the record written last", {}, {100, 300, 200}, "B"},
      {"a damaged index names it", {{"", "<ActiveUser Name=\"C\" /><User Na"}}, {100, 300, 200}, "C"},
      {"a cut new copy names it",
       {{".new", "<?xml version=\"1.0\"?>\n<ActiveUser Name=\"A\" />\n<User Name=\"A\" File=\"1\""},
        {".bak", "<ActiveUser Name=\"C\" /><U"}},
       {100, 300, 200},
       "A"},
      {"a name without a record is passed over",
       {{"", "<ActiveUser Name=\"Gone\" /><Us"}, {".bak", "<ActiveUser Name=\"B\"/><User"}},
       {100, 200, 300},
       "B"},
      {"a copy that names none", {{"", "<ActiveUser Name=\"\" /><Us"}}, {100, 200, 300}, "C"},
      {"nothing known: the first", {}, {100, 100, 100}, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    host().files.clear();
    writeThreeProfiles("A");
    host().files.erase(kIndexFile);
    for (const auto& [copy, bytes] : c.index) host().files[kIndexFile + copy].bytes = bytes;
    for (int i = 0; i < 3; ++i) host().files[recordPath(std::to_string(i + 1))].modifiedMs = c.writtenMs[i];

    EXPECT_EQ(names(), (Names{"A", "B", "C"}));
    EXPECT_EQ(index().currentEntry().name, c.active);
    EXPECT_EQ(user().getCoins(), 10 * (c.active[0] - 'A' + 1));
    EXPECT_EQ(file(kIndexFile), indexText(c.active, {{"A", "1"}, {"B", "2"}, {"C", "3"}}));
  }
}

TEST_F(ProfileIndexRebuildTest, WithNoRecordsARebuiltIndexStartsAsTheFirstStart) {
  host().files[kIndexFile].bytes = "garbage";
  EXPECT_EQ(names(), (Names{"DemoUser"}));
  EXPECT_EQ(file(kIndexFile), indexText("DemoUser", {{"DemoUser", kDemoFileNumber}}));
}

// The fault this mends: with the index gone (no ".new", no ".bak") a new
// DemoUser was made under the next file number with 0 coins, and the
// profiles on disk were never read again.
TEST_F(ProfileIndexRebuildTest, AMissingIndexIsRebuiltFromTheRecordsOnDisk) {
  host().files[kDemoRecordFile].bytes = recordText("DemoUser", 777);
  host().files[recordPath("3")].bytes = recordText("Ann", 3);

  EXPECT_EQ(names(), (Names{"Ann", "DemoUser"}));
  EXPECT_EQ(coinsOf("DemoUser"), 777);
  EXPECT_EQ(coinsOf("Ann"), 3);
  EXPECT_EQ(index().entries.at(1).file, kDemoFileNumber) << "its own record, not a new one";
  EXPECT_EQ(file(kIndexFile), indexText(index().currentEntry().name, {{"Ann", "3"}, {"DemoUser", kDemoFileNumber}}));
  EXPECT_EQ(logged("was missing: rebuilt from 2 record files"), 1u);
  size_t records = 0;
  for (const auto& [path, unused] : host().files) records += path.find(".dat") != std::string::npos;
  EXPECT_EQ(records, 2u) << "no record is made";

  restart();
  EXPECT_EQ(names(), (Names{"Ann", "DemoUser"}));
  EXPECT_EQ(coinsOf("DemoUser"), 777);
}

TEST_F(ProfileIndexRebuildTest, AFirstStartSaysNothingOfARebuild) {
  EXPECT_EQ(names(), (Names{"DemoUser"}));
  EXPECT_EQ(logged("rebuilt"), 0u);
}

TEST_F(ProfileIndexRebuildTest, AnIndexElementOfAnotherNameIsNoProfileAndIsKept) {
  const std::string unknown = "<Cloud Name=\"A\" File=\"4\" Sync=\"on\">\n\t<Peer Id=\"7\" />\n</Cloud>\n";
  host().files[kIndexFile].bytes =
      "<?xml version=\"1.0\"?>\n<ActiveUser Name=\"A\" />\n<User Name=\"A\" File=\"1\" />\n" + unknown +
      "<User Name=\"B\" File=\"2\" />\n";
  host().files[recordPath("1")].bytes = recordText("A", 10);
  host().files[recordPath("2")].bytes = recordText("B", 20);
  EXPECT_EQ(names(), (Names{"A", "B"}));
  EXPECT_FALSE(exists(recordPath("4"))) << "no record is made for it";

  index().addUser("C");
  index().switchTo("B");
  ASSERT_TRUE(index().removeUser("A"));
  EXPECT_EQ(names(), (Names{"B", "C"}));
  EXPECT_EQ(file(kIndexFile), "<?xml version=\"1.0\"?>\n<ActiveUser Name=\"B\" />\n" + unknown +
                                  "<User Name=\"B\" File=\"2\" />\n<User Name=\"C\" File=\"177672\" />\n")
      << "written back as it was read";
  restart();
  EXPECT_EQ(names(), (Names{"B", "C"}));
}

}  // namespace
