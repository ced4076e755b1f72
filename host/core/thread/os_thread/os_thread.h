// The OS thread: started first and stopped last; it owns every window and
// runs the calls that other threads post to it.
#pragma once

int qvoOSThreadStart();  // 0 or 1
// Posts the quit message and gives the thread at most 200 ms to end.
void qvoOSThreadStop();
bool qvoOSThreadRunning();
