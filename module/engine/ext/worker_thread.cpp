#include "module/engine/ext/worker_thread.h"

#include "module/engine/ext/ext_stubs.h"

QkWorkerThread::~QkWorkerThread() {
  if (lock_) qvoThread_10(lock_);
  if (posted_) qvoThread_14(posted_);
  if (answered_) qvoThread_14(answered_);
}

bool QkWorkerThread::start(Body body, void* owner, uint32_t stackBytes) {
  if (thread_) return true;
  if (unavailable_) return false;
  if (!lock_ && qvoThread_Probe()) {
    lock_ = qvoThread_9();
    posted_ = qvoThread_13(0);
    answered_ = qvoThread_13(0);
  }
  if (lock_ && posted_ && answered_) thread_ = qvoThread_3(body, owner, nullptr, stackBytes, nullptr);
  unavailable_ = thread_ == 0;
  return !unavailable_;
}

void QkWorkerThread::join() {
  if (!thread_) return;
  qvoThread_7(thread_, nullptr);
  thread_ = 0;
}

void QkWorkerThread::detach() {
  if (!thread_) return;
  qvoThread_6(thread_);
  thread_ = 0;
}

void QkWorkerThread::lock() { qvoThread_11(lock_, -1); }
void QkWorkerThread::unlock() { qvoThread_12(lock_); }
void QkWorkerThread::post() { qvoThread_16(posted_); }
void QkWorkerThread::waitForPost() { qvoThread_15(posted_, -1); }
void QkWorkerThread::answer() { qvoThread_16(answered_); }
bool QkWorkerThread::waitForAnswer(int32_t milliseconds) { return qvoThread_15(answered_, milliseconds) == 0; }
