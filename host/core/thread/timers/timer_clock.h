// The host's time base.
#pragma once

#include <cstdint>

// Milliseconds on a monotonic clock since the time base was set.
uint64_t qvoTimerGetMs();
