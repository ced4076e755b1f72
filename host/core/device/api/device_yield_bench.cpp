// Cost of the frame loop's yield: a quick yield (within 10 ms of the last
// full one: due timers and the queue only), a check-only yield, and a full
// yield of 0 ms with the device tick.
#include <benchmark/benchmark.h>

#include "host/boot/subsystem_start.h"
#include "host/core/device/api/device_api.h"
#include "host/core/device/device_core.h"
#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/subsystems.h"

namespace {

// The host as the boot starts it, the caller as the game's engine thread.
struct Host {
  Host() {
    qvoLoaderHeapInit();
    qvoSubsystemsInit(QVO_SUBSYSTEM_THREAD_CORE | QVO_SUBSYSTEM_EXT | QVO_SUBSYSTEM_CONFIG |
                      QVO_SUBSYSTEM_CALLBACKS | QVO_SUBSYSTEM_TIMER);
    qvoLoaderSetApplicationRunning(true);
  }
  ~Host() {
    qvoLoaderSetApplicationRunning(false);
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    qvoLoaderHeapTerminate();
  }
};

void QuickYield(benchmark::State& state) {
  Host host;
  for (auto _ : state) {
    // Always just after a full yield.
    qvoDeviceBlock().lastFullYieldMs = qvoDeviceYield(-1);
    benchmark::DoNotOptimize(qvoDeviceYield(0));
  }
}
BENCHMARK(QuickYield);

void CheckOnlyYield(benchmark::State& state) {
  Host host;
  for (auto _ : state) benchmark::DoNotOptimize(qvoDeviceYield(-1));
}
BENCHMARK(CheckOnlyYield);

void FullYieldWithoutWait(benchmark::State& state) {
  Host host;
  for (auto _ : state) {
    qvoDeviceBlock().lastFullYieldMs = 0;  // long ago
    benchmark::DoNotOptimize(qvoDeviceYield(0));
  }
}
BENCHMARK(FullYieldWithoutWait);

}  // namespace

BENCHMARK_MAIN();
