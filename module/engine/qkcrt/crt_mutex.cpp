// Mutexes and thread-specific keys over the host's thread extension. Without
// the extension every mutex call answers -1 and the layer runs unlocked.
#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/ext/ext_stubs.h"
#include "module/engine/qkcrt/crt_internal.h"
#include "module/engine/qkcrt/qkcrt.h"

namespace {

// The single probe that shared() returns; it asks the host once and keeps the answer.
qkcrt::detail::ThreadsProbe g_threadsProbe;

// Up to 128 keys. Each thread's value array is indexed by the key's index, and the thread's slot
// is its id minus 4000, so ids 4000-4128 give 129 slots.
constexpr int kKeyMax = 128;
constexpr int32_t kFirstThreadId = 4000;
constexpr int32_t kLastThreadId = 4128;
constexpr int kThreadSlots = kLastThreadId - kFirstThreadId + 1;

// Grows one entry at a time up to kKeyMax. An entry that is null is reused by the next
// pthread_key_create, and g_keyCount counts every entry, null ones included.
qkcrt::QkCrtKey** g_keys = nullptr;
int g_keyCount = 0;
// Set up on first lock by setUpStatic, like any statically initialised mutex.
qkcrt::QkCrtMutex g_keyMutex = QK_CRT_MUTEX_INITIALIZER;
// Each entry is a kKeyMax array for one thread, made on that thread's first pthread_setspecific.
void** g_threadValues[kThreadSlots];

// The owner field is read without the lock by threads that do not own it.
int32_t ownerOf(const qkcrt::QkCrtMutex* mutex) { return __atomic_load_n(&mutex->owner, __ATOMIC_RELAXED); }
void setOwner(qkcrt::QkCrtMutex* mutex, int32_t owner) { __atomic_store_n(&mutex->owner, owner, __ATOMIC_RELAXED); }

// Double-checked set-up. The acquire load pairs with the release store at the end of
// pthread_mutex_init, and the recheck runs under the staticSetup lock. When two threads first lock
// one static mutex together, only the first to get that lock runs init; the second then sees
// initialised and returns.
bool setUpStatic(qkcrt::QkCrtMutex* mutex) {
  if (__atomic_load_n(&mutex->initialised, __ATOMIC_ACQUIRE)) return true;
  qkcrt::detail::RawLockGuard guard(qkcrt::detail::globalLocks().staticSetup);
  if (mutex->initialised) return true;
  return qkcrt::pthread_mutex_init(mutex, nullptr) == 0;
}

// Holds g_keyMutex for a scope. Without the thread extension, lock and unlock answer -1 and the
// section runs unlocked.
class KeyTableLock {
 public:
  KeyTableLock() { qkcrt::pthread_mutex_lock(&g_keyMutex); }
  ~KeyTableLock() { qkcrt::pthread_mutex_unlock(&g_keyMutex); }
};

// Thread id 4005 maps to slot 5. An id outside 4000-4128 gets nullptr. Creation is double-checked
// under the key-table lock. A failed allocation leaves the slot null, so the caller gets nullptr
// and a later call tries again.
void** threadValues(bool create) {
  const int32_t id = qkcrt::pthread_self();
  if (id < kFirstThreadId || id > kLastThreadId) return nullptr;
  void**& values = g_threadValues[id - kFirstThreadId];
  if (!values && create) {
    KeyTableLock lock;
    if (!values) {
      auto* fresh = static_cast<void**>(QkCrtSysMalloc(sizeof(void*) * kKeyMax));
      if (fresh) std::memset(fresh, 0, sizeof(void*) * kKeyMax);
      values = fresh;
    }
  }
  return values;
}

}  // namespace

namespace qkcrt::detail {

ThreadsProbe& ThreadsProbe::shared() { return g_threadsProbe; }

// The answer is cached after the first call, so the host is asked only once.
bool ThreadsProbe::present() {
  if (!tested_) {
    present_ = qvoThread_Probe() != 0;
    tested_ = true;
  }
  return present_;
}

bool threadsPresent() { return ThreadsProbe::shared().present(); }

// Walks every thread slot, releases the key's value wherever one is set, and clears it.
void keyReleaseValues(void* key, void (*release)(void*)) {
  const int index = static_cast<QkCrtKey*>(key)->index;
  for (void** values : g_threadValues) {
    if (values && values[index]) {
      release(values[index]);
      values[index] = nullptr;
    }
  }
}

// Frees every per-thread array and key record, then the table. It destroys the key mutex's host
// lock and resets the mutex to its initialiser, so the next use sets it up again.
void keysReset() {
  for (void**& values : g_threadValues) {
    if (values) qkapi::qvoFreeBase(values);
    values = nullptr;
  }
  for (int i = 0; i < g_keyCount; ++i)
    if (g_keys[i]) qkapi::qvoFreeBase(g_keys[i]);
  if (g_keys) qkapi::qvoFreeBase(g_keys);
  g_keys = nullptr;
  g_keyCount = 0;
  if (g_keyMutex.lock) qvoThreadLockDestroy(g_keyMutex.lock);
  g_keyMutex = QK_CRT_MUTEX_INITIALIZER;
}

}  // namespace qkcrt::detail

