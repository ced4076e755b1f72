#include "common/dlheap/dl_heap.h"
#include "common/dlheap/test/dl_heap_access.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace qvoDl;

// Extension chunks from the C heap, counted so that a test sees each one
// come back.
int g_chunksOut = 0;
void* obtainChunk(size_t size) {
  ++g_chunksOut;
  return std::malloc(size);
}
void releaseChunk(void* chunk) {
  --g_chunksOut;
  std::free(chunk);
}
constexpr qvoDlGrowth kGrowth = {obtainChunk, releaseChunk};

// A heap over a region of its own.
class DlHeap {
 public:
  explicit DlHeap(size_t regionSize, bool extendable = false)
      : storage_(new (std::align_val_t{16}) char[regionSize]) {
    qvoDlInitState(&state_, storage_.get(), regionSize, extendable ? &kGrowth : nullptr);
  }
  ~DlHeap() { qvoDlReleaseExtensions(&state_); }
  qvoDlState* operator->() { return &state_; }
  qvoDlState* get() { return &state_; }
  void* malloc(size_t n) { return qvoDlMalloc(&state_, n); }
  void free(void* p) { qvoDlFree(&state_, p); }
  void* realloc(void* p, size_t n) { return qvoDlRealloc(&state_, p, n); }
  qvoDlStatistics stats() { return qvoDlStats(&state_); }

 private:
  struct Deleter {
    void operator()(char* p) const { ::operator delete[](p, std::align_val_t{16}); }
  };
  std::unique_ptr<char[], Deleter> storage_;
  qvoDlState state_;
};

// ---- the x86-64 figures --------------------------------------------------------------

struct ChunkCase {
  size_t request;
  size_t chunk;  // 0: refused
};

// Requests map to (n + 8) rounded up to 16, at least 32: one 8-byte size
// word of overhead and 16-byte alignment.
TEST(DlHeapFigures, ChunkSizeOfARequest) {
  const ChunkCase cases[] = {
      {0, 32},   {1, 32},   {24, 32},  {25, 48},   {40, 48},          {41, 64},
      {72, 80},  {73, 96},  {248, 256}, {504, 512}, {29984 - 40, 29984 - 32},
      {0xFFFFFFE0u, 0xFFFFFFF0u},                  // fits the word size now
      {kMaxRequest - 1, 0xFFFFFFFFFFFFFFD0u},
      {kMaxRequest, 0},   {~size_t{0}, 0},         // would wrap: refused
  };
  for (const ChunkCase& c : cases) EXPECT_EQ(requestToChunkSize(c.request), c.chunk) << c.request;
}

TEST(DlHeapFigures, Constants) {
  EXPECT_EQ(kSizeWord, 8u);
  EXPECT_EQ(kAlignment, 16u);
  EXPECT_EQ(kMinChunk, 32u);
  EXPECT_EQ(kFastLimit, 80u);                  // the chunk of a 64-byte request
  EXPECT_EQ(requestToChunkSize(64), kFastLimit);
  EXPECT_EQ(requestToChunkSize(72), kFastLimit);  // largest fast request
  EXPECT_GT(requestToChunkSize(73), kFastLimit);
  EXPECT_EQ(kMaxRequest, 0xFFFFFFFFFFFFFFC0u);   // -2 * smallest chunk
  EXPECT_EQ(kMinLargeSize, 512u);
  EXPECT_EQ(sizeof(qvoDlChunk), kMinChunk);
}

struct BinCase {
  size_t chunk;
  int bin;
};

