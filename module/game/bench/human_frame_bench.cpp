// One human body's frame in the body lab: the sample body running over
// three platforms under its move controller (frame shift, update, skin,
// platform contacts). The project's budget is 0.3 % of a 60 Hz frame, 50
// microseconds, per body.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "module/game/bench/bench_host.h"
#include "module/game/body/human/body_lab.h"
#include "module/game/body/moves/move.h"
#include "module/game/body/moves/move_registry.h"
#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/world/humans/human_run_record.h"
#include "module/game/world/runners/placed_spawn.h"
#include "module/game/world/runners/platform_runner.h"

namespace {

std::unique_ptr<PlatformRunner> platformAt(double x, double y, double width, double height) {
  auto platform = std::make_unique<PlatformRunner>("", x, y, width, height);
  platform->placeAt(Point3D{});
  platform->saveStartState(Point3D{});
  return platform;
}

void BM_HumanFrame(benchmark::State& state) {
  BenchHost bench;
  bench.loadMoves();
  {
    ParticipantDescriptor participant;
    participant.name = "Runner";
    participant.setPlayer(true);
    participant.skins = {"0.xml"};
    participant.lifeTime = 120.0f;
    participant.collectMoves();
    ModelHuman body(&participant, nullptr, makeHumanRunRecord);
    // Three platforms long enough for every iteration of the run.
    auto first = platformAt(-1000, 0, 400000, 100);
    auto second = platformAt(399000, 0, 400000, 100);
    auto third = platformAt(799000, 0, 400000, 100);
    BodyLab lab;
    lab.bodies = {&body};
    lab.platforms = {first.get(), second.get(), third.get()};
    PlacedSpawn spawn(0, -77, "Run|0|0");
    body.spawnAt(spawn.get());
    for (auto _ : state) {
      lab.frame();
      if (!body.isActive() || body.isRagdoll()) {
        state.SkipWithError("the body fell");
        break;
      }
    }
  }
}
BENCHMARK(BM_HumanFrame);

}  // namespace

BENCHMARK_MAIN();
