// The thread core: application threads and their records.
#pragma once

// The cancellation point of the call bracket: a cancelled application
// thread that is not exiting yet is marked exiting and ended here.
void qvoThreadCancellationPoint();
