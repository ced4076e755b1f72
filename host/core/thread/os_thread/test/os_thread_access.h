// What tests reach of the OS thread beyond its face: its kernel id and the
// wake of its posted calls.
#pragma once

#include "host/core/thread/os_thread/os_thread.h"

uint32_t qvoOSThreadId();  // its kernel thread id, 0 while there is none
void qvoOSThreadSetWakeForTest(qvoOSThreadWakeFn wake);
