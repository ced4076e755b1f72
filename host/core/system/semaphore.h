// The host's semaphore primitive: a counting semaphore (at most 0x7fffffff)
// whose waits time out on the monotonic clock.
#pragma once

#include <cstdint>

struct qvoSemaphore;

// Null when memory runs out or the initial count is negative.
qvoSemaphore* qvoSemCreate(int32_t initialCount);
int qvoSemClose(qvoSemaphore* semaphore);  // 0

// timeoutMs: negative waits without limit, 0 tries once. 0 signalled, 1 not
// (time-out or failure).
int qvoSemWait(qvoSemaphore* semaphore, int32_t timeoutMs);
// Waits until the monotonic clock reads `monotonicMs` (whole milliseconds
// of CLOCK_MONOTONIC); a deadline passed tries once. 0 signalled, 1 not.
int qvoSemWaitUntil(qvoSemaphore* semaphore, int64_t monotonicMs);
int qvoSemPost(qvoSemaphore* semaphore);  // count + 1; 1 when the count is at its maximum
int qvoSemGetValue(qvoSemaphore* semaphore, int32_t* value);  // 0

// Takes every count the semaphore holds.
void qvoSemDrain(qvoSemaphore* semaphore);
