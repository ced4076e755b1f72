// Shared by the timers and their tests.
#pragma once

#include <atomic>
#include <cstdint>

// The lists that exist, in all threads.
extern std::atomic<int32_t> qvoTimerListsAlive;
