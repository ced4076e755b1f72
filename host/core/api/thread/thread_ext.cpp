// The `qvoThread` extension table, its registration and its small slots.
#include "host/core/api/thread/thread_ext.h"

#include <cstdarg>

#include "host/core/callbacks/callbacks.h"
#include "host/core/config/config.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/threads/thread_core_block.h"

namespace {

constexpr uint32_t kNoLock = QVO_API_FLAG_NO_LOCK;
constexpr uint32_t kQueuedCallIdMask = 0xFFFFFF;  // queued calls take 24-bit ids
constexpr uint32_t kNoLockCarried = QVO_API_FLAG_NO_LOCK | QVO_API_FLAG_CARRIED;

}  // namespace

const qvoExtFunction qvoThreadExtFunctions[QVO_THREAD_EXT_FUNCTION_COUNT] = {
    qvoExtEntry(qvoHostExtGetErrorString<QVO_THREAD_EXT_ID>),  // 0
    qvoExtEntry(qvoHostExtGetError<QVO_THREAD_EXT_ID>),        // 1
    qvoExtEntry(qvoThreadExtGetCount),                         // 2
    qvoExtEntry(qvoThreadExtCreate),                           // 3
    qvoExtEntry(qvoThreadExtGetCurrent),                       // 4
    qvoExtEntry(qvoThreadExtExit),                             // 5
    qvoExtEntry(qvoThreadExtDetach),                           // 6
    qvoExtEntry(qvoThreadExtJoin),                             // 7
    qvoExtEntry(qvoThreadExtCancel),                           // 8
    qvoExtEntry(qvoThreadExtLockCreate),                       // 9
    qvoExtEntry(qvoThreadExtLockDestroy),                      // 10
    qvoExtEntry(qvoThreadExtLockAcquire),                      // 11
    qvoExtEntry(qvoThreadExtLockRelease),                      // 12
    qvoExtEntry(qvoThreadExtSemCreate),                        // 13
    qvoExtEntry(qvoThreadExtSemDestroy),                       // 14
    qvoExtEntry(qvoThreadExtSemWait),                          // 15
    qvoExtEntry(qvoThreadExtSemPost),                          // 16
    qvoExtEntry(qvoThreadExtSemGetValue),                      // 17
    qvoExtEntry(qvoThreadExtQueueCall),                        // 18
};

// Slots that may block or are trivial come in without the API lock.
const uint32_t qvoThreadExtFlags[QVO_THREAD_EXT_FUNCTION_COUNT] = {
    0, 0, kNoLock, 0, kNoLockCarried, 0, 0, 0, 0, 0, 0, kNoLockCarried, kNoLockCarried, 0, 0, kNoLock, kNoLock,
    kNoLock, 0,
};

const qvoExtBuiltin qvoThreadExtension = {
    QVO_THREAD_EXT_NAME, nullptr,          qvoThreadExtFunctions, sizeof qvoThreadExtFunctions,
    qvoThreadExtFlags,   qvoThreadExtInit, qvoThreadExtTerminate, 0};

int32_t qvoThreadExtInit() {
  if (qvoThreadIsSingleThreaded() || !qvoSubsystemIsActive(QVO_SUBSYSTEM_THREAD_CORE)) return 1;
  qvoErrorSuspendScope internal;
  return qvoSettingGetBoolDefault("DisableThreads", false) ? 1 : 0;
}

void qvoThreadExtTerminate() {}

int32_t qvoThreadExtGetCount() { return qvoThreadCount(); }

int32_t qvoThreadExtGetCurrent() { return qvoThreadDescriptorOf(qvoThreadGetCurrent()); }

int32_t qvoThreadExtQueueCall(int32_t thread, qvoCallback function, void* userData) {
  qvoThreadRecord* target = qvoThreadRecordOfDescriptor(thread);
  if (!target) return 1;
  if (!function) {
    qvoErrorRecord(QVO_THREAD_EXT_ID, QVO_ERR_PARAM, QVO_SEVERITY_FAILURE, "NULL callback ptr");
    return 1;
  }
  // A one-shot callback of the extension's own device under a fresh id,
  // owned by the target, and one event for it: the target runs it in its
  // next yield. Registration failures are recorded on the extension.
  qvoThreadCoreBlock& core = qvoThreadCoreState();
  const int32_t id = int32_t(core.queuedCallCounter);
  core.queuedCallCounter = (core.queuedCallCounter + 1) & kQueuedCallIdMask;
  const int32_t idCount = int32_t(kQueuedCallIdMask + 1);
  if (qvoCallbacksRegisterForThread(QVO_THREAD_EXT_ID, idCount, id, function, userData, 0, target) != 0) return 1;
  if (qvoCallbacksQueue(QVO_THREAD_EXT_ID, id, nullptr, 0, 0, 1, nullptr, nullptr) == 0) return 0;
  // Not queued (no application runs): the registration would wait for ever.
  qvoCallbacksRemove(QVO_THREAD_EXT_ID, id, qvoCallbackAddress(function), 0, target);
  qvoErrorRecord(QVO_THREAD_EXT_ID, QVO_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, "no application is running");
  return 1;
}
