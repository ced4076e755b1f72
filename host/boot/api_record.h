// The API record handed to the game module and to extension libraries:
// 546 slots of name hashes, flag bytes and functions.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"
#include "host/core/system/not_offered.h"

// Fills the record with the host's own functions (both function pointers
// name the same table).
int qvoApiTableBuild(qvoApiRecord* record);
// qvoApiTableBuild, then wraps the functions in thunks when thunks are
// needed (the host-functions table keeps the host's own).
int qvoApiRecordBuildInto(qvoApiRecord* record);
void qvoApiRecordFreeTables(qvoApiRecord* record);

// The boot's steps: the loader's record built for a run, and freed at
// shutdown.
int qvoApiRecordBuild();
int qvoApiRecordFree();

// The loader's record.
qvoApiRecord* qvoLoaderApiRecord();
