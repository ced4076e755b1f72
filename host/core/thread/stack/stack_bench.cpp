// Cost of crossing into the host: a plain call, a thunk call that stays on
// the stack, a thunk call from an application stack onto the thread's own
// stack, and a fibre switch there and back.
#include <benchmark/benchmark.h>

#include "host/boot/subsystem_start.h"
#include "host/core/config/config.h"
#include "host/core/device/thread_state.h"
#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/stack/fibre.h"
#include "host/core/thread/stack/stack_switch.h"

namespace {

__attribute__((noinline)) int64_t hostAdd(int64_t a, int64_t b) { return a + b; }

// Brings up what the thunk and fibre calls rely on: heap, the Config and Fibre subsystems, device
// and thread state, the API lock, and this thread's fibre block and switch record; the setting
// written last decides whether thunk calls switch stacks.
void boot(bool stackSwitch) {
  qvoLoaderHeapInit();
  qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG | QVO_SUBSYSTEM_FIBRE);
  qvoDeviceStateSlotAlloc();
  qvoDeviceThreadInit();
  qvoApiLockCreate();
  qvoFibreThreadInit();
  qvoStackThreadInit();
  qvoConfigSetString("qvo", "SysStackSwitch", stackSwitch ? "1" : "0");
  qvoStackSwitchLoadSettings();
}

// Ending the subsystems also ends Fibre, which empties this thread's fibre block.
void shutDown() {
  qvoStackThreadTerminate();
  qvoApiLockDestroy();
  qvoDeviceThreadTerminate();
  qvoDeviceStateSlotFree();
  qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
  qvoLoaderHeapTerminate();
}

using Add = int64_t (*)(int64_t, int64_t);

void BM_PlainCall(benchmark::State& state) {
  // Calling through a pointer the optimiser cannot see keeps hostAdd a real call, the baseline for
  // the thunk benchmarks.
  Add add = hostAdd;
  benchmark::DoNotOptimize(add);
  int64_t sum = 0;
  for (auto _ : state) benchmark::DoNotOptimize(sum = add(sum, 1));
}
BENCHMARK(BM_PlainCall);

void BM_ThunkCallOnTheSameStack(benchmark::State& state) {
  boot(false);
  // Stack switching is off here, so each thunk call stays on the benchmark's own stack.
  auto add = reinterpret_cast<Add>(qvoStackMakeThunk(reinterpret_cast<void*>(&hostAdd), 8, 0, 0));
  int64_t sum = 0;
  for (auto _ : state) benchmark::DoNotOptimize(sum = add(sum, 1));
  shutDown();
}
BENCHMARK(BM_ThunkCallOnTheSameStack);

// Runs on an application stack, so each thunk call crosses to the thread's own stack and back.
int32_t runLoop(void* raw) {
  auto& state = *static_cast<benchmark::State*>(raw);
  auto add = reinterpret_cast<Add>(qvoStackMakeThunk(reinterpret_cast<void*>(&hostAdd), 8, 0, 0));
  int64_t sum = 0;
  for (auto _ : state) benchmark::DoNotOptimize(sum = add(sum, 1));
  return 0;
}

void BM_ThunkCallFromTheApplicationStack(benchmark::State& state) {
  boot(true);
  qvoStackRunOnNewStack(runLoop, &state, 256 * 1024, nullptr);
  shutDown();
}
BENCHMARK(BM_ThunkCallFromTheApplicationStack);

// Every Resume of this context returns it to the point after its last Resume of main; it only
// returns once running is false.
int32_t pingPong(void* raw) {
  auto* running = static_cast<bool*>(raw);
  while (*running) qvoFibreResume(qvoFibreMain());
  return 0;
}

void BM_FibreSwitchThereAndBack(benchmark::State& state) {
  boot(true);
  bool running = true;
  qvoFibreContext* context = qvoFibreCreate(pingPong, 64 * 1024, &running, nullptr, true);
  // One iteration is two switches: into the context, then back to main.
  for (auto _ : state) qvoFibreResume(context);
  // Clearing the flag first lets the loop end, so Run can finish the context and free it.
  running = false;
  qvoFibreRun(context);
  shutDown();
}
BENCHMARK(BM_FibreSwitchThereAndBack);

}  // namespace

BENCHMARK_MAIN();
