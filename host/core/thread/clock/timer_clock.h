// The host's clocks: the ms clock every wait and time stamp uses, the
// high-resolution counter, UTC and the local-time offset.
#pragma once

#include <cstdint>

// Milliseconds on the monotonic counter clock, absolute.
int64_t qvoTimerMsAbsolute();
// Milliseconds since the clock base: the first start of the Timer subsystem,
// or the first reading of this clock when that came earlier, so that the
// clock never steps back.
uint64_t qvoTimerGetMs();
uint64_t qvoTimerGetUST();  // the same clock
// The absolute counter millisecond at which the ms clock reads `ms`.
int64_t qvoTimerMsAbsoluteAt(uint64_t ms);
// Nanoseconds of the monotonic counter (the qvoHighResTimer extension).
uint64_t qvoTimerGetUSTNanoseconds();
// Fixes the clock base unless it is fixed already (the Timer start).
void qvoTimerSetClockBase();

// Milliseconds since 1970-01-01 UTC: the ms clock plus an offset taken from
// the system time on the first call and kept while Timer runs.
uint64_t qvoTimerGetUTC();
// Milliseconds to add to UTC to get local time. With a UTC instant, and a
// game module of version 4.33 or later, the offset in force at that instant;
// otherwise the current offset, computed again at most once a second.
int64_t qvoTimerGetLocaltimeOffset(const uint64_t* utcMs);

// State block 20's clock part, for the Timer start and stop.
void qvoTimerClockReset();
