// What tests reach of the thread core beyond its face: a lock's owner and
// the thread-local slots.
#pragma once

#include "host/core/thread/threads/lock.h"
#include "host/core/thread/threads/thread_core.h"

bool qvoLockOwnedByCaller(const qvoLock* lock);

int32_t qvoThreadTlsAlloc();  // slot, or -1
void qvoThreadTlsFree(int32_t slot);
void qvoThreadTlsSet(int32_t slot, void* value);
void* qvoThreadTlsGet(int32_t slot);
