/*
 * Keeps the API lock's state in one function-local static block and wraps its critical section so
 * that every call does nothing while the lock is not created or is disabled. ReleaseAll and
 * Restore pair up around waits, and the depth the first returns is what the second needs.
 */
#include "host/core/system/api_lock.h"

#include "host/core/system/api_lock_state.h"

namespace {

bool usable(const qvoApiLockBlock& state) { return state.exists && !state.disabled; }

}  // namespace

qvoApiLockBlock& qvoApiLockState() {
  static qvoApiLockBlock state;
  return state;
}

void qvoApiLockCreate() {
  qvoApiLockBlock& state = qvoApiLockState();
  // Creating twice leaves the existing lock as it is.
  if (state.exists) return;
  state.lock.init();
  state.exists = true;
}

void qvoApiLockDestroy() {
  qvoApiLockBlock& state = qvoApiLockState();
  if (!state.exists) return;
  // The flag is cleared before the section is destroyed, so usable() already reports false.
  state.exists = false;
  state.lock.destroy();
}

void qvoApiLock() {
  qvoApiLockBlock& state = qvoApiLockState();
  if (usable(state)) state.lock.enter();
}

void qvoApiUnlock() {
  qvoApiLockBlock& state = qvoApiLockState();
  if (usable(state) && state.lock.ownedByCaller()) state.lock.leave();
}

bool qvoApiLockOwnedByCaller() {
  qvoApiLockBlock& state = qvoApiLockState();
  return usable(state) && state.lock.ownedByCaller();
}

int qvoApiLockReleaseAll() {
  qvoApiLockBlock& state = qvoApiLockState();
  // A thread that does not own the lock gets 0, and Restore(0) then takes nothing.
  if (!usable(state) || !state.lock.ownedByCaller()) return 0;
  // The depth is read before leaving because each leave lowers it; a depth of 3 means three
  // leaves.
  int depth = state.lock.depth();
  for (int i = 0; i < depth; ++i) state.lock.leave();
  return depth;
}

void qvoApiLockRestore(int depth) {
  for (int i = 0; i < depth; ++i) qvoApiLock();
}

void qvoApiLockSetDisabled(bool disabled) { qvoApiLockState().disabled = disabled; }
