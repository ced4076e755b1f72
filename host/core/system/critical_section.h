// A recursive lock that knows its owner, as the host's critical sections
// are: the owner may enter again and must leave as often. The platform's
// mutex sits in storage of its own here; the stand-in
// (host/stand_in/posix_threads) implements the class.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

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

  // Room for the platform's mutex.
  static constexpr size_t kMutexSize = 48;

 private:
  void took();
  alignas(16) unsigned char mutex_[kMutexSize] = {};
  std::atomic<uintptr_t> owner_{};  // the platform's handle of the owning thread
  std::atomic<bool> owned_{false};
  int depth_ = 0;
};