TEST(DlHeapFigures, BinOfAChunk) {
  const BinCase cases[] = {
      {32, 2},        {48, 3},         {496, 31},                  // exact small bins, size / 16
      {512, 32},      {640, 33},       {768, 34},  {896, 35},      // four per power of two
      {1024, 36},     {2048, 40},      {1u << 24, 92},
      {(1u << 25) - 16, 95}, {1u << 25, 95}, {size_t{1} << 40, 95},  // 2^25 and up share the last
  };
  for (const BinCase& c : cases) EXPECT_EQ(binIndex(c.chunk), c.bin) << c.chunk;
  EXPECT_EQ(fastBinIndex(32), 0);
  EXPECT_EQ(fastBinIndex(80), 3);
  EXPECT_EQ(fastBinIndex(176), kFastBinCount - 1);
}

// ---- allocation through a real heap ------------------------------------------------------

// What a request costs is what the heap's statistics show in use.
TEST(DlHeapAllocation, RequestTakesItsChunkSize) {
  for (size_t request : {size_t{0}, size_t{1}, size_t{24}, size_t{25}, size_t{100}, size_t{1000}, size_t{70000}}) {
    DlHeap heap(1 << 20);
    ASSERT_NE(heap.malloc(request), nullptr);
    EXPECT_EQ(heap.stats().inUseBytes, requestToChunkSize(request)) << request;
  }
}

TEST(DlHeapAllocation, EveryBlockIsSixteenByteAligned) {
  DlHeap heap(1 << 20);
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    const size_t size = random() % 600;
    void* p = heap.malloc(size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
    if (random() % 3 == 0) heap.free(p);
  }
}

TEST(DlHeapAllocation, FreshHeapIsOneFreeChunk) {
  DlHeap heap(65536);
  const qvoDlStatistics st = heap.stats();
  EXPECT_EQ(st.morecoreBytes, 65536u);
  EXPECT_EQ(st.topSize, 65536u);
  EXPECT_EQ(st.inUseBytes, 0u);
  EXPECT_EQ(st.freeChunks, 0u);
  // The top must keep a minimal chunk, and a block pays one size word.
  EXPECT_EQ(st.largestFree, 65536u - kMinChunk - kSizeWord);
}

TEST(DlHeapAllocation, LargestFreeIsTheLargestRequestThatSucceeds) {
  DlHeap heap(65536);
  const size_t largest = heap.stats().largestFree;
  EXPECT_EQ(heap.malloc(largest + 1), nullptr);
  void* p = heap.malloc(largest);
  ASSERT_NE(p, nullptr);
  std::memset(p, 0xAB, largest);
  EXPECT_EQ(heap.malloc(0), nullptr);  // nothing left that keeps a top
}

TEST(DlHeapAllocation, HugeRequestsFailAndLeaveTheHeapUsable) {
  DlHeap heap(65536);
  EXPECT_EQ(heap.malloc(0xFFFFFFE0u), nullptr);
  EXPECT_EQ(heap.malloc(kMaxRequest), nullptr);
  EXPECT_EQ(heap.malloc(~size_t{0}), nullptr);
  EXPECT_EQ(heap.realloc(heap.malloc(16), ~size_t{0}), nullptr);
  EXPECT_NE(heap.malloc(1000), nullptr);
}

TEST(DlHeapAllocation, ExhaustedHeapStillServesSmallerRequests) {
  DlHeap heap(65536);
  std::vector<void*> blocks;
  while (void* p = heap.malloc(1000)) blocks.push_back(p);
  EXPECT_GE(blocks.size(), 60u);
  EXPECT_NE(heap.malloc(100), nullptr);
  for (void* p : blocks) heap.free(p);
  EXPECT_NE(heap.malloc(30000), nullptr);  // merged again
}

TEST(DlHeapAllocation, FreeingEverythingMergesBackIntoOneChunk) {
  DlHeap heap(1 << 20);
  const size_t fresh = heap.stats().largestFree;
  std::vector<void*> blocks;
  for (size_t size : {16, 40, 64, 72, 100, 300, 600, 5000, 70000, 24, 200000}) blocks.push_back(heap.malloc(size));
  for (void* p : blocks) ASSERT_NE(p, nullptr);
  // Free out of order, with fast-bin sizes among them.
  for (size_t i = 0; i < blocks.size(); i += 2) heap.free(blocks[i]);
  for (size_t i = 1; i < blocks.size(); i += 2) heap.free(blocks[i]);
  const qvoDlStatistics st = heap.stats();
  EXPECT_EQ(st.inUseBytes, 0u);
  EXPECT_EQ(st.largestFree, fresh);
  EXPECT_EQ(st.freeChunks, 0u);
}

