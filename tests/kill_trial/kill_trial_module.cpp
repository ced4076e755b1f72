// The kill trial's module (kill_trial.q86): the game's own player-data
// code on the real host and file system, performing the trial's operations
// (trial_model.h) one after another until the driver kills the host. It
// reads "trial.txt" (the operations the driver saw completed, and "run" or
// "check"), reports the player data it loaded, then for each operation
// says "KT begin <n>", performs it, waits until its files have landed and
// says "KT done <n>".
#include <cstdlib>
#include <string>

#include "module/engine/api/api_stubs.h"
#include "module/game/services/achievements/achievements.h"
#include "module/game/services/player/player_file_writer.h"
#include "module/game/services/player/profile_index.h"
#include "module/game/services/player/safe_file.h"
#include "module/game/services/player/user_record.h"
#include "module/game/test/achievements_access.h"
#include "tests/fixtures/check_output/check_output.h"
#include "tests/kill_trial/trial_model.h"

namespace {

using checks::say;
using namespace killtrial;

// A run nobody kills ends by itself.
constexpr uint64_t kMaxOperations = 20000;

State loadedState() {
  ProfileIndex* index = ProfileIndex::instance();
  State state;
  for (const ProfileEntry& entry : index->entries) {
    const UserRecord* record = index->recordFor(entry.name);
    state.profiles.push_back(Profile{entry.name, record ? record->getCoins() : -1, record ? record->glassBroken : -1});
  }
  if (index->activeIndex >= 0) state.active = index->currentEntry().name;
  state.achievements = AchievementsTestAccess::getActivatedNames(*Achievements::instance());
  return state;
}

// Brings the saves from the state before operation n to `target`, the
// state after it. Changes are set to their targets rather than added, so
// that an operation whose files landed before a kill cut its report can
// be done again.
void perform(uint64_t n, const State& target) {
  ProfileIndex* index = ProfileIndex::instance();
  const Step s = step(n);
  UserRecord* record = UserRecord::current();
  switch (s.operation) {
    case Operation::kAddProfile: index->addUser(s.profile); break;
    case Operation::kCoins: record->addCoins(target.find(target.active)->coins - record->getCoins()); break;
    case Operation::kSwitch: index->switchTo(target.active); break;
    case Operation::kAddThrowAway: index->addUser(kThrowAway); break;
    case Operation::kRemoveThrowAway: index->removeUser(kThrowAway); break;
    case Operation::kRunEnd: {
      // As the end-of-run screen orders it: the achievements' save is
      // handed over first, the record's when the change set ends.
      const Profile* profile = target.find(target.active);
      UserRecord::ChangeSet change(record);
      record->glassBroken = profile->glass;
      Achievements::onGlassBroken(0);
      record->addCoins(profile->coins - record->getCoins());
      break;
    }
  }
}

void quit() {
  PlayerFileWriter::shutdown();
  ProfileIndex::destroy();
  Achievements::destroy();
}

}  // namespace

int gameMain(int, char**) {
  say("KT start");
  std::string orders;
  readWholeFile("trial.txt", orders);
  char* rest = nullptr;
  uint64_t done = std::strtoull(orders.c_str(), &rest, 10);
  const bool checkOnly = std::string(rest).find("check") != std::string::npos;

  const State loaded = loadedState();
  say("KT loaded %s", loaded.text().c_str());
  if (checkOnly) {
    quit();
    say("KT checked");
    return 0;
  }
  // The next operation landed whole although the kill came before its report.
  State state = stateAfter(done);
  if (loaded == apply(state, done + 1)) state = apply(std::move(state), ++done);

  for (uint64_t n = done + 1; n <= done + kMaxOperations; ++n) {
    State target = apply(state, n);
    say("KT begin %llu", static_cast<unsigned long long>(n));
    perform(n, target);
    PlayerFileWriter::instance()->waitIdle();
    say("KT done %llu", static_cast<unsigned long long>(n));
    state = std::move(target);
    qkapi::qvoDeviceYield(0);
  }
  quit();
  say("KT never killed");
  return 1;
}
