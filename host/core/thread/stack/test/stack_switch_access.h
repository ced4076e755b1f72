// What tests read of the stack switch beyond its face.
#pragma once

#include "host/core/thread/stack/stack_switch.h"
#include "host/core/thread/stack/stack_switch_internal.h"

struct qvoStackSwitchTestAccess {
  // The calling thread's record, null while it has none.
  static qvoStackSwitchRecord* ThreadRecord() { return qvoStackCurrentRecord; }
};
