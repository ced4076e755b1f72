// The physics step of one body: the sample body as a ragdoll and while
// moves animate it, and cloth grids of 10 x 10 to 40 x 40 nodes, whose
// time is fitted against nodes plus edges (linear expected). A step
// allocates nothing: every allocation in the step is counted.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fake_host.h"
#include "module/framework/base/cc_autorelease_stack.h"
#include "module/framework/director/cc_director.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/body/test/body_test_rig.h"
#include "module/game/body/model_node.h"
#include "tools/bodysample/sample_body.h"

namespace {

uint64_t g_allocations = 0;

}  // namespace

// Every allocation of the process, counted.
void* operator new(size_t size) {
  ++g_allocations;
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }

namespace {

void startModule() {
  qkfake::FakeHost::get().reset();
  testGameMain() = TestGameMain{};
  QkCrtStartup();
}

// The cache is process-wide: each body reads its own description afresh.
// The director goes with the module it was made in.
void stopModule() {
  XmlDocumentCache::destroy();
  scene2d::CCAutoreleaseStack::purge();
  delete scene2d::CCDirector::sharedIfAny();
  QkCrtShutdown(0);
}

void run(benchmark::State& state, BodyRig& rig) {
  const uint64_t before = g_allocations;
  for (auto _ : state) rig.solver()->step();
  state.counters["allocs_per_step"] = benchmark::Counter(double(g_allocations - before) / double(state.iterations()));
}

// Ragdoll (1) or animated (0). The ragdoll settles into free fall; the
// numbers grow without a floor, which the step does not mind.
void BM_SampleBodyStep(benchmark::State& state) {
  startModule();
  {
    BodyRig rig({{"0.xml", bodysample::sampleBodyXml()}}, kModelHuman);
    if (state.range(0)) rig.solver()->activate();
    run(state, rig);
  }
  stopModule();
}
BENCHMARK(BM_SampleBodyStep)->ArgName("active")->Arg(0)->Arg(1);

// A square of cloth hanging from its fixed top row, under an inactive
// solver: every other node swings and every edge is corrected.
std::string clothGrid(int side) {
  std::string nodes;
  std::string edges;
  auto name = [](int row, int column) { return "N" + std::to_string(row) + "_" + std::to_string(column); };
  for (int row = 0; row < side; ++row)
    for (int column = 0; column < side; ++column) {
      nodes += bodyNode(name(row, column), column * 10, row * 10,
                        row == 0 ? "Fixed=\"1\"" : "Cloth=\"1\" Attenuation=\"0.02\"");
      if (column > 0) edges += bodyEdge("H" + name(row, column), name(row, column - 1), name(row, column), 10);
      if (row > 0) edges += bodyEdge("V" + name(row, column), name(row - 1, column), name(row, column), 10);
    }
  return bodyScene(nodes, edges);
}

void BM_ClothGridStep(benchmark::State& state) {
  const auto side = int(state.range(0));
  startModule();
  {
    BodyRig rig(clothGrid(side));
    rig.node("N1_0").setPreviousXYZ(-5, 10, 0);  // a push to set it swinging
    run(state, rig);
    state.SetComplexityN(int64_t(rig.body()->nodes().size() + rig.body()->constraints().size()));
  }
  stopModule();
}
BENCHMARK(BM_ClothGridStep)->DenseRange(10, 40, 10)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
