#include "host/core/system/api_lock.h"

#include "host/core/system/critical_section.h"

namespace {

qvoCriticalSection g_apiLock;
bool g_apiLockExists = false;
bool g_apiLockDisabled = false;

bool usable() { return g_apiLockExists && !g_apiLockDisabled; }

}  // namespace

void qvoApiLockCreate() {
  if (g_apiLockExists) return;
  g_apiLock.init();
  g_apiLockExists = true;
}

void qvoApiLockDestroy() {
  if (!g_apiLockExists) return;
  g_apiLockExists = false;
  g_apiLock.destroy();
}

void qvoApiLock() {
  if (usable()) g_apiLock.enter();
}

void qvoApiUnlock() {
  if (usable() && g_apiLock.ownedByCaller()) g_apiLock.leave();
}

bool qvoApiLockOwnedByCaller() { return usable() && g_apiLock.ownedByCaller(); }

int qvoApiLockReleaseAll() {
  if (!usable() || !g_apiLock.ownedByCaller()) return 0;
  int depth = g_apiLock.depth();
  for (int i = 0; i < depth; ++i) g_apiLock.leave();
  return depth;
}

void qvoApiLockRestore(int depth) {
  for (int i = 0; i < depth; ++i) qvoApiLock();
}

void qvoApiLockSetDisabled(bool disabled) { g_apiLockDisabled = disabled; }
bool qvoApiLockIsDisabled() { return g_apiLockDisabled; }