TEST(DlHeapAllocation, SmallFreedBlockIsReusedFirst) {
  DlHeap heap(65536);
  void* a = heap.malloc(40);
  heap.malloc(40);
  heap.free(a);
  EXPECT_EQ(heap.malloc(40), a);  // from its fast bin
  void* b = heap.malloc(300);
  heap.malloc(40);
  heap.free(b);
  EXPECT_EQ(heap.malloc(300), b);  // exact fit from the unsorted bin
}

TEST(DlHeapAllocation, LargeRequestTakesTheBestFit) {
  DlHeap heap(1 << 20);
  void* big = heap.malloc(8000);
  heap.malloc(16);
  void* fit = heap.malloc(3000);
  heap.malloc(16);
  heap.free(big);
  heap.free(fit);
  heap.malloc(100000);  // sorts both into their bins
  EXPECT_EQ(heap.malloc(2900), fit);
}

// ---- reallocation ----------------------------------------------------------------------

TEST(DlHeapRealloc, GrowsIntoTheTopInPlace) {
  DlHeap heap(65536);
  char* p = static_cast<char*>(heap.malloc(100));
  std::memset(p, 0x5A, 100);
  EXPECT_EQ(heap.realloc(p, 5000), p);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], 0x5A);
}

TEST(DlHeapRealloc, GrowsIntoAFollowingFreeChunk) {
  DlHeap heap(65536);
  char* p = static_cast<char*>(heap.malloc(200));
  void* next = heap.malloc(400);
  heap.malloc(16);  // keeps the top away
  heap.free(next);
  EXPECT_EQ(heap.realloc(p, 500), p);
}

TEST(DlHeapRealloc, MovesWithItsContentsWhenBlocked) {
  DlHeap heap(65536);
  char* p = static_cast<char*>(heap.malloc(200));
  for (int i = 0; i < 200; ++i) p[i] = static_cast<char>(i);
  heap.malloc(16);
  char* q = static_cast<char*>(heap.realloc(p, 1000));
  ASSERT_NE(q, nullptr);
  EXPECT_NE(q, p);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(q[i], static_cast<char>(i));
  EXPECT_FALSE(qvoDlIsHandedOut(heap.get(), p));
}

TEST(DlHeapRealloc, ShrinkKeepsTheBlockAndFreesTheTail) {
  DlHeap heap(65536);
  void* p = heap.malloc(4000);
  heap.malloc(16);
  EXPECT_EQ(heap.realloc(p, 100), p);
  EXPECT_EQ(heap.stats().inUseBytes, requestToChunkSize(100) + requestToChunkSize(16));
}

TEST(DlHeapRealloc, FailureLeavesTheOldBlock) {
  DlHeap heap(65536);
  char* p = static_cast<char*>(heap.malloc(100));
  std::memset(p, 0x11, 100);
  EXPECT_EQ(heap.realloc(p, 1 << 20), nullptr);
  EXPECT_TRUE(qvoDlIsHandedOut(heap.get(), p));
  for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], 0x11);
}

// ---- which pointers are blocks ------------------------------------------------------------

