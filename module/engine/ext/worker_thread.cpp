/*
 * Drives one worker thread through the thread extension's lock, two semaphores and thread handle,
 * where 0 in a handle means none. start probes the extension quietly once, makes the lock and both
 * semaphores, then makes the thread. If any of these fails, unavailable_ is set and every later
 * start returns false at once. join and detach clear thread_ so start can run a body again, while
 * the lock and semaphores stay alive until the destructor.
 */
#include "module/engine/ext/worker_thread.h"

#include "module/engine/ext/ext_stubs.h"

// Only handles that were actually made are freed. The thread itself is not joined here.
QkWorkerThread::~QkWorkerThread() {
  if (lock_) qvoThreadLockDestroy(lock_);
  if (posted_) qvoThreadSemDestroy(posted_);
  if (answered_) qvoThreadSemDestroy(answered_);
}

bool QkWorkerThread::start(Body body, void* owner, uint32_t stackBytes) {
  if (thread_) return true;
  if (unavailable_) return false;
  // Probe does not report, so a missing extension stays silent. The lock_ check keeps the lock and
  // semaphores from being made twice across restarts.
  if (!lock_ && qvoThread_Probe()) {
    lock_ = qvoThreadLockCreate();
    posted_ = qvoThreadSemCreate(0);
    answered_ = qvoThreadSemCreate(0);
  }
  // If any of the three handles is 0, no thread is made, thread_ stays 0 and unavailable_ becomes
  // true.
  if (lock_ && posted_ && answered_) thread_ = qvoThreadCreate(body, owner, nullptr, stackBytes, nullptr);
  unavailable_ = thread_ == 0;
  return !unavailable_;
}

void QkWorkerThread::join() {
  if (!thread_) return;
  qvoThreadJoin(thread_, nullptr);
  thread_ = 0;
}

void QkWorkerThread::detach() {
  if (!thread_) return;
  qvoThreadSetDetached(thread_);
  thread_ = 0;
}

// Before start has made a lock, these calls ask the host for nothing.
void QkWorkerThread::lock() {
  if (lock_) qvoThreadLockAcquire(lock_, -1);
}
void QkWorkerThread::unlock() {
  if (lock_) qvoThreadLockRelease(lock_);
}
void QkWorkerThread::post() { qvoThreadSemPost(posted_); }
void QkWorkerThread::waitForPost() { qvoThreadSemWait(posted_, -1); }
void QkWorkerThread::answer() { qvoThreadSemPost(answered_); }
// Returns true only when the wait reports 0, so a timeout gives false.
bool QkWorkerThread::waitForAnswer(int32_t milliseconds) { return qvoThreadSemWait(answered_, milliseconds) == 0; }
