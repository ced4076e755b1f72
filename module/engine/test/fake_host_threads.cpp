// The fake thread extension: thread ids from 4000 in order of first call,
// locks over std::timed_mutex with the host's owner rules (acquiring a
// lock one owns, or releasing one one does not own, fails with 1), real
// threads that are created and joined or detached, and counting semaphores.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "module/engine/test/fake_host.h"

namespace qkfake {
namespace {

// Lock handles are kFirstLock plus a slot, 5000 to 5063; any other value finds no lock.
constexpr int kLockCount = 64;
constexpr int32_t kFirstLock = 5000;

std::atomic<int32_t> g_nextId{4000};
// Bumped by fakeThreadResetIds so that every thread, even one that already has an id, draws a new
// one at its next call.
std::atomic<int> g_generation{0};
thread_local int32_t t_id = 0;
thread_local int t_generation = -1;

// An owner of 0 means no thread holds the lock; ids start at 4000, so 0 never matches a thread.
struct Lock {
  std::timed_mutex mutex;
  std::atomic<int32_t> owner{0};
  std::atomic<bool> inUse{false};
};
Lock g_locks[kLockCount];

// Ids are given lazily, in order of first call after each reset: the first thread to ask gets
// 4000, the next thread 4001.
int32_t currentId() {
  if (t_generation != g_generation.load()) {
    t_id = g_nextId++;
    t_generation = g_generation.load();
  }
  return t_id;
}

// For example, 5003 is slot 3, while 4999 gives slot -1 and a null answer, as does a slot that is
// not in use.
Lock* lockOf(int32_t handle) {
  const int32_t slot = handle - kFirstLock;
  return slot >= 0 && slot < kLockCount && g_locks[slot].inUse ? &g_locks[slot] : nullptr;
}

int32_t getCurrent() { return currentId(); }

// compare_exchange claims a slot atomically, so two threads creating at once never get the same
// handle; 0 means all 64 are taken.
int32_t lockCreate() {
  for (int slot = 0; slot < kLockCount; ++slot) {
    bool expected = false;
    if (g_locks[slot].inUse.compare_exchange_strong(expected, true)) {
      g_locks[slot].owner = 0;
      return kFirstLock + slot;
    }
  }
  return 0;
}

// Frees the slot without touching the mutex; lockCreate clears the owner when it hands the slot
// out again.
int32_t lockDestroy(int32_t handle) {
  Lock* lock = lockOf(handle);
  if (!lock) return 1;
  lock->inUse = false;
  return 0;
}

int32_t lockAcquire(int32_t handle, int32_t timeoutMs) {
  Lock* lock = lockOf(handle);
  // Acquiring a lock one already holds fails with 1 rather than blocking forever on the
  // non-recursive mutex.
  if (!lock || lock->owner == currentId()) return 1;
  // A negative time-out waits without limit; 0 tries once.
  if (timeoutMs < 0)
    lock->mutex.lock();
  else if (!lock->mutex.try_lock_for(std::chrono::milliseconds(timeoutMs)))
    return 1;
  // The owner is written only once the mutex is held.
  lock->owner = currentId();
  return 0;
}

int32_t lockRelease(int32_t handle) {
  Lock* lock = lockOf(handle);
  if (!lock || lock->owner != currentId()) return 1;
  // The owner is cleared before unlocking, so it cannot overwrite the next holder's id.
  lock->owner = 0;
  lock->mutex.unlock();
  return 0;
}

// Created threads by descriptor, with their exit values once joined.
struct Threads {
  std::mutex mutex;
  std::map<int32_t, std::thread> running;
  std::map<int32_t, int32_t> exitValues;
  // Thread descriptors count from 4100; running holds threads not yet joined or detached.
  int32_t next = 4100;
};
Threads g_threads;

// Threads made through the extension that have not returned, and whether
// the calling thread is one of them.
std::atomic<int> g_madeAlive{0};
thread_local bool t_made = false;

// The last two arguments are ignored; a null function creates nothing and answers 0.
int32_t threadCreate(int32_t (*function)(void*), void* userData, void (*exitCallback)(), uint32_t, void*) {
  if (!function) return 0;
  std::lock_guard<std::mutex> guard(g_threads.mutex);
  const int32_t id = g_threads.next++;
  // Counted before the thread starts, so fakeThreadsWaitUntilIdle sees it from creation.
  ++g_madeAlive;
  g_threads.running[id] = std::thread([id, function, userData, exitCallback] {
    t_made = true;
    const int32_t value = function(userData);
    if (exitCallback) exitCallback();
    --g_madeAlive;
    // The body stores its exit value under the same mutex that threadCreate holds while it files
    // the thread under its id.
    std::lock_guard<std::mutex> done(g_threads.mutex);
    g_threads.exitValues[id] = value;
  });
  std::lock_guard<std::recursive_mutex> count(FakeHost::get().lock);
  ++FakeHost::get().threadsCreated;
  return id;
}

// Answers 1 for a descriptor that is not running, including one already joined or detached.
int32_t threadJoin(int32_t thread, int32_t* exitValue) {
  std::thread joined;
  {
    std::lock_guard<std::mutex> guard(g_threads.mutex);
    auto it = g_threads.running.find(thread);
    if (it == g_threads.running.end()) return 1;
    joined = std::move(it->second);
    g_threads.running.erase(it);
  }
  // Joined outside the mutex, because the body needs that mutex to store its exit value; holding
  // it here would deadlock.
  joined.join();
  std::lock_guard<std::mutex> guard(g_threads.mutex);
  // The join ensures the body has stored its value before this read.
  if (exitValue) *exitValue = g_threads.exitValues[thread];
  g_threads.exitValues.erase(thread);
  std::lock_guard<std::recursive_mutex> count(FakeHost::get().lock);
  ++FakeHost::get().threadsJoined;
  return 0;
}

// The thread runs on alone; its exit value is never asked for.
int32_t threadDetach(int32_t thread) {
  std::lock_guard<std::mutex> guard(g_threads.mutex);
  auto it = g_threads.running.find(thread);
  if (it == g_threads.running.end()) return 1;
  it->second.detach();
  g_threads.running.erase(it);
  std::lock_guard<std::recursive_mutex> count(FakeHost::get().lock);
  ++FakeHost::get().threadsDetached;
  return 0;
}

constexpr int kSemaphoreCount = 64;
constexpr int32_t kFirstSemaphore = 6000;

struct Semaphore {
  std::mutex mutex;
  std::condition_variable posted;
  int32_t count = 0;
  bool inUse = false;
  int madeWaiters = 0;  // made threads blocked in it without a time-out
};
Semaphore g_semaphores[kSemaphoreCount];

// Handles are 6000 to 6063, mapped as lockOf maps locks.
Semaphore* semaphoreOf(int32_t handle) {
  const int32_t slot = handle - kFirstSemaphore;
  return slot >= 0 && slot < kSemaphoreCount && g_semaphores[slot].inUse ? &g_semaphores[slot] : nullptr;
}

// Each slot is checked under its own mutex; the initial count is taken as given, and 0 means every
// slot is in use.
int32_t semCreate(int32_t initial) {
  for (int slot = 0; slot < kSemaphoreCount; ++slot) {
    Semaphore& semaphore = g_semaphores[slot];
    std::lock_guard<std::mutex> guard(semaphore.mutex);
    if (semaphore.inUse) continue;
    semaphore.inUse = true;
    semaphore.count = initial;
    return kFirstSemaphore + slot;
  }
  return 0;
}

int32_t semDestroy(int32_t handle) {
  Semaphore* semaphore = semaphoreOf(handle);
  if (!semaphore) return 1;
  std::lock_guard<std::mutex> guard(semaphore->mutex);
  semaphore->inUse = false;
  return 0;
}

int32_t semWait(int32_t handle, int32_t timeoutMs) {
  Semaphore* semaphore = semaphoreOf(handle);
  if (!semaphore) return 1;
  std::unique_lock<std::mutex> lock(semaphore->mutex);
  auto signalled = [semaphore] { return semaphore->count > 0; };
  if (timeoutMs < 0) {
    // Only made threads with no time-out are counted as waiters, for fakeThreadsWaitUntilIdle.
    const bool counted = t_made;
    semaphore->madeWaiters += counted;
    // The predicate makes a wake that finds no count wait again.
    semaphore->posted.wait(lock, signalled);
    semaphore->madeWaiters -= counted;
  } else if (!semaphore->posted.wait_for(lock, std::chrono::milliseconds(timeoutMs), signalled))
    return 1;
  // Each successful wait takes one post.
  --semaphore->count;
  return 0;
}

// Any descriptor from 6000 counts as posted (tests of the run-time layer
// post made-up ones); a created semaphore is also raised.
int32_t semPost(int32_t semaphore) {
  if (semaphore < 6000) return 1;
  if (Semaphore* created = semaphoreOf(semaphore)) {
    std::lock_guard<std::mutex> guard(created->mutex);
    ++created->count;
    // Every waiter wakes, but the predicate lets only as many through as there are posts.
    created->posted.notify_all();
  }
  std::lock_guard<std::recursive_mutex> guard(FakeHost::get().lock);
  ++FakeHost::get().semaphorePosts;
  return 0;
}

}  // namespace

void FakeHost::registerThreadExtension() {
  // Nineteen slots; those not set here stay null.
  std::vector<void*> table(19, nullptr);
  table[3] = reinterpret_cast<void*>(threadCreate);
  table[4] = reinterpret_cast<void*>(getCurrent);
  table[6] = reinterpret_cast<void*>(threadDetach);
  table[7] = reinterpret_cast<void*>(threadJoin);
  table[9] = reinterpret_cast<void*>(lockCreate);
  table[10] = reinterpret_cast<void*>(lockDestroy);
  table[11] = reinterpret_cast<void*>(lockAcquire);
  table[12] = reinterpret_cast<void*>(lockRelease);
  table[13] = reinterpret_cast<void*>(semCreate);
  table[14] = reinterpret_cast<void*>(semDestroy);
  table[15] = reinterpret_cast<void*>(semWait);
  table[16] = reinterpret_cast<void*>(semPost);
  registerExtension("qvoThread", std::move(table));
}

// Polls every 200 microseconds for up to 20 seconds. Idle means every made thread still alive is
// blocked, without time-out, on a semaphore whose count is 0: with two made threads alive and one
// such waiter, 1 differs from 2 and polling goes on. A waiter on a semaphore with a count above 0
// is about to wake, so it is not counted.
bool fakeThreadsWaitUntilIdle() {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    int idle = 0;
    for (Semaphore& semaphore : g_semaphores) {
      std::lock_guard<std::mutex> guard(semaphore.mutex);
      if (semaphore.count == 0) idle += semaphore.madeWaiters;
    }
    if (idle == g_madeAlive) return true;
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

int fakeThreadLocksInUse() {
  int count = 0;
  for (const Lock& lock : g_locks) count += lock.inUse ? 1 : 0;
  return count;
}

// Ids restart at 4000, and the generation bump makes each thread draw again.
void fakeThreadResetIds() {
  g_nextId = 4000;
  ++g_generation;
  // A lock a test left held stays taken; every other one is free again.
  for (Lock& lock : g_locks)
    if (lock.owner == 0) lock.inUse = false;
  // Every semaphore slot is freed, whatever its count or waiters.
  for (Semaphore& semaphore : g_semaphores) {
    std::lock_guard<std::mutex> guard(semaphore.mutex);
    semaphore.inUse = false;
  }
}

}  // namespace qkfake