TEST(DlHeapOwnership, OnlyLiveBlockStartsAreHandedOut) {
  DlHeap heap(65536);
  char* p = static_cast<char*>(heap.malloc(100));
  char* small = static_cast<char*>(heap.malloc(20));
  heap.malloc(16);
  char outside[32];
  EXPECT_TRUE(qvoDlIsHandedOut(heap.get(), p));
  EXPECT_FALSE(qvoDlIsHandedOut(heap.get(), p + 16));  // inside a block
  EXPECT_FALSE(qvoDlIsHandedOut(heap.get(), p + 1));
  EXPECT_FALSE(qvoDlIsHandedOut(heap.get(), outside));
  EXPECT_FALSE(qvoDlIsHandedOut(heap.get(), nullptr));
  EXPECT_TRUE(qvoDlContains(heap.get(), p + 16));
  EXPECT_FALSE(qvoDlContains(heap.get(), outside));
  heap.free(p);
  heap.free(small);  // into a fast bin
  EXPECT_FALSE(qvoDlIsHandedOut(heap.get(), p));
  EXPECT_FALSE(qvoDlIsHandedOut(heap.get(), small));
}

// ---- extension (the loader heap's way of growing) -------------------------------------------

TEST(DlHeapExtension, ExtendableHeapGrowsByOsChunks) {
  DlHeap heap(30000, true);
  std::vector<char*> blocks;
  for (int i = 0; i < 200; ++i) {  // 40000 bytes of records
    char* p = static_cast<char*>(heap.malloc(200));
    ASSERT_NE(p, nullptr) << i;
    std::memset(p, i, 200);
    blocks.push_back(p);
  }
  EXPECT_GE(qvoDlExtensionCount(heap.get()), 1);
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(qvoDlContains(heap.get(), blocks[i]));
    ASSERT_TRUE(qvoDlIsHandedOut(heap.get(), blocks[i]));
    ASSERT_EQ(blocks[i][199], static_cast<char>(i));
  }
  // A request larger than the minimum chunk gets a chunk of its own size.
  void* big = heap.malloc(100000);
  ASSERT_NE(big, nullptr);
  std::memset(big, 1, 100000);
  for (char* p : blocks) heap.free(p);
  heap.free(big);
  // Only what closes each old top (fence posts, a tail too small to be a
  // chunk) stays in use.
  const int extensions = qvoDlExtensionCount(heap.get());
  EXPECT_LE(heap.stats().inUseBytes, static_cast<size_t>(80 * extensions));
}

TEST(DlHeapExtension, FixedHeapNeverGrows) {
  DlHeap heap(30000);
  EXPECT_EQ(heap.malloc(40000), nullptr);
  EXPECT_EQ(qvoDlExtensionCount(heap.get()), 0);
}

// The chunks come from the growth's obtain and all go back through its
// release; a heap without growth functions never calls anything.
TEST(DlHeapExtension, ChunksComeFromAndReturnToTheGrowthFunctions) {
  ASSERT_EQ(g_chunksOut, 0);
  {
    DlHeap heap(1000, true);
    for (int i = 0; i < 4; ++i) ASSERT_NE(heap.malloc(40000), nullptr);
    EXPECT_EQ(g_chunksOut, qvoDlExtensionCount(heap.get()));
    EXPECT_GE(g_chunksOut, 4);
  }
  EXPECT_EQ(g_chunksOut, 0);
}

// ---- a long random run against a model --------------------------------------------------------

// Every live block keeps its own fill pattern; overlapping blocks or lost
// free-list links show up as a changed pattern, a crash or a leak.
// ---- pages of large freed chunks ---------------------------------------------------

// The discarded ranges; each is filled with a pattern, as pages read back
// with anything but what was written.
std::vector<std::pair<uintptr_t, size_t>> g_discarded;
void recordDiscard(void* start, size_t length) {
  g_discarded.emplace_back(reinterpret_cast<uintptr_t>(start), length);
  std::memset(start, 0xA5, length);
}

