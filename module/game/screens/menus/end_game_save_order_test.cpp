// The end of a run changes the record and the achievements: the
// achievements' file lands first, so that a kill between the two keeps
// what the Steam client was told, with the record as before the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "module/game/screens/test/end_game_fixture.h"
#include "module/game/services/player/player_file_writer.h"
#include "module/game/test/user_record_access.h"

namespace {

class EndGameSaveOrderTest : public EndGameScreenTest {
 protected:
  // The player files renamed into place from the `from`-th rename on.
  std::vector<std::string> landed(size_t from) {
    PlayerFileWriter::instance()->waitIdle();
    std::vector<std::string> paths;
    const auto& renames = host().renames;
    for (size_t i = from; i < renames.size(); ++i)
      if (renames[i].first == renames[i].second + ".new") paths.push_back(renames[i].second);
    return paths;
  }
};

TEST_F(EndGameSaveOrderTest, TheAchievementsLandBeforeTheRecord) {
  const std::string record = UserRecordTestAccess::getPath(*UserRecord::current());
  PlayerFileWriter::instance()->waitIdle();
  const size_t from = host().renames.size();
  RunResult run;
  run.completed = 1;
  run.minutes = 1;
  run.timeMs = 60000;
  run.points = 500;
  run.bonusesTotal = run.bonusesTaken = 5;
  run.tricksTotal = run.tricksDone = 2;
  show("DOWNTOWN_STORY_01", run);
  const std::vector<std::string> files = landed(from);
  ASSERT_FALSE(files.empty());
  EXPECT_EQ(files.back(), record) << "the record last";
  EXPECT_EQ(std::count(files.begin(), files.end(), record), 1) << "in one save";
  EXPECT_NE(std::find(files.begin(), files.end(), "./Saves/ach.sou"), files.end());
}

}  // namespace
