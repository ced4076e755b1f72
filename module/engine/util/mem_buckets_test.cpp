// The memory buckets on the fake host: the heap figures re-derived for
// 16-byte alignment and 8-byte size words, routing with the layer down and
// up, the table, the stack and both reports.
#include "module/engine/util/mem_buckets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "module/engine/test/fixture.h"
#include "module/engine/test/memory_selector_access.h"
#include "module/engine/test/util_access.h"
#include "module/engine/util/mem_bucket_dl_buffer.h"
#include "module/engine/util/memory_selector.h"
#include "module/engine/util/util.h"

namespace {

constexpr const char* kBucketOneReport =
    "Can never set bucket 1 in release builds - it represents the system debug heap";

class MemBucketsTest : public ModuleTest {
 protected:
  void TearDown() override {
    while (QkUtilLayerTestAccess::InitCount() > 0) QkUtilTerminate();
    ModuleTest::TearDown();
  }

  static QkMemorySelector& table() { return *static_cast<QkMemorySelector*>(QkMemLayer::Shared().Selector()); }
  static CQkMemBucket* bucket(int index) { return table().Record(index).bucket; }
  bool hostHolds(void* block) { return host().liveBlocks.count(block) != 0; }
  std::string lastReport() { return host().errorShows.empty() ? "" : host().errorShows.back().second; }
};

// ---- the figures --------------------------------------------------------------------------

// The 32-bit layout's "920-byte object", "less 16" and "less 4" become the
// object's size rounded to 16, the smallest chunk (32) and a size word (8).
TEST(MemBucketFigures, ReDerivedForSixteenByteAlignment) {
  EXPECT_EQ(QK_MEM_BUCKET_OBJECT_SIZE, 3328u);
  EXPECT_EQ(QK_MEM_BUCKET_OBJECT_SIZE % 16, 0u);
  EXPECT_GE(QK_MEM_BUCKET_OBJECT_SIZE, sizeof(CQkMemBucketDLBuffer));
  EXPECT_EQ(qvoDl::kMinChunk, 32u);
  EXPECT_EQ(qvoDl::kSizeWord, 8u);
}

TEST(MemBucketFigures, AHeapBucketOverAnOwnBuffer) {
  alignas(16) static char buffer[4096];
  CQkMemBucketDLBuffer heap("Mine", buffer, sizeof buffer);
  EXPECT_STREQ(heap.GetName(), "Mine");
  EXPECT_EQ(heap.GetSize(), 4096);
  EXPECT_EQ(heap.GetFree(), 4096);
  EXPECT_EQ(heap.GetUsed(), 0);
  EXPECT_EQ(heap.GetLargestFreeBlock(), 4096 - 32 - 8);
  EXPECT_EQ(heap.Reserved4(), 0);
  EXPECT_EQ(heap.Reserved6(), 0);
  EXPECT_EQ(heap.Reserved10(), -1);
  EXPECT_EQ(heap.Reserved12(1, 2), -1);

  void* a = heap.Realloc(nullptr, 100);  // a chunk of 112
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(heap.Owns(a));
  EXPECT_EQ(heap.GetUsed(), 112);
  EXPECT_EQ(heap.GetFree(), 4096 - 112);
  EXPECT_EQ(heap.GetBlockSize(a), 104);
  EXPECT_EQ(heap.GetBlockSize(static_cast<char*>(a) + 16), -1);
  heap.Free(a);
  EXPECT_EQ(heap.GetUsed(), 0);
  EXPECT_FALSE(heap.Owns(buffer + sizeof buffer));
  EXPECT_EQ(heap.Realloc(nullptr, 4096), nullptr) << "the top never grows past the buffer";
}

// A buffer that does not start on 16 bytes is trimmed at both ends.
TEST(MemBucketFigures, ABufferIsTrimmedToSixteenBytes) {
  alignas(16) static char buffer[256];
  CQkMemBucketBuffer plain("Plain", buffer + 3, 200);
  // From buffer + 16; the 187 bytes up to buffer + 203 round down to 176.
  EXPECT_EQ(plain.GetSize(), 176);
  EXPECT_FALSE(plain.Owns(buffer + 15));
  EXPECT_TRUE(plain.Owns(buffer + 16));
  EXPECT_TRUE(plain.Owns(buffer + 191));
  EXPECT_FALSE(plain.Owns(buffer + 192));
  EXPECT_EQ(plain.Realloc(nullptr, 16), nullptr) << "allocates nothing itself";
}

// ---- routing --------------------------------------------------------------------------------

TEST_F(MemBucketsTest, WithTheLayerDownAllocationsGoStraightToTheBaseHeap) {
  void* block = qkcrt::malloc(40);
  ASSERT_TRUE(hostHolds(block));
  // Whatever bucket might have made it, QkMemFree of any block goes to the base heap.
  QkMemFree(block);
  EXPECT_FALSE(hostHolds(block));
  EXPECT_TRUE(host().errorShows.empty());
  EXPECT_EQ(QkMemMalloc(16), nullptr) << "no System bucket while the layer was never up";
}

TEST_F(MemBucketsTest, WithTheLayerUpTheCurrentBucketServes) {
  void* before = qkcrt::malloc(24);  // from the base heap, before the layer comes up
  QkUtilInit();
  void* system = qkcrt::malloc(40);
  EXPECT_TRUE(hostHolds(system)) << "bucket 0 is System, the host's heap";

  ASSERT_EQ(QkMemCreateBucket(2, "Level", 16384), 0);
  ASSERT_EQ(QkMemSetBucket(2), 0);
  void* inBucket = qkcrt::malloc(100);
  ASSERT_NE(inBucket, nullptr);
  EXPECT_FALSE(hostHolds(inBucket));
  EXPECT_TRUE(bucket(2)->Owns(inBucket));
  EXPECT_EQ(bucket(2)->GetUsed(), 112);

  // Blocks go back where they came from, whichever bucket is current.
  qkcrt::free(system);
  EXPECT_FALSE(hostHolds(system));
  qkcrt::free(before);
  EXPECT_FALSE(hostHolds(before));
  void* grown = qkcrt::realloc(inBucket, 3000);
  EXPECT_TRUE(bucket(2)->Owns(grown)) << "a resize stays in the block's bucket";
  qkcrt::free(grown);
  EXPECT_EQ(bucket(2)->GetUsed(), 0);
  EXPECT_TRUE(host().errorShows.empty());
}

// A block allocated while bucket 2 is current is released to bucket 2 even
// after bucket 0 became current again: bucket 0 has a child, so its answer
// is not taken.
TEST_F(MemBucketsTest, ABlockIsReleasedToItsBucketAfterTheCurrentOneChanged) {
  QkUtilInit();
  ASSERT_EQ(QkMemCreateBucket(2, "Level", 16384), 0);
  ASSERT_EQ(QkMemPushBucket(2), 0);
  void* block = QkMemMalloc(200);
  QkMemPopBucket();
  EXPECT_EQ(QkMemorySelectorTestAccess::CurrentIndex(table()), 0);
  const size_t liveBefore = host().liveCount();
  QkMemFree(block);
  EXPECT_EQ(bucket(2)->GetUsed(), 0);
  EXPECT_EQ(host().liveCount(), liveBefore);
  EXPECT_TRUE(host().errorShows.empty()) << lastReport();
}

// ---- the table ----------------------------------------------------------------------------------

// 32 bits: a bucket of 1000 bytes has its heap over the last 80 bytes. Here
// the object takes QK_MEM_BUCKET_OBJECT_SIZE bytes, and an 80-byte heap
// serves requests up to 40 bytes (a 48-byte chunk and a top of 32).
TEST_F(MemBucketsTest, ABucketsHeapIsItsBlockLessTheObject) {
  QkUtilInit();
  ASSERT_EQ(QkMemCreateBucket(2, "Small", QK_MEM_BUCKET_OBJECT_SIZE + 80), 0);
  const QkMemBucketRecord& record = table().Record(2);
  auto* block = static_cast<char*>(record.block);
  EXPECT_EQ(static_cast<void*>(record.bucket), static_cast<void*>(block));
  EXPECT_STREQ(record.name, "Small");
  EXPECT_EQ(record.parent, 0);
  EXPECT_EQ(table().Record(0).children, 1);
  CQkMemBucket* small = record.bucket;
  EXPECT_EQ(small->GetSize(), 80);
  EXPECT_FALSE(small->Owns(block + QK_MEM_BUCKET_OBJECT_SIZE - 1));
  EXPECT_TRUE(small->Owns(block + QK_MEM_BUCKET_OBJECT_SIZE));
  EXPECT_TRUE(small->Owns(block + QK_MEM_BUCKET_OBJECT_SIZE + 79));
  EXPECT_FALSE(small->Owns(block + QK_MEM_BUCKET_OBJECT_SIZE + 80));
  EXPECT_EQ(small->GetFree(), 80);
  EXPECT_EQ(small->GetLargestFreeBlock(), 40);

  ASSERT_EQ(QkMemSetBucket(2), 0);
  EXPECT_EQ(QkMemMalloc(41), nullptr);
  EXPECT_EQ(lastReport(), "Bucket 'Small' out of memory. Allocating 41 bytes but only 80 available (40 LFB)");
  void* fits = QkMemMalloc(40);
  ASSERT_NE(fits, nullptr);
  EXPECT_EQ(static_cast<char*>(fits), block + QK_MEM_BUCKET_OBJECT_SIZE + 16);
  EXPECT_EQ(small->GetUsed(), 48);
  EXPECT_EQ(small->GetLargestFreeBlock(), 0);
}

TEST_F(MemBucketsTest, RefusedBucketsChangeNothing) {
  QkUtilInit();
  struct Case {
    int index;
    size_t size;
    const char* report;
  };
  const Case cases[] = {
      {2, QK_MEM_BUCKET_OBJECT_SIZE + 31, "Bucket 'B' of 3359 bytes is too small or too large (at least 3360)"},
      {8, 8192, "Bucket index 8 is outside the table of 8 buckets"},
      {-1, 8192, "Bucket index -1 is outside the table of 8 buckets"},
      {0, 8192, "Bucket index 0 cannot take a new bucket"},
      {1, 8192, "Bucket index 1 cannot take a new bucket"},
  };
  const size_t live = host().liveCount();
  for (const Case& c : cases) {
    EXPECT_EQ(QkMemCreateBucket(c.index, "B", c.size), 1) << c.report;
    EXPECT_EQ(lastReport(), c.report);
  }
  EXPECT_EQ(host().liveCount(), live);
  EXPECT_EQ(table().Record(0).children, 0);

  ASSERT_EQ(QkMemCreateBucket(2, "B", QK_MEM_BUCKET_OBJECT_SIZE + 32), 0) << "the smallest bucket there is";
  EXPECT_EQ(QkMemCreateBucket(2, "Again", 8192), 1);
  EXPECT_EQ(lastReport(), "Bucket index 2 cannot take a new bucket");
  // A block the parent cannot give is its out-of-memory report.
  host().failNextAllocation = true;
  EXPECT_EQ(QkMemCreateBucket(3, "C", 8192), 1);
  EXPECT_EQ(table().Record(3).bucket, nullptr);
  EXPECT_NE(lastReport().find("Bucket 'System' out of memory. Allocating 8192 bytes"), std::string::npos);
}

TEST_F(MemBucketsTest, ADestroyedBucketsBlockGoesBackToItsParent) {
  QkUtilInit();
  ASSERT_EQ(QkMemCreateBucket(2, "Outer", 65536), 0);
  void* outerBlock = table().Record(2).block;
  EXPECT_TRUE(hostHolds(outerBlock));
  ASSERT_EQ(QkMemPushBucket(2), 0);
  ASSERT_EQ(QkMemCreateBucket(3, "Inner", 8000), 0);  // 8000 rounds to 8000
  EXPECT_EQ(table().Record(3).parent, 2);
  EXPECT_EQ(table().Record(2).children, 1);
  EXPECT_EQ(bucket(2)->GetUsed(), 8016) << "the inner block is a chunk of the outer heap";

  // Blocks of the inner bucket are found there, not in the outer one that
  // contains its buffer.
  ASSERT_EQ(QkMemSetBucket(3), 0);
  void* inner = QkMemMalloc(64);
  ASSERT_EQ(QkMemSetBucket(2), 0);
  EXPECT_EQ(QkMemLayer::Shared().Selector()->FindBucket(inner), bucket(3));

  EXPECT_EQ(QkMemDestroyBucket(2), 1) << "a bucket with a live child stays";
  EXPECT_EQ(lastReport(), "Bucket 'Outer' still holds 1 buckets");
  EXPECT_EQ(QkMemDestroyBucket(3), 0);
  EXPECT_EQ(table().Record(3).bucket, nullptr);
  EXPECT_EQ(table().Record(2).children, 0);
  EXPECT_EQ(bucket(2)->GetUsed(), 0);
  EXPECT_EQ(QkMemDestroyBucket(3), 1) << "nothing left there";
  EXPECT_EQ(QkMemDestroyBucket(2), 0);
  EXPECT_FALSE(hostHolds(outerBlock));
  EXPECT_EQ(QkMemorySelectorTestAccess::CurrentIndex(table()), 0) << "a destroyed current bucket hands over to System";
  EXPECT_EQ(QkMemLayer::Shared().Selector()->GetCurrentBucket(1), QkMemLayer::Shared().System());
}

// The shutdown destroys each bucket after the buckets made inside it, also
// when a child has the lower index.
TEST_F(MemBucketsTest, TerminateDestroysEveryBucketChildrenFirst) {
  const size_t before = host().liveCount();
  QkUtilInit();
  const size_t live = host().liveCount();
  ASSERT_EQ(QkMemCreateBucket(5, "Parent", 65536), 0);
  ASSERT_EQ(QkMemPushBucket(5), 0);
  ASSERT_EQ(QkMemCreateBucket(2, "Child", 16384), 0);
  ASSERT_EQ(QkMemSetBucket(2), 0);
  ASSERT_EQ(QkMemCreateBucket(3, "Grandchild", 8192), 0);
  ASSERT_EQ(QkMemSetBucket(0), 0);
  ASSERT_EQ(QkMemCreateBucket(4, "Sibling", 8192), 0);
  EXPECT_EQ(host().liveCount(), live + 2);
  QkUtilTerminate();
  EXPECT_EQ(QkMemLayer::Shared().Selector(), nullptr);
  EXPECT_TRUE(host().errorShows.empty()) << lastReport();
  EXPECT_EQ(host().liveCount(), before) << "both blocks back, and the layer's own";
  // The base functions are back in the memory-manager record.
  void* block = qkcrt::malloc(10);
  EXPECT_TRUE(hostHolds(block));
  qkcrt::free(block);
}

TEST_F(MemBucketsTest, BucketOneCanNeverBeCurrent) {
  QkUtilInit();
  ASSERT_EQ(QkMemCreateBucket(2, "Level", 8192), 0);
  ASSERT_EQ(QkMemSetBucket(2), 0);
  EXPECT_EQ(QkMemSetBucket(1), 1);
  EXPECT_EQ(lastReport(), kBucketOneReport);
  EXPECT_EQ(QkMemorySelectorTestAccess::CurrentIndex(table()), 2);
  EXPECT_EQ(QkMemSetBucket(9), 1);
  EXPECT_EQ(lastReport(), "Bucket index 9 is outside the table of 8 buckets");
  EXPECT_EQ(QkMemPushBucket(9), 1);
  EXPECT_EQ(QkMemorySelectorTestAccess::StackDepth(table()), 0);
  EXPECT_EQ(QkMemorySelectorTestAccess::CurrentIndex(table()), 2);
}

// A 21st push first pops the top entry (making it current), so the bucket
// that was current before it is not remembered.
TEST_F(MemBucketsTest, AFullStackPopsItsTopBeforePushing) {
  QkUtilInit();
  ASSERT_EQ(QkMemCreateBucket(2, "Two", 8192), 0);
  ASSERT_EQ(QkMemCreateBucket(3, "Three", 8192), 0);
  for (int i = 0; i < 19; ++i) ASSERT_EQ(QkMemPushBucket(2), 0);
  ASSERT_EQ(QkMemPushBucket(3), 0);
  EXPECT_EQ(QkMemorySelectorTestAccess::StackDepth(table()), 20);
  EXPECT_EQ(QkMemorySelectorTestAccess::CurrentIndex(table()), 3);
  ASSERT_EQ(QkMemPushBucket(2), 0);
  EXPECT_EQ(QkMemorySelectorTestAccess::StackDepth(table()), 20);
  QkMemPopBucket();
  EXPECT_EQ(QkMemorySelectorTestAccess::CurrentIndex(table()), 2) << "3 was never pushed";
  for (int i = 0; i < 19; ++i) QkMemPopBucket();
  EXPECT_EQ(QkMemorySelectorTestAccess::CurrentIndex(table()), 0);
  EXPECT_EQ(QkMemorySelectorTestAccess::StackDepth(table()), 0);
  QkMemPopBucket();
  EXPECT_EQ(QkMemorySelectorTestAccess::CurrentIndex(table()), 0);
}

// ---- reports, moves and strays -------------------------------------------------------------------

int32_t memoryFigures(int32_t property) { return property * 1000; }

TEST_F(MemBucketsTest, SystemReportsTheHostsFigures) {
  host().replaced["qvoMemoryGetInt"] = reinterpret_cast<void*>(memoryFigures);
  host().bind();
  QkUtilInit();
  CQkMemBucket* system = QkMemLayer::Shared().System();
  ASSERT_NE(system, nullptr);
  EXPECT_STREQ(system->GetName(), "System");
  EXPECT_EQ(system->GetSize(), 1000);
  EXPECT_EQ(system->GetFree(), 2000);
  EXPECT_EQ(system->GetUsed(), 3000);
  EXPECT_EQ(system->GetLargestFreeBlock(), 4000);
  EXPECT_EQ(system->GetBlockSize(nullptr), -1);
  host().failNextAllocation = true;
  EXPECT_EQ(QkMemMalloc(100), nullptr);
  EXPECT_EQ(lastReport(), "Bucket 'System' out of memory. Allocating 100 bytes but only 2000 available (4000 LFB)");
}

// A heap bucket knows its blocks' sizes, so a move keeps the bytes.
TEST_F(MemBucketsTest, AMovedBlockKeepsItsBytes) {
  QkUtilInit();
  ASSERT_EQ(QkMemCreateBucket(2, "From", 8192), 0);
  ASSERT_EQ(QkMemCreateBucket(3, "To", 8192), 0);
  auto* block = static_cast<char*>(QkMemBucketAlloc(bucket(2), nullptr, 20));
  std::memcpy(block, "twenty bytes, moved", 20);
  auto* moved = static_cast<char*>(QkMemBucketMove(bucket(2), block, bucket(3), 40));
  ASSERT_NE(moved, nullptr);
  EXPECT_TRUE(bucket(3)->Owns(moved));
  EXPECT_STREQ(moved, "twenty bytes, moved");
  EXPECT_EQ(bucket(2)->GetUsed(), 0);
  // System cannot tell a block's size: a move out of it fails and keeps the block.
  void* hostBlock = QkMemMalloc(8);
  EXPECT_EQ(QkMemBucketMove(QkMemLayer::Shared().System(), hostBlock, bucket(3), 8), nullptr);
  EXPECT_TRUE(hostHolds(hostBlock));
}

TEST_F(MemBucketsTest, APointerTheHeapDidNotHandOutIsReportedAndLeftAlone) {
  QkUtilInit();
  ASSERT_EQ(QkMemCreateBucket(2, "Heap", 8192), 0);
  auto* block = static_cast<char*>(QkMemBucketAlloc(bucket(2), nullptr, 64));
  const int used = bucket(2)->GetUsed();
  QkMemBucketFree(bucket(2), block + 16);
  EXPECT_NE(lastReport().find("Bucket 'Heap' does not hold block"), std::string::npos);
  QkMemBucketFree(bucket(2), block);
  EXPECT_EQ(bucket(2)->GetUsed(), used - 80);
  host().errorShows.clear();
  QkMemBucketFree(bucket(2), block);  // twice
  EXPECT_NE(lastReport().find("does not hold block"), std::string::npos);
  EXPECT_EQ(bucket(2)->GetUsed(), 0);
}

}  // namespace
