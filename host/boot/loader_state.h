// The loader's state (state block 1).
#pragma once

#include "host/boot/loader.h"

struct qvoLoaderState {
  qvoModuleRecord* module;  // the running module, null while none is loaded
  int execCount;
  qvoExecEntry exec[QVO_EXEC_STACK_DEPTH];
  uint8_t startFailed;  // a game was missing or could not be loaded, booted or run
};

qvoLoaderState& qvoLoaderStateBlock();
