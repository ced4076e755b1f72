// The brackets around calls between application code and the host.
#pragma once

#include <cstdint>

// Around every call from application code into the system layer.
void qvoDeviceLoaderCallStart(int32_t lock, const void* function);
void qvoDeviceLoaderCallDone(int32_t lock);
// Around a call from the host into application code.
void qvoCallbackLeaveApi();
void qvoCallbackEnterApi();
