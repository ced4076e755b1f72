/*
 * Tests mutexes, thread keys, thread ids and semaphores with the fake host's thread extension
 * registered before start-up. The last fixture skips the registration to check the fallback where
 * everything runs unlocked. The tests use real std::threads; the fake host numbers the test's own
 * thread 4000 and the next one 4001.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fixture.h"

namespace {

using qkcrt::pthread_mutex_t;

class CrtMutexTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    // The extension is registered before QkCrtStartup; CrtWithoutThreadsTest leaves this out.
    host().registerThreadExtension();
    QkCrtStartup();
  }
};

pthread_mutex_t makeMutex(int32_t type) {
  pthread_mutex_t mutex;
  EXPECT_EQ(qkcrt::pthread_mutex_init(&mutex, &type), 0);
  return mutex;
}

TEST_F(CrtMutexTest, TypesAreNamedAndOthersRefused) {
  // Types 5, 6 and 7 are the three known ones.
  EXPECT_STREQ(QkCrtMutexTypeName(5), "NORMAL");
  EXPECT_STREQ(QkCrtMutexTypeName(6), "RECURSIVE");
  EXPECT_STREQ(QkCrtMutexTypeName(7), "ERRORCHECK");
  pthread_mutex_t mutex;
  // Values on both sides of the valid range are refused with EINVAL.
  for (int32_t type : {0, 4, 8, -1}) EXPECT_EQ(qkcrt::pthread_mutex_init(&mutex, &type), qkcrt::QK_EINVAL) << type;
  EXPECT_EQ(qkcrt::pthread_mutex_init(nullptr, nullptr), -1);
  EXPECT_EQ(qkcrt::pthread_mutex_init(&mutex, nullptr), 0);
  // With no type given, the zeroed type 0 is kept.
  EXPECT_EQ(mutex.type, 0);
}

TEST_F(CrtMutexTest, RelockingANonRecursiveMutexFailsAtOnce) {
  for (int32_t type : {qkcrt::QK_MUTEX_NORMAL, qkcrt::QK_MUTEX_ERRORCHECK}) {
    pthread_mutex_t mutex = makeMutex(type);
    ASSERT_EQ(qkcrt::pthread_mutex_lock(&mutex), 0);
    // A second lock by the owner returns EBUSY at once instead of blocking.
    EXPECT_EQ(qkcrt::pthread_mutex_lock(&mutex), qkcrt::QK_EBUSY) << type;
    EXPECT_EQ(qkcrt::pthread_mutex_unlock(&mutex), 0);
    // The first unlock cleared the owner, so this caller no longer owns the mutex.
    EXPECT_EQ(qkcrt::pthread_mutex_unlock(&mutex), 1);  // no longer owned
  }
}

TEST_F(CrtMutexTest, ARecursiveMutexNeedsAsManyUnlocksBeforeAnotherThreadGetsIt) {
  pthread_mutex_t mutex = makeMutex(qkcrt::QK_MUTEX_RECURSIVE);
  ASSERT_EQ(qkcrt::pthread_mutex_lock(&mutex), 0);
  ASSERT_EQ(qkcrt::pthread_mutex_lock(&mutex), 0);
  std::atomic<bool> taken{false};
  std::atomic<int> otherUnlock{-2};
  std::thread other([&] {
    // The other thread is not the owner, so its unlock answers 1; its lock then waits.
    otherUnlock = qkcrt::pthread_mutex_unlock(&mutex);  // not the owner
    EXPECT_EQ(qkcrt::pthread_mutex_lock(&mutex), 0);
    taken = true;
    EXPECT_EQ(qkcrt::pthread_mutex_unlock(&mutex), 0);
  });
  EXPECT_EQ(qkcrt::pthread_mutex_unlock(&mutex), 0);
  // The 50 ms pause gives the other thread time to take the mutex wrongly while one lock is still
  // held. Being timing-based, it catches the fault only if the thread runs in that window.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(taken) << "the other thread got the mutex while it was still held once";
  EXPECT_EQ(qkcrt::pthread_mutex_unlock(&mutex), 0);
  other.join();
  EXPECT_TRUE(taken);
  EXPECT_EQ(otherUnlock, 1);
}

TEST_F(CrtMutexTest, AStaticMutexIsSetUpOnceUnderContention) {
  static pthread_mutex_t mutex = QK_CRT_MUTEX_INITIALIZER;
  // The static keeps its state across repeated runs, so the initialiser is assigned again.
  mutex = QK_CRT_MUTEX_INITIALIZER;
  long counter = 0;
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      ASSERT_EQ(qkcrt::pthread_mutex_lock(&mutex), 0);
      ++counter;
      ASSERT_EQ(qkcrt::pthread_mutex_unlock(&mutex), 0);
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  // Both threads race into the first-use set-up. A total of 40000 shows that no increment was
  // lost.
  EXPECT_EQ(counter, 40000);
  EXPECT_EQ(mutex.initialised, 1);
}

TEST_F(CrtMutexTest, ThreadKeysHoldOneValueAThread) {
  qkcrt::pthread_key_t key;
  ASSERT_EQ(qkcrt::pthread_key_create(&key, nullptr), 0);
  int mine = 1, theirs = 2;
  EXPECT_EQ(qkcrt::pthread_getspecific(key), nullptr);
  ASSERT_EQ(qkcrt::pthread_setspecific(key, &mine), 0);
  void* seenBefore = &theirs;
  void* seenAfter = nullptr;
  std::thread other([&] {
    // A thread that never set the key sees nullptr.
    seenBefore = qkcrt::pthread_getspecific(key);
    EXPECT_EQ(qkcrt::pthread_setspecific(key, &theirs), 0);
    seenAfter = qkcrt::pthread_getspecific(key);
  });
  other.join();
  EXPECT_EQ(seenBefore, nullptr);
  EXPECT_EQ(seenAfter, &theirs);
  // The other thread's value did not replace this thread's.
  EXPECT_EQ(qkcrt::pthread_getspecific(key), &mine);
}

TEST_F(CrtMutexTest, The129thKeyIsRefused) {
  // Start-up made the memory-manager record's key.
  int made = 1;
  qkcrt::pthread_key_t key;
  while (qkcrt::pthread_key_create(&key, nullptr) == 0) ASSERT_LE(++made, 128);
  EXPECT_EQ(made, 128);
  EXPECT_EQ(key->index, 127);
}

TEST_F(CrtMutexTest, ThreadIdsComeFromTheExtension) {
  EXPECT_EQ(qkcrt::pthread_self(), 4000);
  int32_t other = 0;
  std::thread([&] { other = qkcrt::pthread_self(); }).join();
  EXPECT_EQ(other, 4001);
  const qvoThreadSem semaphore = 6001;
  // The fake host accepts 6001 and refuses 12, and sem_post turns the refusal into -1.
  EXPECT_EQ(qkcrt::sem_post(&semaphore), 0);
  EXPECT_EQ(host().semaphorePosts, 1);
  const qvoThreadSem invalid = 12;
  EXPECT_EQ(qkcrt::sem_post(&invalid), -1);
}

class CrtWithoutThreadsTest : public ModuleTest {};

TEST_F(CrtWithoutThreadsTest, MutexesAnswerMinusOneAndEverythingRunsUnlocked) {
  QkCrtStartup();
  pthread_mutex_t mutex = QK_CRT_MUTEX_INITIALIZER;
  // Without the extension, init, lock and unlock all answer -1.
  EXPECT_EQ(qkcrt::pthread_mutex_init(&mutex, nullptr), -1);
  EXPECT_EQ(qkcrt::pthread_mutex_lock(&mutex), -1);
  EXPECT_EQ(qkcrt::pthread_mutex_unlock(&mutex), -1);
  EXPECT_EQ(qkcrt::pthread_self(), 4000);
  qkcrt::pthread_key_t key;
  // Keys do not need the extension; their table lock simply runs unlocked.
  ASSERT_EQ(qkcrt::pthread_key_create(&key, nullptr), 0);
  int value = 3;
  EXPECT_EQ(qkcrt::pthread_setspecific(key, &value), 0);
  EXPECT_EQ(qkcrt::pthread_getspecific(key), &value);
  host().files["f"] = {"x", 0};
  EXPECT_NE(qkcrt::fopen("f", "r"), nullptr);
  // The extension was asked for once, quietly.
  EXPECT_EQ(host().extRequests.size(), 1u);
  EXPECT_TRUE(host().asserts.empty());
}

}  // namespace
