// The guarded frames application code runs in: the game's main and each
// application thread's body.
#include "host/core/thread/stack/stack_call_app.h"
#include "host/core/crash/crash.h"
#include "host/core/crash/crash_internal.h"
#include "host/core/crash/crash_platform.h"

namespace {

struct ThreadBody {
  qvoCrashThreadBody function;
  void* userData;
};

int32_t callThreadBody(void* raw) {
  const auto* body = static_cast<const ThreadBody*>(raw);
  return int32_t(qvoStackCallApp(reinterpret_cast<const void*>(body->function), uintptr_t(body->userData)));
}

int32_t callMainEntry(void* entry) {
  reinterpret_cast<const char* (*)(const void*)>(entry)(nullptr);
  return 0;
}

}  // namespace

int qvoDeviceCallGuarded(const void* entry) {
  if (!entry) return 0;
  // The boot before this run may have moved the default drive.
  qvoCrashLogPrepare();
  return qvoCrashRunGuarded_platform(callMainEntry, const_cast<void*>(entry));
}

int32_t qvoDeviceCallGuardedThread(qvoCrashThreadBody function, void* userData) {
  ThreadBody body = {function, userData};
  return qvoCrashRunGuarded_platform(callThreadBody, &body);
}

void qvoDeviceGuardsAbandon() { qvoCrashGuardsAbandon_platform(); }
