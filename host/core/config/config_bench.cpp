// Loading a configuration text of n settings (a section of one setting
// each, every value different) and looking settings up in a store of n:
// loading must grow linearly with n, a lookup must not grow at all.
#include <benchmark/benchmark.h>

#include <string>

#include "host/boot/subsystem_start.h"
#include "host/core/config/config.h"
#include "host/core/file/api/file_api.h"
#include "host/core/file/config_load.h"
#include "host/core/memory/memory.h"
#include "host/core/system/subsystems.h"

namespace {

std::string settingsText(int64_t count) {
  std::string text;
  text.reserve(size_t(count) * 32);
  for (int64_t i = 0; i < count; ++i) text += "[section" + std::to_string(i) + "]\nkey = value" + std::to_string(i) + "\n";
  return text;
}

struct Host {
  Host() {
    qvoLoaderHeapInit();
    qvoSubsystemsInit(QVO_SUBSYSTEM_FILE | QVO_SUBSYSTEM_CONFIG);
  }
  ~Host() {
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    qvoLoaderHeapTerminate();
  }
  static void freshStore() {
    qvoSubsystemsTerminate(QVO_SUBSYSTEM_CONFIG);
    qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG);
  }
};

// As the boot reads a file: one character at a time through the file API,
// here from a memory file.
void BM_ConfigLoad(benchmark::State& bench) {
  Host host;
  std::string text = settingsText(bench.range(0));
  for (auto _ : bench) {
    bench.PauseTiming();
    Host::freshStore();
    const qvoFile file = qvoFileOpenFromMemory(text.data(), int32_t(text.size()));
    bench.ResumeTiming();
    qvoConfigParseNamedFile(file, "bench.ycf");
  }
  bench.SetItemsProcessed(bench.iterations() * bench.range(0));
  bench.SetComplexityN(bench.range(0));
}

void BM_ConfigLookup(benchmark::State& bench) {
  Host host;
  const std::string text = settingsText(bench.range(0));
  qvoConfigParseText(text.data(), text.size(), "WINDOWS", "", 2);
  const std::string last = "section" + std::to_string(bench.range(0) - 1);
  char out[QVO_CONFIG_VALUE_SIZE];
  for (auto _ : bench) benchmark::DoNotOptimize(qvoConfigGetString(last.c_str(), "key", out));
  bench.SetComplexityN(bench.range(0));
}

BENCHMARK(BM_ConfigLoad)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ConfigLookup)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::o1);

}  // namespace

BENCHMARK_MAIN();
