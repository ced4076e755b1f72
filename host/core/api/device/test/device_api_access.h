// What tests reach of the device API beyond its face: the media pause and
// the platform the yield waits on.
#pragma once

#include "host/core/api/device/device_api.h"

// Whether the media devices were paused by the last pause and not yet resumed.
bool qvoDeviceMediaPaused();
void qvoDeviceSetWaitPlatformForTest(const qvoDeviceWaitPlatform* platform);  // null restores
