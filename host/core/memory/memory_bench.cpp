// Small-block churn: the Doug Lea heap's fast bins against the C heap.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "common/dlheap/dl_heap.h"

namespace {

// Eight MiB. The heap gets no growth callbacks, so this region must hold the largest batch, 64
// blocks of 1000 bytes.
constexpr size_t kRegion = 8 << 20;
constexpr int kBatch = 64;

struct Heap {
  Heap() : region(static_cast<char*>(::operator new(kRegion, std::align_val_t{16}))) {
    qvoDlInitState(&state, region, kRegion, nullptr);
  }
  ~Heap() { ::operator delete(region, std::align_val_t{16}); }
  char* region;
  qvoDlState state;
};

// Each iteration takes 64 blocks and then frees them all, so the same blocks keep cycling through
// the heap's free lists.
void BM_DlHeapSmallBlocks(benchmark::State& bench) {
  auto heap = std::make_unique<Heap>();
  const size_t size = static_cast<size_t>(bench.range(0));
  void* blocks[kBatch];
  for (auto _ : bench) {
    for (void*& p : blocks) p = qvoDlMalloc(&heap->state, size);
    // Keeps the compiler from dropping the allocations as unused.
    benchmark::DoNotOptimize(blocks);
    for (void* p : blocks) qvoDlFree(&heap->state, p);
  }
  // Counts blocks, so items per second means allocation and free pairs.
  bench.SetItemsProcessed(bench.iterations() * kBatch);
}

void BM_CHeapSmallBlocks(benchmark::State& bench) {
  const size_t size = static_cast<size_t>(bench.range(0));
  void* blocks[kBatch];
  for (auto _ : bench) {
    for (void*& p : blocks) p = std::malloc(size);
    benchmark::DoNotOptimize(blocks);
    for (void* p : blocks) std::free(p);
  }
  bench.SetItemsProcessed(bench.iterations() * kBatch);
}

BENCHMARK(BM_DlHeapSmallBlocks)->Arg(16)->Arg(64)->Arg(200)->Arg(1000);
BENCHMARK(BM_CHeapSmallBlocks)->Arg(16)->Arg(64)->Arg(200)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
