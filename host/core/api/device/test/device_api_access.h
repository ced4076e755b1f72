// What tests read of the device API beyond its face: the media pause.
#pragma once

#include "host/core/api/device/device_api.h"
#include "host/core/api/device/device_api_internal.h"
#include "host/core/device/device_core.h"

struct qvoDeviceApiTestAccess {
  // Whether the media devices were paused by the last pause and not yet resumed.
  static bool MediaPaused() { return qvoDeviceShared(qvoDeviceBlock().mediaPaused) != 0; }
};
