// Shared by the files of the OS thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/core/thread/os_thread/os_thread.h"

// While the OS thread's message loop runs.
bool qvoOSThreadServing();

// Wakes the OS thread for posted calls with a message: 0, else an error
// number.
int qvoOSThreadWakeByMessage();

struct qvoOSThreadBlock {
  std::atomic<uint32_t> threadId{0};  // its kernel thread id, 0 while there is none
  // How a poster wakes the thread for its call; a test may put its own in.
  std::atomic<qvoOSThreadWakeFn> wake{qvoOSThreadWakeByMessage};
};

qvoOSThreadBlock& qvoOSThreadState();
