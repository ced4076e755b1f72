#include "host/core/thread/threads/thread_core.h"

// No application thread can be cancelled before the thread extension exists.
void qvoThreadCancellationPoint() {}
