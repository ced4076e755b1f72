/*
 * Runs the stack allocator over a 4096-byte array that SetUp initializes afresh for each test. The
 * tests cover reclamation order, the cost and alignment of each block, refusal when the region is
 * full, rejection of double frees and stray pointers, and Realloc both in place and by moving.
 */
#include "host/core/memory/stack_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

class StackAllocatorTest : public ::testing::Test {
 protected:
  static constexpr size_t kCapacity = 4096;
  void SetUp() override { qvoStackAllocatorInit(&stack_, region_, kCapacity); }
  size_t freeBytes() const { return qvoStackAllocatorFreeBytes(&stack_); }

  // alignas(16) meets Init's rule that the region be 16-byte aligned.
  alignas(16) char region_[kCapacity];
  qvoStackAllocator stack_{};
};

// The frame-style case: only the top block gives space back, and freeing it
// also reclaims the freed blocks right below it.
TEST_F(StackAllocatorTest, SpaceComesBackLastInFirstOut) {
  void* a = qvoStackAllocatorAlloc(&stack_, 100);
  const size_t afterA = freeBytes();
  void* b = qvoStackAllocatorAlloc(&stack_, 200);
  void* c = qvoStackAllocatorAlloc(&stack_, 300);
  ASSERT_TRUE(a && b && c);
  const size_t afterC = freeBytes();
  EXPECT_EQ(qvoStackAllocatorFree(&stack_, b), qvoStackFreeResult::kFreed);
  // b lies under c, so freeing it only marks it.
  EXPECT_EQ(freeBytes(), afterC);
  EXPECT_EQ(qvoStackAllocatorFree(&stack_, c), qvoStackFreeResult::kFreed);
  // Freeing c pops c and then the already freed b, so the free bytes return to where they stood
  // after a.
  EXPECT_EQ(freeBytes(), afterA);
  EXPECT_EQ(qvoStackAllocatorFree(&stack_, a), qvoStackFreeResult::kFreed);
  EXPECT_EQ(freeBytes(), kCapacity);
}

