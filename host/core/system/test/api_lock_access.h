// What tests read of the API lock beyond its face.
#pragma once

#include "host/core/system/api_lock.h"
#include "host/core/system/api_lock_state.h"

struct qvoApiLockTestAccess {
  static bool IsDisabled() { return qvoApiLockState().disabled; }
};
