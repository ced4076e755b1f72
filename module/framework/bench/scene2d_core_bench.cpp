// The scheduler's and the action manager's frame over many targets, on the
// fake host. Each benchmark fits its time against the number of targets
// (linear expected) and counts the host allocations of a steady frame
// (none expected).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "module/engine/api/api_stubs.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fake_host.h"
#include "module/framework/action_manager/cc_action.h"
#include "module/framework/action_manager/cc_action_manager.h"
#include "module/framework/scheduler/cc_scheduler.h"

using namespace scene2d;

namespace {

constexpr float kFrame = 1.0f / 64.0f;

// Every block the run-time layer asks of the host, counted.
uint64_t g_hostAllocations = 0;

void* countedAllocate(size_t size) {
  ++g_hostAllocations;
  return qkapi::qvoMallocBase(size);
}
void* countedResize(void* block, size_t size) {
  ++g_hostAllocations;
  return qkapi::qvoReallocBase(block, size);
}
void countedRelease(void* block) { qkapi::qvoFreeBase(block); }

// The module on a fresh fake host, allocating through the counter.
void startModule() {
  qkfake::FakeHost::get().reset();
  testGameMain() = TestGameMain{};
  QkCrtStartup();
  static const qvoUserMemMgr counting = {countedAllocate, countedResize, countedRelease};
  QkMemMgrSet(&counting);
}

class Target : public CCObject {
 public:
  void update(float dt) override { work += dt; }
  void tick(float elapsed) { work += elapsed; }
  float work = 0.0f;
};

// An action that never ends.
class Endless : public CCAction {
 public:
  void step(float dt) override { elapsed += dt; }
  bool isDone() const override { return false; }
  float elapsed = 0.0f;
};

void reportAllocations(benchmark::State& state, uint64_t before) {
  state.counters["host_allocs_per_frame"] =
      benchmark::Counter(double(g_hostAllocations - before) / double(state.iterations()));
}

// Updates in three priorities, and an interval timer on every fourth target.
void BM_SchedulerUpdate(benchmark::State& state) {
  startModule();
  const int64_t count = state.range(0);
  auto* scheduler = new CCScheduler;
  std::vector<Target*> targets;
  for (int64_t i = 0; i < count; ++i) {
    auto* target = new Target;
    scheduler->scheduleUpdateForTarget(target, int32_t(i % 3) - 1, false);
    if (i % 4 == 0)
      scheduler->scheduleSelector(ccScheduleSel(&Target::tick), target, 0.05f, kCCRepeatForever, 0.0f, false);
    targets.push_back(target);
  }
  scheduler->update(kFrame);  // arms the timers
  const uint64_t before = g_hostAllocations;
  for (auto _ : state) scheduler->update(kFrame);
  reportAllocations(state, before);
  state.SetComplexityN(count);
  state.SetItemsProcessed(state.iterations() * count);
  scheduler->release();
  for (Target* target : targets) target->release();
}
BENCHMARK(BM_SchedulerUpdate)->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN);

// Two actions on every target.
void BM_ActionManagerUpdate(benchmark::State& state) {
  startModule();
  const int64_t count = state.range(0);
  auto* manager = new CCActionManager;
  for (int64_t i = 0; i < count; ++i) {
    auto* target = new Target;
    for (int k = 0; k < 2; ++k) {
      auto* action = new Endless;
      manager->addAction(action, target, false);
      action->release();
    }
    target->release();  // the manager holds it
  }
  const uint64_t before = g_hostAllocations;
  for (auto _ : state) manager->update(kFrame);
  reportAllocations(state, before);
  state.SetComplexityN(count);
  state.SetItemsProcessed(state.iterations() * count);
  manager->release();
}
BENCHMARK(BM_ActionManagerUpdate)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
