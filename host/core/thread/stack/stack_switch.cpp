// The stack-switch settings, the per-thread switch record, and the two
// crossings between the thread's own stack and its application stack: a
// thunk call into the host (qvoThunkEnter/Leave, around the assembly
// handler) and a host call back into the application.
#include "host/core/thread/stack/stack_switch.h"

#include "host/core/config/config.h"
#include "host/core/error/error.h"
#include "host/core/error/error_report.h"
#include "host/core/memory/memory.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/stack/fibre.h"
#include "host/core/thread/stack/stack_call_app.h"
#include "host/core/thread/stack/stack_switch_internal.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/util/qvo_string.h"

thread_local qvoStackSwitchRecord* qvoStackCurrentRecord = nullptr;

namespace {

qvoStackSwitchState g_switchState;
thread_local bool t_directCalls = false;

// Other application threads can exist: the thread extension would start.
bool threadsUsable() {
  if (qvoThreadIsSingleThreaded() || !qvoSubsystemIsActive(QVO_SUBSYSTEM_THREAD_CORE)) return false;
  return !qvoSettingGetBoolDefault("DisableThreads", false);
}

using AppFunction6 = uint64_t (*)(uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t);

// Application functions take up to six word arguments; the calling
// convention lets us pass all six whatever the callee declares.
uint64_t callHere(const void* function, uintptr_t a1, uintptr_t a2, uintptr_t a3, uintptr_t a4, uintptr_t a5,
                  uintptr_t a6) {
  return reinterpret_cast<AppFunction6>(const_cast<void*>(function))(a1, a2, a3, a4, a5, a6);
}

struct AppStart {
  qvoStackAppFunction function;
  void* userData;
};

// The first code on a new application stack: host code below this point
// of the thread's own stack is what thunk calls from the application use.
int32_t appStackEntry(void* raw) {
  const auto* start = static_cast<const AppStart*>(raw);
  if (qvoStackSwitchRecord* record = qvoStackCurrentRecord) {
    const qvoFibreContext* self = qvoFibreCurrent();
    record->hostStackPointer = self && self->parent ? self->parent->savedStackPointer : nullptr;
    record->appStackPointer = nullptr;
    record->onHostStack = 0;
  }
  const int32_t result = start->function(start->userData);
  // A created thread's exit callback is application code too: it runs here,
  // before the thread core ends the thread, and only once.
  if (qvoThreadRecord* self = qvoThreadGetCurrent()) {
    if (qvoThreadExitCallback callback = self->exitCallback) {
      self->exitCallback = nullptr;
      qvoStackCallApp(reinterpret_cast<const void*>(callback));
    }
  }
  return result;
}

}  // namespace

qvoStackSwitchState& qvoStackSwitchStateBlock() noexcept { return g_switchState; }

// ---- mode and settings ------------------------------------------------------------------

int qvoStackThunkMode() noexcept {
  if (t_directCalls) return QVO_THUNK_DIRECT;
  return g_switchState.stackSwitch ? QVO_THUNK_SWITCH : QVO_THUNK_NO_SWITCH;
}

void qvoStackSetDirectCalls(bool mark) noexcept { t_directCalls = mark; }

bool qvoStackSwitchEnabled() noexcept { return g_switchState.stackSwitch != 0; }

int qvoStackSwitchLoadSettings() {
  qvoErrorSuspendScope internal;
  const bool stackSwitch = qvoSettingGetBoolDefault("SysStackSwitch", true);
  // Later readers of the setting see the value in effect.
  qvoConfigSetString("QVO", "SysStackSwitch", stackSwitch ? "1" : "0");
  const bool errorStrings = qvoSettingGetBoolDefault("SysErrorStrings", true);
  const bool disableThunks = qvoSettingGetBoolDefault("DisableThunks", false);
  // The flag is decided afresh, not from what an earlier boot step left.
  qvoThreadSetSingleThreaded(false);
  const bool singleThreaded = disableThunks || (!errorStrings && !threadsUsable() && !stackSwitch);
  g_switchState.stackSwitch = stackSwitch ? 1 : 0;
  g_switchState.errorStrings = errorStrings ? 1 : 0;
  g_switchState.disableThunks = disableThunks ? 1 : 0;
  qvoThreadSetSingleThreaded(singleThreaded);
  qvoApiLockSetDisabled(singleThreaded);
  return 0;
}

bool qvoStackThunksNeeded() noexcept {
  if (g_switchState.disableThunks) return false;
  if (g_switchState.errorStrings || g_switchState.stackSwitch) return true;
  qvoErrorSuspendScope internal;
  return threadsUsable();
}

int qvoStackSwitchInit() noexcept { return 0; }

void qvoStackSwitchTerminate() noexcept {
  // The API lock is only ever disabled by these settings; the next boot
  // decides afresh.
  qvoApiLockSetDisabled(false);
  g_switchState = {};
}

