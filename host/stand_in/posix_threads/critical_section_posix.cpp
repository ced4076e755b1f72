/*
 * A recursive lock over a pthread mutex held in qvoCriticalSection's own storage, together with a
 * record of the owning thread and a nesting depth, so that ownedByCaller can answer without taking
 * the lock. init must run before any enter, and destroy after the last leave. Each successful
 * enter, tryEnter or enterTimed records ownership through took(), and each needs a matching leave.
 * Timed entry measures its deadline on the monotonic clock, so a change to the wall clock neither
 * shortens nor stretches the wait.
 */
#include "host/core/system/critical_section.h"

#include <pthread.h>

#include <ctime>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace {

static_assert(sizeof(pthread_mutex_t) <= qvoCriticalSection::kMutexSize);
static_assert(alignof(pthread_mutex_t) <= 16);
// owner_ stores a pthread_t as a uintptr_t and is cast back in ownedByCaller.
static_assert(sizeof(pthread_t) == sizeof(uintptr_t));

pthread_mutex_t* mutexOf(unsigned char* storage) { return reinterpret_cast<pthread_mutex_t*>(storage); }

// ThreadSanitizer does not intercept pthread_mutex_clocklock: without these
// notes it would take every timed enter for an unlocked mutex.
int clockLock(pthread_mutex_t* mutex, const timespec* deadline) {
#if defined(__SANITIZE_THREAD__)
  __tsan_mutex_pre_lock(mutex, __tsan_mutex_try_lock);
  const int result = pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, deadline);
  __tsan_mutex_post_lock(mutex, __tsan_mutex_try_lock | (result == 0 ? 0 : __tsan_mutex_try_lock_failed), 0);
  return result;
#else
  return pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, deadline);
#endif
}

}  // namespace

void qvoCriticalSection::init() {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  // Being recursive, the mutex lets its holder enter again. depth_ counts the nesting so that only
  // the outermost leave gives up ownership.
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(mutexOf(mutex_), &attr);
  pthread_mutexattr_destroy(&attr);
  owned_ = false;
  depth_ = 0;
}

void qvoCriticalSection::destroy() { pthread_mutex_destroy(mutexOf(mutex_)); }

// Runs only while the mutex is held, so the plain depth_ is touched by the holder alone. owner_ is
// stored before the release store of owned_, so a reader that sees owned_ true through acquire
// also sees the owner.
void qvoCriticalSection::took() {
  owner_.store(uintptr_t(pthread_self()), std::memory_order_relaxed);
  owned_.store(true, std::memory_order_release);
  ++depth_;
}

void qvoCriticalSection::enter() {
  pthread_mutex_lock(mutexOf(mutex_));
  took();
}

bool qvoCriticalSection::tryEnter() {
  if (pthread_mutex_trylock(mutexOf(mutex_)) != 0) return false;
  took();
  return true;
}

// A negative ms waits without limit. For example, ms 1500 at 10 s and 700,000,000 ns gives 11 s
// and 1,200,000,000 ns, which the carry turns into 12 s and 200,000,000 ns.
bool qvoCriticalSection::enterTimed(long ms) {
  if (ms < 0) {
    enter();
    return true;
  }
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += ms / 1000;
  deadline.tv_nsec += (ms % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  if (clockLock(mutexOf(mutex_), &deadline) != 0) return false;
  took();
  return true;
}

void qvoCriticalSection::leave() {
  // owned_ is cleared while the mutex is still held, before the unlock, so no other thread's
  // took() can be overwritten.
  if (--depth_ == 0) owned_.store(false, std::memory_order_release);
  pthread_mutex_unlock(mutexOf(mutex_));
}

bool qvoCriticalSection::ownedByCaller() const {
  // A stale owner_ left by an earlier holder counts only while owned_ is true. When another thread
  // holds the lock, owner_ names that thread and the comparison fails.
  return owned_.load(std::memory_order_acquire) &&
         pthread_equal(pthread_t(owner_.load(std::memory_order_relaxed)), pthread_self());
}
