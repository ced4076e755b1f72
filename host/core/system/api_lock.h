// The global API lock: one recursive, owner-aware lock that guards the
// host's state. Created and taken by the thread core's start; taken by the
// thunks of slots that ask for it; released around every wait and every call
// into application code.
#pragma once

void qvoApiLockCreate();
void qvoApiLockDestroy();

// Both do nothing while the lock does not exist or is disabled. Unlock
// leaves the lock only when the calling thread owns it.
void qvoApiLock();
void qvoApiUnlock();

bool qvoApiLockOwnedByCaller();

// For waits: leave the lock completely and return how often the caller held
// it; qvoApiLockRestore takes it that often again.
int qvoApiLockReleaseAll();
void qvoApiLockRestore(int depth);

// Stack switching disables the lock when the host runs single-threaded.
void qvoApiLockSetDisabled(bool disabled);
