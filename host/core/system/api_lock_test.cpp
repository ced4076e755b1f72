#include "host/core/system/api_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class ApiLock : public ::testing::Test {
 protected:
  void SetUp() override { qvoApiLockCreate(); }
  void TearDown() override {
    qvoApiLockSetDisabled(false);
    qvoApiLockDestroy();
  }
};

// True when another thread manages to take the lock within a short while.
bool otherThreadGetsLock() {
  std::atomic<bool> got{false};
  std::thread other([&] {
    qvoApiLock();
    got = true;
    qvoApiUnlock();
  });
  for (int i = 0; i < 50 && !got; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  bool result = got;
  if (!got) {
    // Let it through so it can be joined.
    int depth = qvoApiLockReleaseAll();
    other.join();
    qvoApiLockRestore(depth);
  } else {
    other.join();
  }
  return result;
}

TEST_F(ApiLock, IsRecursiveAndMustBeLeftAsOftenAsTaken) {
  qvoApiLock();
  qvoApiLock();
  EXPECT_TRUE(qvoApiLockOwnedByCaller());
  qvoApiUnlock();
  EXPECT_TRUE(qvoApiLockOwnedByCaller());
  EXPECT_FALSE(otherThreadGetsLock());
  qvoApiUnlock();
  EXPECT_FALSE(qvoApiLockOwnedByCaller());
  EXPECT_TRUE(otherThreadGetsLock());
}

TEST_F(ApiLock, UnlockByAThreadThatDoesNotOwnItDoesNothing) {
  qvoApiLock();
  std::thread stranger([] { qvoApiUnlock(); });
  stranger.join();
  EXPECT_TRUE(qvoApiLockOwnedByCaller());
  EXPECT_FALSE(otherThreadGetsLock());
  qvoApiUnlock();
}

TEST_F(ApiLock, ReleaseAllAndRestoreKeepTheDepth) {
  qvoApiLock();
  qvoApiLock();
  qvoApiLock();
  EXPECT_EQ(qvoApiLockReleaseAll(), 3);
  EXPECT_FALSE(qvoApiLockOwnedByCaller());
  EXPECT_TRUE(otherThreadGetsLock());
  qvoApiLockRestore(3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(qvoApiLockOwnedByCaller());
    qvoApiUnlock();
  }
  EXPECT_FALSE(qvoApiLockOwnedByCaller());
}

TEST_F(ApiLock, DisabledOrMissingLockDoesNothing) {
  qvoApiLockSetDisabled(true);
  qvoApiLock();
  EXPECT_FALSE(qvoApiLockOwnedByCaller());
  qvoApiUnlock();  // must not underflow anything
  qvoApiLockSetDisabled(false);

  qvoApiLockDestroy();
  qvoApiLock();
  qvoApiUnlock();
  EXPECT_FALSE(qvoApiLockOwnedByCaller());
  qvoApiLockCreate();
  EXPECT_TRUE(otherThreadGetsLock());
}

}  // namespace