// Each block costs a 16-byte header plus its size rounded up to 16.
TEST_F(StackAllocatorTest, BlocksAreAlignedAndPacked) {
  const struct {
    size_t size;
    size_t cost;
  } cases[] = {{0, 16}, {1, 32}, {16, 32}, {17, 48}, {100, 128}};
  for (const auto& c : cases) {
    const size_t before = freeBytes();
    void* p = qvoStackAllocatorAlloc(&stack_, c.size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    EXPECT_EQ(before - freeBytes(), c.cost) << c.size;
  }
}

TEST_F(StackAllocatorTest, FullRegionRefusesAndLargestFreeFits) {
  const size_t largest = qvoStackAllocatorLargestFree(&stack_);
  // An empty region leaves 4096 - 16 = 4080 bytes for a block after its header.
  EXPECT_EQ(largest, kCapacity - 16);
  // 4081 rounds up to 4096, and with its header it needs 4112 bytes.
  EXPECT_EQ(qvoStackAllocatorAlloc(&stack_, largest + 1), nullptr);
  EXPECT_EQ(qvoStackAllocatorAlloc(&stack_, SIZE_MAX), nullptr);  // a negative size
  EXPECT_NE(qvoStackAllocatorAlloc(&stack_, largest), nullptr);
  // The region is full now, and even a zero-size block needs its 16 header bytes.
  EXPECT_EQ(qvoStackAllocatorAlloc(&stack_, 0), nullptr);
  EXPECT_EQ(qvoStackAllocatorLargestFree(&stack_), 0u);
}

TEST_F(StackAllocatorTest, DoubleFreeAndStrayPointersAreRefused) {
  char* a = static_cast<char*>(qvoStackAllocatorAlloc(&stack_, 64));
  char* b = static_cast<char*>(qvoStackAllocatorAlloc(&stack_, 64));
  qvoStackAllocatorAlloc(&stack_, 64);
  std::memset(a, 0, 64);  // zeros inside a block read like a header of an empty block
  EXPECT_EQ(qvoStackAllocatorFree(&stack_, b), qvoStackFreeResult::kFreed);
  EXPECT_EQ(qvoStackAllocatorFree(&stack_, b), qvoStackFreeResult::kAlreadyFreed);
  // a + 8 is not on a 16-byte boundary.
  EXPECT_EQ(qvoStackAllocatorFree(&stack_, a + 8), qvoStackFreeResult::kNotABlock);
  // a + 32 is aligned, and its header reads the zeros. A null previous and a size of 0 would pass,
  // so only the tag check can refuse it.
  EXPECT_EQ(qvoStackAllocatorFree(&stack_, a + 32), qvoStackFreeResult::kNotABlock);
  // Three 64-byte blocks use 3 x 80 = 240 bytes, so offset 2048 lies past the top.
  EXPECT_EQ(qvoStackAllocatorFree(&stack_, region_ + 2048), qvoStackFreeResult::kNotABlock);  // above the top
  EXPECT_EQ(qvoStackAllocatorFree(&stack_, a), qvoStackFreeResult::kFreed);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(a[i], 0);  // nothing was written into it
}

TEST_F(StackAllocatorTest, ReclaimedBlockCannotBeFreedAgain) {
  void* a = qvoStackAllocatorAlloc(&stack_, 64);
  qvoStackAllocatorFree(&stack_, a);
  // Freeing the only block lowers the top to the base, so a now lies past the top.
  EXPECT_EQ(qvoStackAllocatorFree(&stack_, a), qvoStackFreeResult::kNotABlock);
}

TEST_F(StackAllocatorTest, ReallocGrowsTheLastBlockInPlace) {
  char* a = static_cast<char*>(qvoStackAllocatorAlloc(&stack_, 100));
  std::memset(a, 7, 100);
  bool notABlock = true;
  EXPECT_EQ(qvoStackAllocatorRealloc(&stack_, a, 1000, &notABlock), a);
  EXPECT_FALSE(notABlock);
  // Grown in place: 16 header bytes plus 1000 rounded up to 1008.
  EXPECT_EQ(freeBytes(), kCapacity - 16 - 1008);
  EXPECT_EQ(qvoStackAllocatorRealloc(&stack_, a, 10, &notABlock), a);  // shrink: same block
  // Shrinking the last block sets the top to its new end, 16 + 16 bytes.
  EXPECT_EQ(freeBytes(), kCapacity - 32);
  // 4096 is not above the capacity, but it needs 4080 more bytes and only 4064 are left, so the
  // block stays as it was.
  EXPECT_EQ(qvoStackAllocatorRealloc(&stack_, a, kCapacity, &notABlock), nullptr);  // no room
  EXPECT_EQ(a[9], 7);
}

TEST_F(StackAllocatorTest, ReallocMovesAnOlderBlock) {
  char* a = static_cast<char*>(qvoStackAllocatorAlloc(&stack_, 32));
  for (int i = 0; i < 32; ++i) a[i] = static_cast<char>(i);
  void* b = qvoStackAllocatorAlloc(&stack_, 32);
  bool notABlock = false;
  char* moved = static_cast<char*>(qvoStackAllocatorRealloc(&stack_, a, 64, &notABlock));
  ASSERT_NE(moved, nullptr);
  // a is not the last block, so Realloc takes a new block above b and copies a's 32 bytes into it.
  EXPECT_GT(moved, static_cast<char*>(b));
  for (int i = 0; i < 32; ++i) ASSERT_EQ(moved[i], static_cast<char>(i));
  // a is freed, but b keeps it below the top, so it reads as already freed rather than as a stray
  // pointer.
  EXPECT_EQ(qvoStackAllocatorFree(&stack_, a), qvoStackFreeResult::kAlreadyFreed);
  EXPECT_EQ(qvoStackAllocatorRealloc(&stack_, a, 8, &notABlock), nullptr);
  EXPECT_TRUE(notABlock);
}

}  // namespace
