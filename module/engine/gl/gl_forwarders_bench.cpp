// A forwarded GL call against the same call straight through the API stub,
// both reaching a driver slot that does nothing; the ratio is reported.
#include <benchmark/benchmark.h>

#include <chrono>

#include "module/engine/api/api_bind.h"
#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/test/fake_host.h"

namespace {

void noOpBlendFunc(GLenum, GLenum) {}

void bindNoOpDriver() {
  testGameMain() = TestGameMain{};
  qkfake::FakeHost::get().reset();
  QkApiEntryOf(QkApiSlot_glBlendFunc).function = reinterpret_cast<void*>(noOpBlendFunc);
}

constexpr int kCalls = 1024;

void BM_ForwardedCall(benchmark::State& state) {
  bindNoOpDriver();
  for (auto _ : state)
    for (int i = 0; i < kCalls; ++i) qkgl::glBlendFunc(GLenum(i), 1);
  state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_DirectStubCall(benchmark::State& state) {
  bindNoOpDriver();
  for (auto _ : state)
    for (int i = 0; i < kCalls; ++i) qkapi::glBlendFunc(GLenum(i), 1);
  state.SetItemsProcessed(state.iterations() * kCalls);
}

// Both in one run, so that the ratio compares like with like.
void BM_ForwardedOverDirectRatio(benchmark::State& state) {
  bindNoOpDriver();
  using Clock = std::chrono::steady_clock;
  Clock::duration forwarded{}, direct{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kCalls; ++i) qkgl::glBlendFunc(GLenum(i), 1);
    const auto t1 = Clock::now();
    for (int i = 0; i < kCalls; ++i) qkapi::glBlendFunc(GLenum(i), 1);
    const auto t2 = Clock::now();
    forwarded += t1 - t0;
    direct += t2 - t1;
  }
  state.counters["ratio"] = double(forwarded.count()) / double(direct.count() ? direct.count() : 1);
}

BENCHMARK(BM_ForwardedCall);
BENCHMARK(BM_DirectStubCall);
BENCHMARK(BM_ForwardedOverDirectRatio);

}  // namespace

BENCHMARK_MAIN();
