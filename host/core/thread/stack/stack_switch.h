// Stack switching between host code and application code. Application
// code runs on application stacks; every call it makes into the host goes
// through a thunk back onto the thread's own stack.
#pragma once

#include <cstdint>

// Thunk mode of the calling thread: 2 marked for direct calls, 1 stack
// switching off, 0 stack switching on.
enum qvoThunkMode : int {
  QVO_THUNK_SWITCH = 0,
  QVO_THUNK_NO_SWITCH = 1,
  QVO_THUNK_DIRECT = 2,
};
int qvoStackThunkMode();

// Marks the calling host thread (the sound threads) so that thunks called
// from it run their target at once, with no lock.
void qvoStackSetDirectCalls(bool mark);

// The SysStackSwitch value read at boot (0 before boot and after shutdown).
bool qvoStackSwitchEnabled();

bool qvoStackThunksNeeded();

// A thunk for `function`: the function itself when thunks are not needed,
// null for a null function.
void* qvoStackMakeThunk(void* function, int reserved8, int reserved, int noLock);
