// Shadowed calls the shadow skips against the same calls reaching Mesa:
// the blend function, a pointer record and a texture bind, with the
// allocations each call makes (none).
#include <benchmark/benchmark.h>

#include "module/engine/gl/gl_bench_layer.h"
#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/gl/gl_state.h"

namespace {

using namespace qkgl;
using namespace qkbench;

constexpr int kCalls = 1024;

// The call, skipped by the shadow or reaching the driver each time.
template <typename Call>
void run(benchmark::State& state, bool skipped, Call call) {
  if (!startLayer()) return state.SkipWithError("Mesa does not start");
  call();  // the shadow holds it from here
  QkGLStateSetShadowing(skipped);
  g_allocations = 0;
  for (auto _ : state)
    for (int i = 0; i < kCalls; ++i) call();
  state.SetItemsProcessed(state.iterations() * kCalls);
  state.counters["allocations/call"] = double(g_allocations) / double(state.iterations() * kCalls);
  endLayer();
}

const GLfloat kCorners[8] = {0, 0, 1, 0, 1, 1, 0, 1};

void blendFunc() { glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }
void pointer() { glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, kCorners); }
void bindTexture() { glBindTexture(GL_TEXTURE_2D, 1); }

void BM_BlendFuncSkipped(benchmark::State& state) { run(state, true, blendFunc); }
void BM_BlendFuncReachingMesa(benchmark::State& state) { run(state, false, blendFunc); }
void BM_PointerSkipped(benchmark::State& state) { run(state, true, pointer); }
void BM_PointerReachingMesa(benchmark::State& state) { run(state, false, pointer); }

// Handle 1 was never generated: its first bind makes its texture.
void BM_TextureBindSkipped(benchmark::State& state) { run(state, true, bindTexture); }
void BM_TextureBindReachingMesa(benchmark::State& state) { run(state, false, bindTexture); }

BENCHMARK(BM_BlendFuncSkipped);
BENCHMARK(BM_BlendFuncReachingMesa);
BENCHMARK(BM_PointerSkipped);
BENCHMARK(BM_PointerReachingMesa);
BENCHMARK(BM_TextureBindSkipped);
BENCHMARK(BM_TextureBindReachingMesa);

}  // namespace

BENCHMARK_MAIN();
