// The fake thread extension: thread ids from 4000 in order of first call,
// and locks over std::timed_mutex with the host's owner rules (acquiring a
// lock one owns, or releasing one one does not own, fails with 1).
#include <atomic>
#include <chrono>
#include <mutex>

#include "module/engine/test/fake_host.h"

namespace qkfake {
namespace {

constexpr int kLockCount = 64;
constexpr int32_t kFirstLock = 5000;

std::atomic<int32_t> g_nextId{4000};
std::atomic<int> g_generation{0};
thread_local int32_t t_id = 0;
thread_local int t_generation = -1;

struct Lock {
  std::timed_mutex mutex;
  std::atomic<int32_t> owner{0};
  std::atomic<bool> inUse{false};
};
Lock g_locks[kLockCount];

int32_t currentId() {
  if (t_generation != g_generation.load()) {
    t_id = g_nextId++;
    t_generation = g_generation.load();
  }
  return t_id;
}

Lock* lockOf(int32_t handle) {
  const int32_t slot = handle - kFirstLock;
  return slot >= 0 && slot < kLockCount && g_locks[slot].inUse ? &g_locks[slot] : nullptr;
}

int32_t getCurrent() { return currentId(); }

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

int32_t lockDestroy(int32_t handle) {
  Lock* lock = lockOf(handle);
  if (!lock) return 1;
  lock->inUse = false;
  return 0;
}

int32_t lockAcquire(int32_t handle, int32_t timeoutMs) {
  Lock* lock = lockOf(handle);
  if (!lock || lock->owner == currentId()) return 1;
  if (timeoutMs < 0)
    lock->mutex.lock();
  else if (!lock->mutex.try_lock_for(std::chrono::milliseconds(timeoutMs)))
    return 1;
  lock->owner = currentId();
  return 0;
}

int32_t lockRelease(int32_t handle) {
  Lock* lock = lockOf(handle);
  if (!lock || lock->owner != currentId()) return 1;
  lock->owner = 0;
  lock->mutex.unlock();
  return 0;
}

int32_t semPost(int32_t semaphore) {
  if (semaphore < 6000) return 1;
  std::lock_guard<std::recursive_mutex> guard(FakeHost::get().lock);
  ++FakeHost::get().semaphorePosts;
  return 0;
}

}  // namespace

void FakeHost::registerThreadExtension() {
  std::vector<void*> table(19, nullptr);
  table[4] = reinterpret_cast<void*>(getCurrent);
  table[9] = reinterpret_cast<void*>(lockCreate);
  table[10] = reinterpret_cast<void*>(lockDestroy);
  table[11] = reinterpret_cast<void*>(lockAcquire);
  table[12] = reinterpret_cast<void*>(lockRelease);
  table[16] = reinterpret_cast<void*>(semPost);
  registerExtension("qvoThread", std::move(table));
}

int fakeThreadLocksInUse() {
  int count = 0;
  for (const Lock& lock : g_locks) count += lock.inUse ? 1 : 0;
  return count;
}

void fakeThreadResetIds() {
  g_nextId = 4000;
  ++g_generation;
  // A lock a test left held stays taken; every other one is free again.
  for (Lock& lock : g_locks)
    if (lock.owner == 0) lock.inUse = false;
}

}  // namespace qkfake
