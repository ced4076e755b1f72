// The host's lock primitive: a recursive lock that knows its owning thread.
// It guards the API, the thread table and the posted calls, and stands
// behind the lock descriptors of the thread extension.
#pragma once

#include <cstdint>

struct qvoLock;

// A zeroed lock from the OS heap, or null when memory runs out.
qvoLock* qvoLockCreate();
// Deletes and frees the lock; a caller that still holds it leaves it first.
void qvoLockDestroy(qvoLock* lock);

// timeoutMs: negative waits without limit, 0 tries once, positive waits at
// most that long on the monotonic clock. 0 acquired, 1 not; an application
// thread that gets no lock has the time-out recorded (1000).
int qvoLockAcquire(qvoLock* lock, int32_t timeoutMs);
// Leaves the lock when the calling thread owns it; does nothing otherwise.
int qvoLockRelease(qvoLock* lock);
