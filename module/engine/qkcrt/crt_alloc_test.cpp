/*
 * Checks the allocation front-end against the fixture's simulated host, which records live blocks
 * with their heap, installed memory managers, error reports and the current heap id. Most tests
 * start the run-time layer first, so the calling thread gets its own record. The pool test runs
 * before start-up instead, when requests of the pool size are served from the static pool. The
 * router test also checks GrowCapacity against a table of worked values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "module/engine/api/api_stubs.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fixture.h"

namespace {

class CrtAllocTest : public ModuleTest {};

int g_customAllocations = 0;
void* customAllocate(size_t size) {
  ++g_customAllocations;
  return qkapi::qvoMallocBase(size);
}

TEST_F(CrtAllocTest, EachThreadsRecordStartsWithTheBaseFunctionsAndRoutesTheHost) {
  QkCrtStartup();
  // The first call after start-up allocates the record and installs the routing table; the second
  // call must find the same record through the thread key.
  qvoUserMemMgr* record = QkMemMgrGet();
  EXPECT_EQ(record, QkMemMgrGet());
  EXPECT_EQ(host().liveBlocks.at(record), 7);  // the run time's own heap
  EXPECT_EQ(record->allocate, &qkapi::qvoMallocBase);
  EXPECT_EQ(record->resize, &qkapi::qvoReallocBase);
  EXPECT_EQ(record->release, &qkapi::qvoFreeBase);
  // The host's qvoMalloc for this thread goes through the module's record.
  ASSERT_FALSE(host().userMemMgrs.empty());
  EXPECT_EQ(host().userMemMgrs.back().allocate, &QkMemMgrMalloc);
  EXPECT_EQ(host().userMemMgrs.back().resize, &QkMemMgrRealloc);
  EXPECT_EQ(host().userMemMgrs.back().release, &QkMemMgrFree);
}

TEST_F(CrtAllocTest, MallocAndItsSiblingsGoThroughTheRecord) {
  QkCrtStartup();
  // Only allocate is counted; resize and release stay the base functions, so the realloc below
  // leaves the count alone.
  qvoUserMemMgr custom{customAllocate, qkapi::qvoReallocBase, qkapi::qvoFreeBase};
  QkMemMgrSet(&custom);
  g_customAllocations = 0;
  // 4 times 25 passes the overflow check, giving one counted allocation of 100 zeroed bytes.
  auto* block = static_cast<unsigned char*>(qkcrt::calloc(4, 25));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(g_customAllocations, 1);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(block[i], 0);
  std::memset(block, 0xAB, 100);
  block = static_cast<unsigned char*>(qkcrt::realloc(block, 4000));
  EXPECT_EQ(block[99], 0xAB);
  qkcrt::free(block);
  qvoUserMemMgr now{};
  QkMemMgrGetFuncs(&now);
  EXPECT_EQ(now.allocate, &customAllocate);
  // A null manager puts the base functions back, so the malloc(10) below is not counted.
  QkMemMgrSet(nullptr);
  qkcrt::free(qkcrt::malloc(10));
  EXPECT_EQ(g_customAllocations, 1);
  EXPECT_EQ(qkcrt::calloc(SIZE_MAX / 2, 4), nullptr);  // an overflowing size is refused
}

TEST_F(CrtAllocTest, EarlyRequestsOf520BytesComeFromThePoolUntilItIsSpent) {
  ASSERT_FALSE(QkCrtStarted());
  void* first = qkcrt::malloc(QK_CRT_POOL_REQUEST);
  ASSERT_TRUE(QkCrtPoolHolds(first));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
  // The most recent block comes back; an older one does not.
  qkcrt::free(first);
  // The block's end equalled the pool offset, so free wound the offset back and the same address
  // is handed out again.
  EXPECT_EQ(qkcrt::malloc(QK_CRT_POOL_REQUEST), first);
  void* second = qkcrt::malloc(QK_CRT_POOL_REQUEST);
  // First now ends where second starts, not at the offset, so this free reclaims nothing and third
  // follows straight after second.
  qkcrt::free(first);
  void* third = qkcrt::malloc(QK_CRT_POOL_REQUEST);
  EXPECT_NE(third, first);
  EXPECT_EQ(static_cast<char*>(third) - static_cast<char*>(second), QK_CRT_POOL_REQUEST + QK_CRT_POOL_HEADER);

  // Nine blocks of 536 bytes fit the 5000 bytes; the tenth would end at
  // byte 5360, and from then on every early request goes to the heap.
  std::vector<void*> more;
  for (int i = 3; i < 9; ++i) more.push_back(qkcrt::malloc(QK_CRT_POOL_REQUEST));
  for (void* block : more) EXPECT_TRUE(QkCrtPoolHolds(block));
  // The offset after nine blocks is 4824, and 4824 plus 536 is 5360, past the pool. This request
  // falls through to the heap, and the offset stays at 5360.
  void* tenth = qkcrt::malloc(QK_CRT_POOL_REQUEST);
  EXPECT_FALSE(QkCrtPoolHolds(tenth));
  EXPECT_EQ(host().liveBlocks.count(tenth), 1u);
  // The ninth block ends at 4824, not at the advanced offset, so freeing it does not reopen the
  // pool.
  qkcrt::free(more.back());
  EXPECT_FALSE(QkCrtPoolHolds(qkcrt::malloc(QK_CRT_POOL_REQUEST)));
  // Other sizes never used the pool.
  void* other = qkcrt::malloc(100);
  EXPECT_FALSE(QkCrtPoolHolds(other));
  qkcrt::free(other);
  qkcrt::free(tenth);
}

TEST_F(CrtAllocTest, TheSystemHeapIsHeap7AndAFailureIsReported) {
  host().currentHeap = 3;
  void* block = QkCrtSysMalloc(64);
  // QkCrtSysMalloc switches the heap id to 7 for the call and puts 3 back afterwards.
  EXPECT_EQ(host().liveBlocks.at(block), 7);
  EXPECT_EQ(host().currentHeap, 3);
  block = QkCrtSysRealloc(block, 128);
  EXPECT_EQ(host().liveBlocks.at(block), 7);
  host().failNextAllocation = true;
  // A failed system allocation still restores the heap id, and it reports the requested size once.
  EXPECT_EQ(QkCrtSysMalloc(100), nullptr);
  EXPECT_EQ(host().currentHeap, 3);
  ASSERT_EQ(host().errorShows.size(), 1u);
  EXPECT_EQ(host().errorShows[0].second, "CRT out of memory (100)");
  qkapi::qvoFreeBase(block);
}

TEST_F(CrtAllocTest, AFailedManagerAllocationIsPassedOnAsNullWithoutAReport) {
  QkCrtStartup();
  host().failNextAllocation = true;
  // Unlike QkCrtSysMalloc, the manager path passes the host's null back without an error report.
  EXPECT_EQ(qkcrt::malloc(10), nullptr);
  EXPECT_TRUE(host().errorShows.empty());
}

TEST_F(CrtAllocTest, TheRouterIsOneObjectOverTheRecord) {
  QkCrtStartup();
  CQkDefaultMallocRouter* router = CQkDefaultMallocRouter::Get();
  EXPECT_EQ(router, CQkDefaultMallocRouter::Get());
  const size_t before = host().liveCount();
  void* block = router->Alloc(32);
  block = router->Realloc(block, 64);
  EXPECT_EQ(host().liveCount(), before + 1);
  router->Free(block);
  EXPECT_EQ(host().liveCount(), before);
  // Destroy runs the destructor, which clears the singleton pointer, so the next Get constructs a
  // fresh router in the same storage.
  CQkDefaultMallocRouter::Destroy();
  EXPECT_NE(CQkDefaultMallocRouter::Get(), nullptr);

  const struct {
    int needed, capacity, grown;
  } rows[] = {{1, 0, 3}, {16, 15, 18}, {17, 16, 19}, {100, 80, 110}, {5, 10, 10}};
  // With capacity 0, 1 + 2 = 3. 15 is not above 15, so 16 + 2 = 18. 16 is above 15, so 17 + 16/8 =
  // 19. Likewise 100 + 80/8 = 110. Needed 5 fits in 10, which is returned unchanged.
  for (const auto& row : rows)
    EXPECT_EQ(CQkDefaultMallocRouter::GrowCapacity(row.needed, row.capacity), row.grown)
        << row.needed << " in " << row.capacity;
}

}  // namespace
