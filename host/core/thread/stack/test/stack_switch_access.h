// What tests read of the stack switch beyond its face.
#pragma once

#include "host/core/thread/stack/stack_switch.h"

qvoStackSwitchRecord* qvoStackThreadRecord() noexcept;
