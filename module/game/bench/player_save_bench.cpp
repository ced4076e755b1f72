// One save of a typical profile record (30 tracks with points, time,
// stars and quests, 20 items, 3 gadgets; about 8 KB). The engine thread's
// share is serialising and handing over; the budget is 1 % of a 60 Hz
// frame (0.17 ms). The writer's whole save (safe order) is measured
// beside it on the fake host's in-memory files.
#include <benchmark/benchmark.h>

#include <string>

#include "module/engine/ext/ext_stubs.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fake_host.h"
#include "module/game/services/player/player_file_writer.h"
#include "module/game/services/player/profile_index.h"
#include "module/game/services/player/safe_file.h"
#include "module/game/services/player/user_record.h"

namespace {

struct Session {
  Session() {
    qkfake::FakeHost::get().reset();
    qkfake::FakeHost::get().registerThreadExtension();
    QkExtResetAll();
    QkCrtStartup();
    UserRecord& record = *UserRecord::current();
    UserRecord::ChangeSet change(&record);
    for (int i = 0; i < 30; ++i) {
      const std::string track = "LOCATION_STORY_" + std::to_string(i);
      record.setPoints(track, 12000 + i);
      record.setTime(track, 1, i, 50);
      record.storeStars(track, i % 4);
    }
    for (int i = 0; i < 20; ++i) record.addShopItem("ITEM_" + std::to_string(i), i < 10 ? "TRICK" : "CLOTHING", false);
    record.setGadgets({{"MAGNET", 0}, {"SHIELD", 1}, {"BOOST", 2}});
    record.addCoins(123456);
  }
  ~Session() {
    PlayerFileWriter::shutdown();
    ProfileIndex::destroy();
    QkCrtShutdown(0);
  }
};

void BM_SaveOnTheEngineThread(benchmark::State& state) {
  Session session;
  UserRecord& record = *UserRecord::current();
  state.counters["bytes"] = double(record.serialise().size());
  for (auto _ : state) record.save();
  PlayerFileWriter::instance()->waitIdle();
}
BENCHMARK(BM_SaveOnTheEngineThread)->Unit(benchmark::kMicrosecond);

void BM_WholeSafeWrite(benchmark::State& state) {
  Session session;
  const std::string bytes = UserRecord::current()->serialise();
  for (auto _ : state) writeFileSafely("./Saves/bench.dat", bytes);
}
BENCHMARK(BM_WholeSafeWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
