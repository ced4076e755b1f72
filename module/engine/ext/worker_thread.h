// One thread of the thread extension serving a queue that its owner keeps:
// the owner guards the queue with lock() and unlock(), wakes the thread
// with post() for new work or to stop, and the thread wakes a caller
// waiting for its work with answer(). Whether a thread can be had is found
// once: without the thread extension, or when no thread can be made,
// start() keeps failing and the owner does the work on its own thread.
#pragma once

#include <cstdint>

class QkWorkerThread {
 public:
  using Body = int32_t (*)(void* owner);

  QkWorkerThread() = default;
  // Frees the lock and the semaphores; the owner has joined the thread.
  ~QkWorkerThread();
  QkWorkerThread(const QkWorkerThread&) = delete;
  QkWorkerThread& operator=(const QkWorkerThread&) = delete;

  // Runs body(owner) on a thread of its own; true when it runs (already or
  // now). After a failure it never tries again.
  bool start(Body body, void* owner, uint32_t stackBytes);
  bool running() const { return thread_ != 0; }
  // Waits until the body has returned (the owner has told it to and
  // posted); start() may run a body again afterwards.
  void join();
  // Lets the thread run on alone: it frees what it has when it ends, and
  // the owner never joins it. start() may run a body again afterwards.
  void detach();

  // Guard the owner's queue. Before the first start(), and when the thread
  // extension is missing, they do nothing: the owner is alone. The lock is
  // made before the thread, so the thread always finds it.
  void lock();
  void unlock();
  // One wake-up of the thread's waitForPost().
  void post();
  void waitForPost();
  // One wake-up of a waitForAnswer().
  void answer();
  // Waits for an answer, at most the milliseconds given (-1: no limit);
  // false when the time ran out first.
  bool waitForAnswer(int32_t milliseconds);

 private:
  int32_t thread_ = 0;
  int32_t lock_ = 0;
  int32_t posted_ = 0;
  int32_t answered_ = 0;
  bool unavailable_ = false;
};
