/*
 * Drives the loader heap only through its public calls, with test-access helpers reading the heap
 * pointer and its Doug Lea state. The fixture opens the heap before each test and closes it after,
 * so each fixture test starts on a newly created heap. The one plain TEST runs with no heap open
 * and checks the failure path. The tests cover repeated starts, growth past the region, zeroing
 * and alignment, reallocation, ignored pointers and concurrent use.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/dlheap/test/dl_heap_access.h"
#include "host/core/memory/memory.h"
#include "host/core/memory/memory_internal.h"
#include "host/core/memory/test/memory_access.h"
#include "host/core/system/state_blocks.h"

namespace {

class LoaderHeapTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(qvoLoaderHeapInit(), 0); }
  void TearDown() override { qvoLoaderHeapTerminate(); }
};

// A second init must keep the same heap, and terminate must clear both the mask bit and the heap
// pointer.
TEST_F(LoaderHeapTest, OpensAndReleasesStateBlockTwo) {
  EXPECT_TRUE(qvoStateBlockMask() & (1u << QVO_STATE_BLOCK_LOADER_HEAP));
  qvoDlState* heap = qvoMemoryTestAccess::LoaderHeap();
  EXPECT_EQ(qvoLoaderHeapInit(), 0);  // a second start does nothing
  EXPECT_EQ(qvoMemoryTestAccess::LoaderHeap(), heap);
  qvoLoaderHeapTerminate();
  EXPECT_FALSE(qvoStateBlockMask() & (1u << QVO_STATE_BLOCK_LOADER_HEAP));
  EXPECT_EQ(qvoMemoryTestAccess::LoaderHeap(), nullptr);
  // Reopened so that TearDown closes an open heap, as in every other test.
  ASSERT_EQ(qvoLoaderHeapInit(), 0);
}

TEST_F(LoaderHeapTest, GrowsPastItsRegionByChunksOfAtLeast32K) {
  std::vector<char*> records;
  // Two hundred 200-byte records ask for 40000 bytes, more than the 30000-byte region, so some
  // records must land in an OS chunk.
  for (int i = 0; i < 200; ++i) {  // 40000 bytes in 200-byte records
    char* record = static_cast<char*>(qvoLoaderAlloc(200));
    ASSERT_NE(record, nullptr) << i;
    records.push_back(record);
  }
  qvoDlState* heap = qvoMemoryTestAccess::LoaderHeap();
  ASSERT_EQ(qvoDlExtensionCount(heap), 1);
  const qvoDlExtension* chunk = heap->extensions;
  // The chunk's size is measured from its header to its end pointer.
  EXPECT_GE(static_cast<size_t>(chunk->end - reinterpret_cast<const char*>(chunk)), size_t{32 * 1024});
  int outsideRegion = 0;
  for (char* record : records) {
    outsideRegion += record < heap->regionBase || record >= heap->regionBase + heap->regionSize;
  }
  EXPECT_GT(outsideRegion, 0);
  for (char* record : records) qvoLoaderFree(record);
}

// Three rounds, so blocks dirtied with 0xEE and freed in one round can be handed out again in the
// next; zeroing must cover reused memory, not only fresh pages.
TEST_F(LoaderHeapTest, BlocksComeBackZeroedAndAligned) {
  for (int round = 0; round < 3; ++round) {
    std::vector<unsigned char*> blocks;
    for (size_t size : {1, 24, 100, 1000, 5000}) {
      auto* p = static_cast<unsigned char*>(qvoLoaderAlloc(size));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
      for (size_t i = 0; i < size; ++i) ASSERT_EQ(p[i], 0) << size;
      std::memset(p, 0xEE, size);  // dirty for the next round
      blocks.push_back(p);
    }
    for (unsigned char* p : blocks) qvoLoaderFree(p);
  }
}

TEST_F(LoaderHeapTest, ReallocKeepsContentsAndZeroesWhatItAdds) {
  auto* p = static_cast<unsigned char*>(qvoLoaderAlloc(100));
  std::memset(p, 0x42, 100);
  // Shrinking only lowers the request; the 0x42 bytes past 40 may stay inside the block's usable
  // tail.
  p = static_cast<unsigned char*>(qvoLoaderRealloc(p, 40));  // leaves old bytes past 40
  ASSERT_NE(p, nullptr);
  void* blocker = qvoLoaderAlloc(16);
  p = static_cast<unsigned char*>(qvoLoaderRealloc(p, 3000));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(p[i], 0x42);
  // Starts at 48 rather than 40: only bytes past the old usable size are zeroed, and that size may
  // be larger than the 40 bytes asked for.
  for (int i = 48; i < 3000; ++i) ASSERT_EQ(p[i], 0) << i;
  qvoLoaderFree(blocker);
  qvoLoaderFree(p);
}

TEST_F(LoaderHeapTest, ForeignAndFreedPointersAreIgnored) {
  char local[64] = {};
  void* heapBlock = qvoMallocOS(64, 1);
  void* p = qvoLoaderAlloc(64);
  qvoLoaderFree(local);
  qvoLoaderFree(heapBlock);
  qvoLoaderFree(static_cast<char*>(p) + 16);
  EXPECT_EQ(qvoLoaderRealloc(local, 10), nullptr);
  EXPECT_EQ(qvoLoaderRealloc(heapBlock, 10), nullptr);
  qvoLoaderFree(p);
  // The allocations of a and b that follow must get distinct blocks, which would fail if the
  // double free had put the block on the free list twice.
  qvoLoaderFree(p);  // twice: ignored, the free list stays sound
  EXPECT_EQ(qvoLoaderRealloc(p, 10), nullptr);
  void* a = qvoLoaderAlloc(64);
  void* b = qvoLoaderAlloc(64);
  EXPECT_NE(a, b);
  qvoLoaderFree(a);
  qvoLoaderFree(b);
  qvoFreeOS(heapBlock);
}

// No fixture, so no heap is open; the report must carry the requested size and the 30000-byte
// total.
TEST(LoaderHeap, WithoutTheHeapAllocationFailsWithItsReport) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(qvoLoaderAlloc(48), nullptr);
  const std::string output = testing::internal::GetCapturedStderr();
  EXPECT_NE(output.find("Internal out of memory in qvo loader heap [alloc size = 48] [total=30000]"), std::string::npos)
      << output;
  qvoLoaderFree(nullptr);
}

// Host threads of every kind use the loader heap at once.
void hammerLoaderHeap() {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      std::vector<unsigned char*> mine;
      for (int i = 0; i < 2000; ++i) {
        // Sizes run from 16 to 315 bytes; for i = 1 and t = 2, (7 + 2) % 300 = 9 gives 25 bytes.
        auto* p = static_cast<unsigned char*>(qvoLoaderAlloc(16 + (i * 7 + t) % 300));
        // A failed ASSERT here leaves only this thread's lambda, not the test.
        ASSERT_NE(p, nullptr);
        p[0] = static_cast<unsigned char>(t);
        mine.push_back(p);
        if (i % 3 == 0) {
          mine[i / 2] = static_cast<unsigned char*>(qvoLoaderRealloc(mine[i / 2], 400));
          ASSERT_NE(mine[i / 2], nullptr);
        }
        if (i % 2 == 1) {
          qvoLoaderFree(mine.back());
          mine.pop_back();
        }
      }
      for (unsigned char* p : mine) {
        // Each block keeps its thread's tag in its first byte, so a block given to two threads, or
        // overwritten by another thread, shows a wrong tag here.
        EXPECT_EQ(p[0], static_cast<unsigned char>(t));
        qvoLoaderFree(p);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
}

TEST_F(LoaderHeapTest, ThreadsShareItSafely) { hammerLoaderHeap(); }

}  // namespace
