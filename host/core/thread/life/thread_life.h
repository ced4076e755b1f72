// The life of the threads the game creates: slots 3 and 5-8 of the thread
// extension's table (host/core/api/thread). The loader's wait for every
// thread and a thread's exit are the thread core's (thread_core.h).
#pragma once

#include <cstdint>

#include "host/core/thread/threads/thread_core.h"

int32_t qvoThreadExtCreate(qvoThreadFunction function, void* userData, qvoThreadExitCallback exitCallback,
                           uint32_t stackSize, void* stackMemory);  // 3: descriptor or 0
void qvoThreadExtExit(int32_t exitCode);                             // 5
int32_t qvoThreadExtDetach(int32_t thread);                          // 6
int32_t qvoThreadExtJoin(int32_t thread, int32_t* exitValue);        // 7
int32_t qvoThreadExtCancel(int32_t thread);                          // 8
