// One frame of a run's world, setCameraPosition then step, on generated
// tracks of 10 to 10,000 buildings with two bodies running over them. The
// buildings updated and the runners moved per frame are reported as
// counters and stay the same at every size; only the per-building tests
// (occupancy and view) grow with the track, so the time fits O(N) with a
// small slope (the project's budget: under 0.1 microseconds per building).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "module/engine/test/fake_host.h"
#include "module/game/bench/bench_host.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/model_node.h"
#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/stage/runner.h"
#include "module/game/world/buildings/building.h"
#include "module/game/world/humans/human_run_record.h"
#include "module/game/world/layers/layer.h"
#include "module/game/world/runners/placed_spawn.h"
#include "module/game/world/track/track_world.h"

namespace {

constexpr double kBlockWidth = 1000.0;
// The bodies are born again at the start this often, so that they never
// run off the shortest track.
constexpr int kLap = 400;

// Each block: a floor across it, a still runner with a motion track (it
// runs its update every frame its block is occupied) and a trigger.
void putTrack(qkfake::FakeHost& host, int64_t buildings) {
  host.files["bench_set.xml"].bytes = R"(<Root><Buildings><Block Width="1000"><Yard/></Block></Buildings>
      <Sets><L FileName="bench_lib.xml"/></Sets></Root>)";
  host.files["bench_lib.xml"].bytes = R"(<Root><Objects><Yard><Elements>
      <Platform X="0" Y="0" Width="1000" Height="100"/>
      <Platform X="100" Y="-600" Width="10" Height="10" FramesToMove="1000000" Vx="0"/>
      <Trigger Type="0" X="400" Y="-300" Width="50" Height="50"/>
      </Elements></Yard></Objects></Root>)";
  std::string track = R"(<Root><Sets><S FileName="bench_set.xml"/></Sets><Layers><Play Type="3" Factor="1">)";
  for (int64_t i = 0; i < buildings; ++i)
    track += R"(<Block DeltaX="0" DeltaY="0" BoxX="0" BoxY="-1000" BoxWidth="1000" BoxHeight="1100"/>)";
  track += "</Play></Layers></Root>";
  host.files["bench_track.xml"].bytes = track;
}

void BM_TrackFrame(benchmark::State& state) {
  const int64_t buildings = state.range(0);
  BenchHost bench;
  putTrack(bench.host, buildings);
  bench.loadMoves();
  {
    TrackWorld world("bench_track.xml", nullptr);
    for (Runner* runner : world.runners()) runner->startOwnMotion();
    std::vector<std::unique_ptr<ParticipantDescriptor>> participants;
    std::vector<std::unique_ptr<ModelHuman>> bodies;
    for (bool player : {true, false}) {
      auto participant = std::make_unique<ParticipantDescriptor>();
      participant->name = player ? "Runner" : "Cop";
      participant->setPlayer(player);
      participant->skins = {"0.xml"};
      participant->lifeTime = 120.0f;
      participant->collectMoves();
      bodies.push_back(std::make_unique<ModelHuman>(participant.get(), nullptr, makeHumanRunRecord));
      participants.push_back(std::move(participant));
      bodies.back()->setStarted(true);
      bodies.back()->setInPlay(true);
      world.addBody(bodies.back().get());
    }
    world.bindLayers();
    const Layer& play = *world.mainLayer();
    const auto startLap = [&] {
      for (size_t i = 0; i < bodies.size(); ++i) {
        PlacedSpawn spawn(500.0 + 100.0 * double(i), -77, "Run|0|0");
        bodies[i]->spawnAt(spawn.get());
      }
    };

    startLap();
    int frame = 0;
    double updated = 0, moved = 0;
    for (auto _ : state) {
      if (++frame % kLap == 0) startLap();
      const Point3D& at = bodies[0]->findNode("COM")->position();
      // The view lies left of and above the camera point.
      world.setCameraPosition(float(at.x + 380.0), float(at.y + 255.0));
      world.step();

      state.PauseTiming();
      for (const Building* building : play.activation().buildings())
        updated += building->area().intersects(play.viewRect());
      for (const Building* building : play.activation().occupied())
        for (const Runner* runner : building->allRunners()) moved += runner->isMoving();
      state.ResumeTiming();
    }
    state.counters["buildings_updated"] = benchmark::Counter(updated / double(state.iterations()));
    state.counters["runners_moved"] = benchmark::Counter(moved / double(state.iterations()));
    state.SetComplexityN(buildings);
    // The bodies go before the world whose runners their statistics read.
    bodies.clear();
  }
}
BENCHMARK(BM_TrackFrame)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
