// Until the application stacks exist every thread runs application code on
// its own stack: no thunk is needed and every function is its own thunk.
#include "host/core/thread/stack/stack_switch.h"

namespace {
thread_local bool t_directCalls = false;
}

int qvoStackThunkMode() {
  if (t_directCalls) return QVO_THUNK_DIRECT;
  return qvoStackSwitchEnabled() ? QVO_THUNK_SWITCH : QVO_THUNK_NO_SWITCH;
}

void qvoStackSetDirectCalls(bool mark) { t_directCalls = mark; }

bool qvoStackSwitchEnabled() { return false; }

bool qvoStackThunksNeeded() { return false; }

void* qvoStackMakeThunk(void* function, int, int, int) { return function; }
