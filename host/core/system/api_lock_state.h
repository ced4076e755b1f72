// The API lock's state: the lock, whether it exists, and whether stack
// switching disabled it.
#pragma once

#include "host/core/system/critical_section.h"

struct qvoApiLockBlock {
  qvoCriticalSection lock;
  bool exists = false;
  bool disabled = false;
};

qvoApiLockBlock& qvoApiLockState();
