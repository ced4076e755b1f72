// Player files that are on disk but cannot be read (no permission, a
// foreign owner) and a saves folder that cannot be listed: none is taken
// for a missing or damaged file. They, their ".new" and their ".bak" stay
// byte for byte after a start and saves, standard error says so once with
// the path and the reason, and the game plays on with what it could read.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "module/game/services/player/test/player_safety_fixture.h"

namespace {

constexpr int32_t kAccessDenied = 1003;

class PlayerUnreadableTest : public PlayerSafetyTest {
 protected:
  // Profiles A, B (active) and C in files 1-3; B's record also has a
  // ".bak" with 19 coins, and the index a ".bak" listing A and B, A active.
  void writeFixture() {
    writeThreeProfiles("B");
    host().files[recordPath("2") + ".bak"].bytes = recordText("B", 19);
    host().files[std::string(kIndexFile) + ".bak"].bytes = indexText("A", {{"A", "1"}, {"B", "2"}});
  }
  // The bytes of every file whose path starts with `prefix`.
  std::map<std::string, std::string> filesUnder(const std::string& prefix) {
    PlayerFileWriter::instance()->waitIdle();
    std::map<std::string, std::string> found;
    for (const auto& [path, file] : host().files)
      if (path.compare(0, prefix.size(), prefix) == 0) found[path] = file.bytes;
    return found;
  }
  // Saves every kind of player file once: the active record, the index
  // (switching and adding) and the achievements.
  static void saveEverything() {
    user().addCoins(5);
    index().switchTo("A");
    user().addCoins(1);
    index().addUser("D");
    Achievements::unlockDamn();
  }
};

struct Case {
  const char* what;
  std::function<void(qkfake::FakeHost&)> fault;
  std::string kept;                // the files (by the start of their path) left as they are
  std::string said;                // the line on standard error
  std::vector<std::string> names;  // the profiles listed at start
  const char* active;
  int32_t coinsOfB;
};

TEST_F(PlayerUnreadableTest, WhatCannotBeReadIsLeftAsItIsAndPlayGoesOn) {
  const std::string denied = " (it is in its folder but does not open for reading): ";
  const std::string tail = ", its .new and its .bak are left as they are, and nothing is saved over them until it "
                           "can be read";
  const Case cases[] = {
      {"an unreadable record", [](auto& h) { h.openErrors[recordPath("2")] = kAccessDenied; }, "./Saves/2.dat",
       "Cannot read ./Saves/2.dat" + denied + "./Saves/2.dat" + tail, Names{"A", "B", "C"}, "B", 19},
      {"an unreadable copy of a record", [](auto& h) { h.openErrors[recordPath("2") + ".bak"] = kAccessDenied; },
       "./Saves/2.dat", "Cannot read ./Saves/2.dat.bak" + denied + "./Saves/2.dat" + tail, Names{"A", "B", "C"}, "B",
       20},
      {"an unreadable index", [](auto& h) { h.openErrors[kIndexFile] = kAccessDenied; }, kIndexFile,
       "Cannot read ./Saves/colgen.rao" + denied + "./Saves/colgen.rao" + tail, Names{"A", "B"}, "A", 20},
      {"an unreadable index without a readable copy",
       [](auto& h) {
         h.openErrors[kIndexFile] = kAccessDenied;
         h.openErrors[std::string(kIndexFile) + ".bak"] = kAccessDenied;
       },
       kIndexFile, "Cannot read ./Saves/colgen.rao" + denied + "./Saves/colgen.rao" + tail, Names{"A", "B", "C"},
       "A", 20},
      {"a folder that cannot be listed",
       [](auto& h) {
         h.directories.insert("./Saves/");
         h.listErrors["./Saves/"] = kAccessDenied;
       },
       "./Saves/",
       "Cannot list ./Saves/ (permission denied, file error 1003): nothing in it is changed, and nothing is saved "
       "there until it can be listed",
       Names{"A", "B", "C"}, "B", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    host().reset();
    writeFixture();
    c.fault(host());
    const auto before = filesUnder(c.kept);

    EXPECT_EQ(names(), c.names);
    EXPECT_EQ(index().currentEntry().name, c.active);
    EXPECT_EQ(coinsOf("B"), c.coinsOfB) << "what could be read";
    saveEverything();
    EXPECT_EQ(names().back(), "D") << "play goes on";
    EXPECT_EQ(filesUnder(c.kept), before) << "byte for byte, and nothing added";
    EXPECT_EQ(saidLines("Cannot "), Names{c.said});

    restart();
    index().switchTo("B");
    user().addCoins(2);
    EXPECT_EQ(filesUnder(c.kept), before) << "a second start";
    EXPECT_EQ(saidLines("Cannot "), (Names{c.said, c.said})) << "once per start";
    index().switchTo("A");
    EXPECT_TRUE(index().removeUser("B"));
    EXPECT_EQ(filesUnder(c.kept), before) << "removing the profile";
  }
}

// A record file the unreadable index might not name would be orphaned once
// the index reads again: while it cannot be read, no record file is made,
// neither for "DemoUser" when no profile is found nor for one the player adds.
TEST_F(PlayerUnreadableTest, NoRecordFileIsMadeWhileTheIndexCannotBeRead) {
  struct NoRecordCase {
    const char* what;
    std::function<void(qkfake::FakeHost&)> files;  // besides the unreadable index
    Names names;                                   // the profiles listed at start
    int32_t coins;                                 // the active profile's
  };
  const std::string demo = kDemoRecordFile;
  const NoRecordCase cases[] = {
      {"the copy a first start leaves, no profile active in it",
       [&](auto& h) {
         h.files[std::string(kIndexFile) + ".bak"].bytes = indexText("", {});
         h.files[demo].bytes = recordText("DemoUser", 777);
       },
       Names{"DemoUser"}, 777},
      {"no copy, a record", [&](auto& h) { h.files[demo].bytes = recordText("DemoUser", 777); }, Names{"DemoUser"},
       777},
      {"no copy and no record", [](auto&) {}, Names{"DemoUser"}, 0},
      {"a copy listing A and B",
       [](auto& h) {
         h.files[std::string(kIndexFile) + ".bak"].bytes = indexText("A", {{"A", "1"}, {"B", "2"}});
         h.files["./Saves/1.dat"].bytes = recordText("A", 10);
         h.files["./Saves/2.dat"].bytes = recordText("B", 20);
       },
       Names{"A", "B"}, 10},
  };
  for (const NoRecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    host().reset();
    host().files[kIndexFile].bytes = indexText("DemoUser", {{"DemoUser", kDemoFileNumber}});
    c.files(host());
    host().openErrors[kIndexFile] = kAccessDenied;
    auto recordFiles = [&] {
      Names found;
      for (const auto& [path, bytes] : filesUnder("./Saves/"))
        if (path.find(".dat") != std::string::npos) found.push_back(path);
      return found;
    };
    const Names before = recordFiles();

    EXPECT_EQ(names(), c.names);
    EXPECT_EQ(user().getCoins(), c.coins) << "the profile's own record, not a blank one";
    index().addUser("New");
    user().addCoins(3);
    EXPECT_EQ(user().getCoins(), 3) << "the new profile plays";
    index().addUser("Newer");
    index().switchTo(c.names.front());
    EXPECT_EQ(recordFiles(), before);
    EXPECT_EQ(saidLines("Profiles added now are played but not saved").size(), 1u) << "said once";
  }
}

TEST_F(PlayerUnreadableTest, ReadableFilesBesideAnUnreadableRecordAreSavedAsEver) {
  writeFixture();
  host().openErrors[recordPath("2")] = kAccessDenied;
  index().switchTo("A");
  user().addCoins(5);
  restart();
  host().openErrors.clear();
  EXPECT_EQ(coinsOf("A"), 15);
  EXPECT_EQ(index().currentEntry().name, "A");
  EXPECT_EQ(coinsOf("B"), 20) << "its own file, now readable";
}

}  // namespace
