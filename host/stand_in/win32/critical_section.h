// A recursive lock that knows its owner, as the host's critical sections
// are: the owner may enter again and must leave as often.
#pragma once

#include <pthread.h>

#include <atomic>

class qvoCriticalSection {
 public:
  void init();
  void destroy();
  void enter();
  bool tryEnter();
  // Waits at most `ms` milliseconds (monotonic); false on time-out.
  bool enterTimed(long ms);
  void leave();
  bool ownedByCaller() const;
  int depth() const { return depth_; }  // meaningful for the owner only

 private:
  void took();
  pthread_mutex_t mutex_{};
  std::atomic<pthread_t> owner_{};
  std::atomic<bool> owned_{false};
  int depth_ = 0;
};
