// Error recording shared by the input devices.
#pragma once

#include <cstdint>

// Records the error (with an optional detail) for the calling thread. The
// window procedure's handlers run on the OS thread, which has no error
// state of its own: what they would record is dropped there rather than
// parked for whichever thread posts a call next.
void qvoInputFail(int32_t device, int32_t code, int32_t severity, const char* detailFormat = nullptr, ...)
    __attribute__((format(printf, 4, 5)));