// Also serves as the validity check in pthread_mutex_init: any other type gives nullptr.
const char* QkCrtMutexTypeName(int32_t type) {
  switch (type) {
    case qkcrt::QK_MUTEX_NORMAL: return "NORMAL";
    case qkcrt::QK_MUTEX_RECURSIVE: return "RECURSIVE";
    case qkcrt::QK_MUTEX_ERRORCHECK: return "ERRORCHECK";
    default: return nullptr;
  }
}

namespace qkcrt {

// Returns -1 without the extension or with a null mutex. An unknown type gives EINVAL after the
// mutex has been zeroed. With no type, the mutex keeps type 0 and so behaves as non-recursive.
// initialised is published last, with release, so setUpStatic sees the lock and type set.
int pthread_mutex_init(pthread_mutex_t* mutex, const int32_t* type) {
  if (!detail::threadsPresent() || !mutex) return -1;
  std::memset(mutex, 0, sizeof *mutex);
  if (type) {
    if (!QkCrtMutexTypeName(*type)) return QK_EINVAL;
    mutex->type = *type;
  }
  mutex->lock = qvoThreadLockCreate();
  if (!mutex->lock) return QK_ENOMEM;
  __atomic_store_n(&mutex->initialised, 1, __ATOMIC_RELEASE);
  return 0;
}

int pthread_mutex_lock(pthread_mutex_t* mutex) {
  if (!detail::threadsPresent() || !mutex || !setUpStatic(mutex)) return -1;
  const int32_t self = pthread_self();
  // If the caller already holds the mutex, a recursive mutex only counts the extra lock; any other
  // type fails with EBUSY instead of waiting on itself.
  if (ownerOf(mutex) == self) {
    if (mutex->type != QK_MUTEX_RECURSIVE) return QK_EBUSY;
    ++mutex->count;
    return 0;
  }
  if (qvoThreadLockAcquire(mutex->lock, -1) != 0) return QK_EBUSY;
  // Ownership is recorded only after the host lock is held, and the count starts at 1.
  setOwner(mutex, self);
  mutex->count = 1;
  return 0;
}

// A caller that does not own the mutex gets 1. A recursive mutex locked twice returns 0 on the
// first unlock (count 2 to 1) and releases on the second. The owner is cleared before the release
// so the next holder never sees the old owner. If the release fails, the owner is restored and 1
// is returned.
int pthread_mutex_unlock(pthread_mutex_t* mutex) {
  if (!detail::threadsPresent() || !mutex || !setUpStatic(mutex)) return -1;
  const int32_t self = pthread_self();
  const int32_t owner = ownerOf(mutex);
  if (owner != self) return 1;
  if (mutex->type == QK_MUTEX_RECURSIVE && --mutex->count > 0) return 0;
  setOwner(mutex, 0);
  if (qvoThreadLockRelease(mutex->lock) != 0) {
    setOwner(mutex, owner);
    return 1;
  }
  return 0;
}

// Without the extension every caller is 4000, which is thread-value slot 0.
int32_t pthread_self() { return detail::threadsPresent() ? qvoThreadCurrentId() : 4000; }

int sem_post(const qvoThreadSem* semaphore) {
  if (!semaphore) return -1;
  return qvoThreadSemPost(*semaphore) == 0 ? 0 : -1;
}

// Reuses the first null entry; otherwise it grows the table by one entry, refusing a 129th. The
// new entry is set to null before the record is made, so if that allocation fails the entry stays
// reusable. A key's index never changes and indexes every thread's value array.
int pthread_key_create(pthread_key_t* key, void (*destructor)(void*)) {
  if (!key) return -1;
  KeyTableLock lock;
  int index = 0;
  while (index < g_keyCount && g_keys[index]) ++index;
  if (index == g_keyCount) {
    if (g_keyCount == kKeyMax) return -1;
    auto** grown = static_cast<QkCrtKey**>(QkCrtSysRealloc(g_keys, sizeof(QkCrtKey*) * (g_keyCount + 1)));
    if (!grown) return -1;
    g_keys = grown;
    g_keys[g_keyCount++] = nullptr;
  }
  auto* record = static_cast<QkCrtKey*>(QkCrtSysMalloc(sizeof(QkCrtKey)));
  if (!record) return -1;
  record->index = index;
  record->destructor = destructor;
  g_keys[index] = record;
  *key = record;
  return 0;
}

int pthread_setspecific(pthread_key_t key, const void* value) {
  if (!key) return -1;
  // The calling thread's array is made on its first set, whereas pthread_getspecific never creates
  // one and answers nullptr.
  void** values = threadValues(true);
  if (!values) return -1;
  values[key->index] = const_cast<void*>(value);
  return 0;
}

void* pthread_getspecific(pthread_key_t key) {
  if (!key) return nullptr;
  void** values = threadValues(false);
  return values ? values[key->index] : nullptr;
}

}  // namespace qkcrt
