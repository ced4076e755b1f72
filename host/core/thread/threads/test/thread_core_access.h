// What tests reach of the thread core beyond its face: a lock's owner.
#pragma once

#include "host/core/thread/threads/lock.h"
#include "host/core/thread/threads/lock_internal.h"
#include "host/core/thread/threads/thread_core.h"

struct qvoThreadCoreTestAccess {
  static bool LockOwnedByCaller(const qvoLock* lock) { return lock && lock->section.ownedByCaller(); }
};
