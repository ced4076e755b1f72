// A lock's insides, for the lock functions and their tests.
#pragma once

#include "host/core/system/critical_section.h"
#include "host/core/thread/threads/lock.h"

struct qvoLock {
  qvoCriticalSection section;
};
