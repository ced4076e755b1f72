// Saves that cannot be written, for each player file on a full disk and in
// a read-only folder: the previous files stay, standard error says so once
// until a save of that file lands again, and the next save tries again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "module/game/services/player/test/player_safety_fixture.h"

namespace {

class PlayerSaveFailureTest : public PlayerSafetyTest {};

struct Fault {
  const char* what;
  std::function<void(qkfake::FakeHost&)> apply;
};

struct SavedFile {
  const char* path;
  std::function<void()> change;  // one change that saves the file
};

TEST_F(PlayerSaveFailureTest, AFileThatCannotBeSavedKeepsItsCopyAndIsSaidOnce) {
  const Fault faults[] = {
      {"full disk", [](qkfake::FakeHost& h) { h.diskSpaceLeft = 10; }},
      {"read-only folder", [](qkfake::FakeHost& h) { h.readOnlyFolders.insert("./Saves/"); }},
  };
  // Each change makes the file differ from the one before.
  int next = 0;
  void (*const unlocks[])() = {Achievements::unlockDamn, Achievements::unlockFriendship, Achievements::unlockLazy,
                               Achievements::unlockFlash, Achievements::unlockHypnotic};
  const SavedFile files[] = {
      {kDemoRecordFile, [] { user().addCoins(1); }},
      {kIndexFile, [&] { ProfileIndex::instance()->switchTo(++next % 2 ? "Ann" : "DemoUser"); }},
      {"./Saves/ach.sou", [&] { unlocks[next++ % 5](); }},
  };
  for (const Fault& fault : faults) {
    for (const SavedFile& saved : files) {
      SCOPED_TRACE(std::string(fault.what) + ", " + saved.path);
      restart();
      host().files.clear();
      host().output.clear();
      host().diskSpaceLeft = -1;
      host().readOnlyFolders.clear();
      next = 0;
      ProfileIndex::instance()->addUser("Ann");
      ProfileIndex::instance()->switchTo("DemoUser");
      Achievements::instance();
      saved.change();
      const auto before = host().files;
      const std::string said =
          std::string("Cannot save ") + saved.path + ": the previous copy is kept, and the next save tries again";

      fault.apply(host());
      saved.change();
      saved.change();
      EXPECT_EQ(saidLines(said), Names{said}) << "once for both saves";
      for (const char* copy : {"", ".bak"})
        EXPECT_EQ(file(saved.path + std::string(copy)), before.count(saved.path + std::string(copy))
                                                            ? before.at(saved.path + std::string(copy)).bytes
                                                            : "<none>")
            << copy << " kept";
      EXPECT_FALSE(exists(saved.path + std::string(".new")));

      host().diskSpaceLeft = -1;
      host().readOnlyFolders.clear();
      saved.change();
      EXPECT_NE(file(saved.path), before.at(saved.path).bytes) << "the next save lands";
      fault.apply(host());
      saved.change();
      EXPECT_EQ(saidLines(said).size(), 2u) << "said again after a save had worked";
    }
  }
}

std::vector<std::string> g_notices;
int32_t recordNotice(const char* text) {
  g_notices.emplace_back(text);
  return 0;
}

TEST_F(PlayerSaveFailureTest, AHostThatTellsNoticesGetsTheFailureInsteadOfTheDebugOutput) {
  restart();
  host().files.clear();
  host().output.clear();
  Achievements::instance();
  Achievements::unlockDamn();
  g_notices.clear();
  host().registerExtension("qvoNotice", {reinterpret_cast<void*>(recordNotice)});
  host().readOnlyFolders.insert("./Saves/");
  Achievements::unlockFriendship();
  const std::string said = "Cannot save ./Saves/ach.sou: the previous copy is kept, and the next save tries again";
  EXPECT_EQ(saidLines("Cannot save"), Names{});
  EXPECT_EQ(g_notices, Names{said + "\n"});
  host().readOnlyFolders.clear();
}

}  // namespace
