// The fixture of the tests of player data under kills, damage and failing
// saves: profiles and record files written straight to the fake disk, and
// what the game said on standard error.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "module/game/services/player/test/player_test_fixture.h"

class PlayerSafetyTest : public PlayerTest {
 protected:
  using Names = std::vector<std::string>;

  static ProfileIndex& index() { return *ProfileIndex::instance(); }
  static Names names() {
    Names list;
    for (const ProfileEntry& entry : index().entries) list.push_back(entry.name);
    return list;
  }
  static std::string recordPath(const std::string& file) { return "./Saves/" + file + ".dat"; }
  // A record file of the profile holding `coins`; `version` and `more`
  // (children of its User element) as a newer game might write them.
  static std::string recordText(const std::string& name, int32_t coins, int32_t version = 5,
                                const std::string& more = "") {
    return "<?xml version=\"1.0\"?>\n<Root Version=\"" + std::to_string(version) + "\"><User Name=\"" + name +
           "\"><GameStats><Coins Value=\"" + std::to_string(coins) + "\"/></GameStats>" + more + "</User></Root>\n";
  }
  // An index listing the profiles (name, file number), the named one active.
  static std::string indexText(const std::string& active,
                               const std::vector<std::pair<std::string, std::string>>& users) {
    std::string text = "<?xml version=\"1.0\"?>\n<ActiveUser Name=\"" + active + "\" />\n";
    for (const auto& [name, file] : users) text += "<User Name=\"" + name + "\" File=\"" + file + "\" />\n";
    return text;
  }
  // Profiles A, B and C in files 1, 2 and 3 with 10, 20 and 30 coins.
  void writeThreeProfiles(const std::string& active) {
    host().files[kIndexFile].bytes = indexText(active, {{"A", "1"}, {"B", "2"}, {"C", "3"}});
    for (int i = 0; i < 3; ++i)
      host().files[recordPath(std::to_string(i + 1))].bytes = recordText(std::string(1, char('A' + i)), 10 * (i + 1));
  }
  // The coins of a listed profile's open record; -1 when it is not listed.
  static int32_t coinsOf(const std::string& name) {
    UserRecord* record = index().recordFor(name);
    return record ? record->getCoins() : -1;
  }
  // The lines the game wrote on standard error that start with `head`.
  Names saidLines(const std::string& head) {
    PlayerFileWriter::instance()->waitIdle();
    Names lines;
    for (const std::string& line : host().output)
      if (line.rfind(head, 0) == 0) lines.push_back(line);
    return lines;
  }
  // Ends a simulated kill: file operations work again, open handles are
  // gone, and memory is forgotten as by a new process.
  void afterKill() {
    host().fileOpsLeft = -1;
    host().openFiles.clear();
    restart();
  }
};
