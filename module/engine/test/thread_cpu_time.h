// The CPU time the calling thread has used, in seconds: for tests that
// bound the work an input costs. Unlike the wall clock it does not grow
// while a loaded machine runs other programs.
#pragma once

#include <time.h>

namespace qkfake {

inline double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

}  // namespace qkfake
