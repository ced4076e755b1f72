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

// How long another thread is given to take the lock: one that is held is
// given a short while (a thread that ran late only lets the test pass
// without proof); one that is free is waited for as long as a loaded
// machine may take to run the thread.
constexpr std::chrono::milliseconds kWhileHeld{100};
constexpr std::chrono::milliseconds kOnceFree{60000};

// True when another thread manages to take the lock within `limit`.
bool otherThreadGetsLock(std::chrono::milliseconds limit) {
  std::atomic<bool> got{false};
  std::thread other([&] {
    qvoApiLock();
    got = true;
    qvoApiUnlock();
  });
  const auto givenUp = std::chrono::steady_clock::now() + limit;
  while (!got && std::chrono::steady_clock::now() < givenUp) std::this_thread::sleep_for(std::chrono::milliseconds(2));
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
  EXPECT_FALSE(otherThreadGetsLock(kWhileHeld));
  qvoApiUnlock();
  EXPECT_FALSE(qvoApiLockOwnedByCaller());
  EXPECT_TRUE(otherThreadGetsLock(kOnceFree));
}

TEST_F(ApiLock, UnlockByAThreadThatDoesNotOwnItDoesNothing) {
  qvoApiLock();
  std::thread stranger([] { qvoApiUnlock(); });
  stranger.join();
  EXPECT_TRUE(qvoApiLockOwnedByCaller());
  EXPECT_FALSE(otherThreadGetsLock(kWhileHeld));
  qvoApiUnlock();
}

TEST_F(ApiLock, ReleaseAllAndRestoreKeepTheDepth) {
  qvoApiLock();
  qvoApiLock();
  qvoApiLock();
  EXPECT_EQ(qvoApiLockReleaseAll(), 3);
  EXPECT_FALSE(qvoApiLockOwnedByCaller());
  EXPECT_TRUE(otherThreadGetsLock(kOnceFree));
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
  EXPECT_TRUE(otherThreadGetsLock(kOnceFree));
}

}  // namespace
