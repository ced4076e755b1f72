// The API record handed to the game module and to extension libraries:
// 546 slots of name hashes, flag bytes and functions.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"

// Constant tables shared by every record.
const uint32_t* qvoApiSlotHashes();
const uint8_t* qvoApiSlotFlags();
const char* qvoApiSlotName(int slot);  // null outside 0-545

// Fills the record with the host's own functions (both function pointers
// name the same table).
int qvoApiTableBuild(qvoApiRecord* record);
// qvoApiTableBuild, then wraps the functions in thunks when thunks are
// needed (the host-functions table keeps the host's own).
int qvoApiRecordBuildInto(qvoApiRecord* record);
void qvoApiRecordFreeTables(qvoApiRecord* record);

// The loader's record.
qvoApiRecord* qvoLoaderApiRecord();

// Answers 0 whatever it is called with: slots that are not offered.
uintptr_t qvoReturnZero();
