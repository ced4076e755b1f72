// libFuzzer target: the player's files: the profile index, each profile's
// record and the activated achievements. The input is all of them at once;
// the index is loaded (which loads the records it names), then the
// achievements, as at start; then a run's statistics are added to the
// active record, as at a run's end.
#include <string>

#include "module/game/services/achievements/achievements.h"
#include "module/game/services/player/profile_index.h"
#include "module/game/services/player/user_record.h"
#include "module/game/test/achievements_access.h"
#include "module/game/test/game_fixture.h"
#include "module/game/world/stats/run_statistics.h"
#include "tests/fuzz/fuzz_host.h"

namespace {
volatile size_t g_sink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qkfuzz::startInput();
  for (const char* path : {"./Saves/colgen.rao", "./Saves/ach.sou", "./Saves/0.dat", "./Saves/1.dat", "./Saves/2.dat"})
    qkfuzz::putFile(path, data, size);
  ProfileIndex* index = ProfileIndex::instance();
  g_sink = index->entries.size() + AchievementsTestAccess::getActivatedNames(*Achievements::instance()).size();
  if (UserRecord* record = UserRecord::current()) {
    RunStatistics run;
    run.addDistance(Point3D{1000.0, 0, 0});
    run.addTo(*record);
    g_sink = g_sink + size_t(record->distance);
  }
  resetGameState();
  qkfuzz::endInput();
  return 0;
}
