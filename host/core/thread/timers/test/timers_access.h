// What tests read of the timers beyond their face.
#pragma once

#include "host/core/thread/timers/timers.h"

// Lists that exist, in all threads.
int32_t qvoTimerListCount();
