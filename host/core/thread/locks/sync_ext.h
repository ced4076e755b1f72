// The lock and semaphore descriptors of the thread extension: slots 9-17 of
// its table (host/core/api/thread), over the tables in the thread core's
// state block.
#pragma once

#include <cstdint>

struct qvoSemaphore;

int32_t qvoThreadExtLockCreate();                                  // 9: descriptor or 0
int32_t qvoThreadExtLockDestroy(int32_t lock);                     // 10
int32_t qvoThreadExtLockAcquire(int32_t lock, int32_t timeoutMs);  // 11
int32_t qvoThreadExtLockRelease(int32_t lock);                     // 12
int32_t qvoThreadExtSemCreate(int32_t initialCount);               // 13: descriptor or 0
int32_t qvoThreadExtSemDestroy(int32_t sem);                       // 14
int32_t qvoThreadExtSemWait(int32_t sem, int32_t timeoutMs);       // 15
int32_t qvoThreadExtSemPost(int32_t sem);                          // 16
int32_t qvoThreadExtSemGetValue(int32_t sem, int32_t* value);      // 17

// For a wait on a semaphore descriptor outside the extension (the OS
// thread's wait message): the semaphore with one more user, or null for an
// invalid descriptor (nothing recorded). Give it back with the unpin.
qvoSemaphore* qvoThreadExtSemPin(int32_t descriptor, int* slot);
void qvoThreadExtSemUnpin(int slot);
