// The loader's state (state block 1).
#pragma once

#include "host/core/boot/loader.h"

struct qvoLoaderState {
  qvoModuleRecord* module;  // the running module, null while none is loaded
  int execCount;
  qvoExecEntry exec[QVO_EXEC_STACK_DEPTH];
};

qvoLoaderState& qvoLoaderStateBlock();
