// State the run-time layer's files share.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"

// Socket descriptors are 100-131, above every file descriptor.
inline constexpr int QK_CRT_FIRST_SOCKET = 100;
inline constexpr int QK_CRT_SOCKET_COUNT = 32;

namespace qkcrt::detail {

// Whether the host's thread extension is present: probed quietly on the
// first question, then kept. The layer asks the shared one.
class ThreadsProbe {
 public:
  static ThreadsProbe& shared();
  bool present();

 private:
  bool tested_ = false;
  bool present_ = false;
};
bool threadsPresent();

// The global locks: 0 without the thread extension, and every section they
// guard then runs unlocked.
struct GlobalLocks {
  qvoThreadLock staticSetup;  // first use of statically defined mutexes
  qvoThreadLock descriptors;
  qvoThreadLock sockets;
  qvoThreadLock spare;  // created and destroyed with the others, never taken
};
GlobalLocks& globalLocks();

// Holds a global lock for a scope; a lock of 0 holds nothing.
class RawLockGuard {
 public:
  explicit RawLockGuard(qvoThreadLock lock);
  ~RawLockGuard();
  RawLockGuard(const RawLockGuard&) = delete;
  RawLockGuard& operator=(const RawLockGuard&) = delete;

 private:
  qvoThreadLock lock_;
};

// Creates the memory-manager key (start-up) and forgets it (shutdown).
void memMgrStart();
void memMgrStop();
// Closes every descriptor record.
void descriptorsReset();
// Closes every stream but the standard ones and frees their slots.
void streamsReset();
// Closes the console's files and frees its buffers; the next use
// initialises it again.
void consoleReset();
// Releases every thread's value of a key and clears it.
void keyReleaseValues(void* key, void (*release)(void*));
// Frees the thread-key table and the per-thread value arrays.
void keysReset();
// Closes every socket record.
void socketsReset();

}  // namespace qkcrt::detail
