// The fixture of the player-data tests: the game's fixture, with the
// files the player code wrote readable once the writer is idle.
#pragma once

#include <algorithm>
#include <string>

#include "module/game/services/achievements/achievements.h"
#include "module/game/services/player/player_file_writer.h"
#include "module/game/services/player/profile_index.h"
#include "module/game/services/player/user_record.h"
#include "module/game/test/game_fixture.h"
#include "module/game/test/player_file_writer_access.h"

class PlayerTest : public GameTest {
 protected:
  // A file's bytes once every save handed over has landed; "<none>" when
  // it does not exist.
  std::string file(const std::string& path) {
    PlayerFileWriter::instance()->waitIdle();
    auto it = host().files.find(path);
    return it == host().files.end() ? "<none>" : it->second.bytes;
  }
  bool exists(const std::string& path) { return file(path) != "<none>"; }
  // Saves handed to the writer so far.
  static uint64_t saves() { return PlayerFileWriterTestAccess::submittedCount(*PlayerFileWriter::instance()); }
  // Saves of one file that landed so far (each ends by renaming its new copy
  // into place).
  size_t savesOf(const std::string& path) {
    PlayerFileWriter::instance()->waitIdle();
    return size_t(std::count_if(host().renames.begin(), host().renames.end(),
                                [&](const auto& rename) { return rename.second == path; }));
  }
  static UserRecord& user() { return *UserRecord::current(); }
  // Forgets everything in memory, as a new process would, keeping the files.
  static void restart() {
    PlayerFileWriter::shutdown();
    ProfileIndex::destroy();
    Achievements::destroy();
    XmlDocumentCache::destroy();
  }
};

// The profile index, and the record file of the profile "DemoUser".
inline const char kIndexFile[] = "./Saves/colgen.rao";
inline const char kDemoRecordFile[] = "./Saves/713127305.dat";

// What a record file of the profile "DemoUser" holds around the given
// GameStats, ShopData, Statistics, GadgetsData and ClothesData texts.
inline const char kDemoFileNumber[] = "713127305";
