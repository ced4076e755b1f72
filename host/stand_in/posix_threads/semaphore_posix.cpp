// The counting semaphore over a POSIX semaphore.
#include "host/core/system/semaphore.h"

#include <semaphore.h>

#include <cerrno>
#include <ctime>
#include <new>

#include "host/core/memory/memory.h"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
// ThreadSanitizer sees sem_post but not sem_clockwait: tell it that a timed
// wait that succeeded took what a post released.
#define QVO_TSAN_ACQUIRED(address) __tsan_acquire(address)
#else
#define QVO_TSAN_ACQUIRED(address) ((void)0)
#endif

struct qvoSemaphore {
  sem_t sem;
};

namespace {

timespec deadlineAfter(int32_t ms) {
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += ms / 1000;
  deadline.tv_nsec += long(ms % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  return deadline;
}

// Waits until the monotonic clock reads `deadline`; 0 when a count was taken.
int waitUntil(qvoSemaphore* semaphore, const timespec& deadline) {
  int result;
  do result = sem_clockwait(&semaphore->sem, CLOCK_MONOTONIC, &deadline);
  while (result != 0 && errno == EINTR);
  if (result == 0) QVO_TSAN_ACQUIRED(&semaphore->sem);
  return result == 0 ? 0 : 1;
}

}  // namespace

qvoSemaphore* qvoSemCreate(int32_t initialCount) {
  if (initialCount < 0) return nullptr;
  void* memory = qvoMallocOS(sizeof(qvoSemaphore), 0);
  if (!memory) return nullptr;
  qvoSemaphore* semaphore = new (memory) qvoSemaphore{};
  if (sem_init(&semaphore->sem, 0, unsigned(initialCount)) != 0) {
    qvoFreeOS(memory);
    return nullptr;
  }
  return semaphore;
}

int qvoSemClose(qvoSemaphore* semaphore) {
  if (!semaphore) return 0;
  sem_destroy(&semaphore->sem);
  qvoFreeOS(semaphore);
  return 0;
}

int qvoSemWait(qvoSemaphore* semaphore, int32_t timeoutMs) {
  if (!semaphore) return 1;
  if (timeoutMs > 0) return waitUntil(semaphore, deadlineAfter(timeoutMs));
  int result;
  if (timeoutMs < 0) {
    do result = sem_wait(&semaphore->sem);
    while (result != 0 && errno == EINTR);
  } else {
    do result = sem_trywait(&semaphore->sem);
    while (result != 0 && errno == EINTR);
  }
  return result == 0 ? 0 : 1;
}

int qvoSemWaitUntil(qvoSemaphore* semaphore, int64_t monotonicMs) {
  if (!semaphore) return 1;
  return waitUntil(semaphore, {time_t(monotonicMs / 1000), long(monotonicMs % 1000) * 1000000L});
}

#undef QVO_TSAN_ACQUIRED

int qvoSemPost(qvoSemaphore* semaphore) {
  if (!semaphore) return 1;
  return sem_post(&semaphore->sem) == 0 ? 0 : 1;
}

int qvoSemGetValue(qvoSemaphore* semaphore, int32_t* value) {
  int current = 0;
  if (semaphore) sem_getvalue(&semaphore->sem, &current);
  // POSIX lets a system report waiters as a negative count; a count is
  // never below 0 here.
  if (value) *value = current < 0 ? 0 : current;
  return 0;
}

void qvoSemDrain(qvoSemaphore* semaphore) {
  while (qvoSemWait(semaphore, 0) == 0) {
  }
}
