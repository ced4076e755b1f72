// What tests read of the constant tables that every API record is built
// from.
#pragma once

#include "host/boot/api_record.h"

// Constant tables shared by every record.
const uint32_t* qvoApiSlotHashes();
const uint8_t* qvoApiSlotFlags();
const char* qvoApiSlotName(int slot);  // null outside 0-545