// ---- per-thread record ----------------------------------------------------------------------

qvoStackSwitchRecord* qvoStackThreadInit() noexcept {
  if (qvoStackCurrentRecord) return qvoStackCurrentRecord;
  auto* record = static_cast<qvoStackSwitchRecord*>(qvoMallocOS(sizeof(qvoStackSwitchRecord), 0));
  if (!record) return nullptr;
  qvoMemZero(record, sizeof *record);
  qvoStackCurrentRecord = record;
  return record;
}

void qvoStackThreadTerminate() noexcept {
  qvoFreeOS(qvoStackCurrentRecord);
  qvoStackCurrentRecord = nullptr;
}

bool qvoStackInHostCall() noexcept {
  const qvoStackSwitchRecord* record = qvoStackCurrentRecord;
  return record && record->onHostStack && qvoStackThunkMode() == QVO_THUNK_SWITCH;
}

// ---- a thunk call into the host ------------------------------------------------------------

extern "C" qvoThunkEnterResult qvoThunkEnter(void* appStackPointer) noexcept {
  qvoStackSwitchRecord* record = qvoStackCurrentRecord;
  // Stay on the current stack unless the application called from its own
  // stack: host code calling a thunk, or a thread that never entered an
  // application stack, has no other stack to go to.
  if (qvoStackThunkMode() != QVO_THUNK_SWITCH || !record || record->onHostStack || !record->hostStackPointer)
    return {nullptr, nullptr};
  record->onHostStack = 1;
  qvoStackActivateContextBounds(qvoFibreMain());
  void* previous = record->appStackPointer;
  record->appStackPointer = appStackPointer;
  return {record->hostStackPointer, previous};
}

extern "C" void qvoThunkLeave(void* previousAppStackPointer, void* switched) noexcept {
  if (!switched) return;
  qvoStackSwitchRecord* record = qvoStackCurrentRecord;
  if (!record) return;
  record->appStackPointer = previousAppStackPointer;
  record->onHostStack = 0;
  qvoStackActivateContextBounds(qvoFibreCurrent());
}

// ---- a host call back into the application ---------------------------------------------------

uint64_t qvoStackCallOnAppStack(const void* function, uintptr_t a1, uintptr_t a2, uintptr_t a3, uintptr_t a4,
                                uintptr_t a5, uintptr_t a6) noexcept {
  if (!function) return 0;
  if (qvoStackThunkMode() != QVO_THUNK_SWITCH) return callHere(function, a1, a2, a3, a4, a5, a6);
  qvoStackSwitchRecord* record = qvoStackCurrentRecord;
  if (!record || !record->onHostStack || !record->appStackPointer) {
    // There is no application stack point to go back to; switching to a
    // stale one would run the call over live frames.
    qvoErrorReport("stack switch error");
    return callHere(function, a1, a2, a3, a4, a5, a6);
  }
  record->onHostStack = 0;
  qvoStackActivateContextBounds(qvoFibreCurrent());
  void* const previousHost = record->hostStackPointer;
  const qvoAppCall call = {function, {a1, a2, a3, a4, a5, a6}, record->appStackPointer, &record->hostStackPointer};
  const uint64_t result = qvo_call_on_app_stack(&call);
  record->hostStackPointer = previousHost;
  record->onHostStack = 1;
  qvoStackActivateContextBounds(qvoFibreMain());
  return result;
}

// ---- application stacks -------------------------------------------------------------------------

int32_t qvoStackRunOnNewStack(qvoStackAppFunction function, void* userData, uint32_t size,
                              void* stackMemory) noexcept {
  if (!function) return -1;
  // A thread that was never attached still gets the per-thread state the
  // run needs, for the length of the run.
  const bool ownBlock = !qvoFibreThreadBlockGet();
  if (ownBlock && qvoFibreThreadInit() != 0) {
    qvoErrorReport("Couldn't make an application stack of %u bytes", size);
    return -1;
  }
  const bool ownRecord = !qvoStackCurrentRecord;
  qvoStackSwitchRecord* record = qvoStackThreadInit();
  int32_t result = -1;
  if (record) {
    // Leaving the stack early (qvoFibreExit from host code) abandons the
    // host frames of the thunk call: the record returns to its state here.
    const qvoStackSwitchRecord saved = *record;
    AppStart start = {function, userData};
    if (qvoFibreContext* context = qvoFibreCreate(appStackEntry, size, &start, stackMemory, stackMemory == nullptr)) {
      result = qvoFibreRun(context);
    } else {
      qvoErrorReport("Couldn't make an application stack of %u bytes", size);
    }
    *record = saved;
  } else {
    qvoErrorReport("Couldn't make an application stack of %u bytes", size);
  }
  if (ownRecord) qvoStackThreadTerminate();
  if (ownBlock) qvoFibreThreadTerminate();
  return result;
}
