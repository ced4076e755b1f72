/*
 * Provides the window part's default notification and display hooks, and one process-wide hooks
 * record. The record is copied from the defaults on first use, so tests can replace entries in it.
 */
#include "host/core/window/window_hooks.h"

#include "host/core/callbacks/callbacks.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/window/window_ext.h"
#include "host/core/window/window_platform.h"

void qvoWindowQueueNotification(int32_t callbackId) {
  qvoCallbacksQueue(QVO_WINDOW_EXT_ID, callbackId, nullptr, 0, 0, 0, nullptr, nullptr);
}

int qvoWindowDisplayCurrentOnOSThread(qvoDisplayMode* mode) {
  // Gives 1, a failure, when there is no OS thread to run the query.
  return qvoOSThreadInvoke([mode] { return qvoDisplayGetCurrent_platform(mode); }, 1);
}

int qvoWindowDisplayModesOnOSThread(qvoDisplayMode* out, int capacity) {
  return qvoOSThreadInvoke([out, capacity] { return qvoDisplayListModes_platform(out, capacity); }, -1);
}

qvoWindowHooks& qvoWindowHooksGet() {
  static qvoWindowHooks hooks = qvoWindowHookDefaults;
  return hooks;
}