TEST(DlHeapDiscard, LargeFreedChunksGiveTheirWholePagesInsideBack) {
  constexpr size_t kPage = 4096;
  DlHeap heap(4 << 20);
  qvoDlSetDiscard(heap.get(), recordDiscard, kPage);
  g_discarded.clear();
  void* small = heap.malloc(kDiscardMinimum - 64);
  void* large = heap.malloc(3 * kDiscardMinimum);
  void* guard = heap.malloc(64);  // keeps the large one from the top
  heap.free(small);
  EXPECT_TRUE(g_discarded.empty()) << "a chunk below the minimum keeps its pages";
  heap.free(large);
  ASSERT_EQ(g_discarded.size(), 1u);
  const auto [from, length] = g_discarded[0];
  const uintptr_t chunk = reinterpret_cast<uintptr_t>(large) - 16;
  EXPECT_EQ(from % kPage, 0u);
  EXPECT_EQ(length % kPage, 0u);
  EXPECT_GE(from, chunk + sizeof(qvoDlChunk)) << "the header and the links stay";
  EXPECT_LE(from + length, chunk + requestToChunkSize(3 * kDiscardMinimum)) << "the next chunk's header stays";
  EXPECT_GT(length, 3 * kDiscardMinimum - 2 * kPage);
  // The heap goes on whole over the dropped pages.
  std::vector<void*> blocks;
  for (size_t n : {size_t(100), 4 * kDiscardMinimum, size_t(5000), kDiscardMinimum}) {
    blocks.push_back(heap.malloc(n));
    ASSERT_NE(blocks.back(), nullptr);
    std::memset(blocks.back(), 0x3C, n);
  }
  for (void* block : blocks) heap.free(block);
  heap.free(guard);
  const qvoDlStatistics stats = heap.stats();
  EXPECT_EQ(stats.inUseBytes, 0u);
}

TEST(DlHeapDiscard, WithoutADiscardFunctionNothingIsDropped) {
  DlHeap heap(4 << 20);
  g_discarded.clear();
  void* large = heap.malloc(3 * kDiscardMinimum);
  heap.malloc(64);
  heap.free(large);
  EXPECT_TRUE(g_discarded.empty());
}

TEST(DlHeapStress, RandomRunKeepsEveryBlockIntact) {
  for (bool extendable : {false, true}) {
    DlHeap heap(extendable ? 30000 : 1 << 20, extendable);
    std::mt19937 random(12345);
    std::map<char*, std::pair<size_t, unsigned char>> live;
    auto check = [&](char* p) {
      const auto& [size, fill] = live[p];
      for (size_t i = 0; i < size; ++i) ASSERT_EQ(static_cast<unsigned char>(p[i]), fill);
    };
    for (int step = 0; step < 20000; ++step) {
      const unsigned action = random() % 10;
      const size_t size = random() % 8 == 0 ? random() % 20000 : random() % 300;
      if (action < 5 || live.empty()) {
        char* p = static_cast<char*>(heap.malloc(size));
        if (!p) continue;
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        ASSERT_EQ(live.count(p), 0u);
        const auto fill = static_cast<unsigned char>(random());
        std::memset(p, fill, size);
        live[p] = {size, fill};
      } else {
        auto it = live.begin();
        std::advance(it, random() % live.size());
        char* p = it->first;
        check(p);
        if (action < 8) {
          heap.free(p);
          live.erase(p);
        } else {
          const auto [oldSize, fill] = it->second;
          char* q = static_cast<char*>(heap.realloc(p, size));
          if (!q) continue;
          live.erase(p);
          for (size_t i = 0; i < std::min(oldSize, size); ++i) ASSERT_EQ(static_cast<unsigned char>(q[i]), fill);
          std::memset(q, fill, size);
          live[q] = {size, fill};
        }
      }
    }
    for (auto& [p, entry] : live) {
      check(p);
      heap.free(p);
    }
    if (extendable) {
      EXPECT_LE(heap.stats().inUseBytes, static_cast<size_t>(80 * qvoDlExtensionCount(heap.get())));
    } else {
      EXPECT_EQ(heap.stats().inUseBytes, 0u);
      EXPECT_EQ(heap.stats().largestFree, (1u << 20) - kMinChunk - kSizeWord);
    }
  }
}

}  // namespace
