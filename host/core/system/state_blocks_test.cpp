/*
 * Checks the state-block mask with a small local struct: init zeroes once and then leaves the
 * contents alone until release, reset clears the mask without touching blocks, and ids outside
 * 0-31 change nothing.
 */
#include "host/core/system/state_blocks.h"

#include <gtest/gtest.h>

namespace {

struct Block {
  int value;
  char text[8];
};

TEST(StateBlocks, InitZeroesOnceAndKeepsContentsUntilReleased) {
  qvoStateBlockResetAll();
  // The value 42 is set before init so that the zeroing shows.
  Block block{42, "abc"};
  qvoStateBlockInit(7, &block, sizeof block);
  EXPECT_EQ(block.value, 0);
  EXPECT_TRUE(qvoStateBlockMask() & (1u << 7));

  block.value = 5;
  qvoStateBlockInit(7, &block, sizeof block);  // already set: nothing
  EXPECT_EQ(block.value, 5);

  qvoStateBlockRelease(7, &block, sizeof block);
  EXPECT_EQ(block.value, 0);
  EXPECT_FALSE(qvoStateBlockMask() & (1u << 7));

  block.value = 9;
  qvoStateBlockInit(7, &block, sizeof block);  // a fresh start begins from zeros
  EXPECT_EQ(block.value, 0);
  qvoStateBlockRelease(7, &block, sizeof block);
}

TEST(StateBlocks, ResetAllClearsTheMaskWithoutTouchingBlocks) {
  Block a{1, ""}, b{2, ""};
  qvoStateBlockInit(3, &a, sizeof a);
  qvoStateBlockInit(31, &b, sizeof b);
  b.value = 8;
  qvoStateBlockResetAll();
  EXPECT_EQ(qvoStateBlockMask(), 0u);
  // b keeps 8 because reset touches only the mask.
  EXPECT_EQ(b.value, 8);
}

TEST(StateBlocks, IdsOutsideTheMaskAreIgnored) {
  qvoStateBlockResetAll();
  Block block{3, ""};
  // Both 32 and -1 lie outside 0-31, so the block keeps 3 and the mask stays 0.
  qvoStateBlockInit(32, &block, sizeof block);
  qvoStateBlockInit(-1, &block, sizeof block);
  EXPECT_EQ(block.value, 3);
  EXPECT_EQ(qvoStateBlockMask(), 0u);
}

}  // namespace
