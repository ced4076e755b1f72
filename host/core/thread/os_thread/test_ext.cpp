/*
 * Builds the built-in test extension: a table of 32 entry points, a flags table indexed by the
 * same slot numbers, and the builtin record that ties them to the extension's name and to init and
 * terminate hooks that do nothing. Some slots forward straight to host functions for config,
 * callbacks and memory. Others are small wrappers here that drive posted calls to the OS thread,
 * the stack switch, callback dispatch and main-window messages. The remaining slots return fixed
 * answers.
 */
#include "host/core/thread/os_thread/test_ext.h"

#include <atomic>

#include "abi/qvo_abi.h"
#include "host/core/api/device/device_api.h"
#include "host/core/callbacks/callbacks.h"
#include "host/core/config/config.h"
#include "host/core/error/error.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/file/config_load.h"
#include "host/core/memory/memory.h"
#include "host/core/thread/clock/timer_clock.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/thread/stack/stack_call_app.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/window/main_window.h"

namespace {

// ---- slots 0-3: the test device's callbacks and errors ------------------------------------------
int32_t testRegisterCallback(int32_t id, qvoCallback function, void* userData) {
  // Registration and removal use the same extension id and the same second argument 1; removal
  // finds the entry by the function's address.
  return qvoEdkCallbacksRegister(QVO_TEST_EXT_ID, 1, id, function, userData, 0);
}

int32_t testUnregisterCallback(int32_t id, qvoCallback function) {
  return qvoEdkCallbacksUnRegister(QVO_TEST_EXT_ID, 1, id, reinterpret_cast<const void*>(function), 0);
}

// ---- slot 13: arguments survive the stack switch ------------------------------------------------
int32_t stackCall(const void* function, intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e, intptr_t f,
                  intptr_t g) {
  if (!function) return -2;
  // The seven arguments must count up by one from a: with a = 5, b to g must be 6 to 11, else -3;
  // a null function gives -2 first.
  if (b != a + 1 || c != a + 2 || d != a + 3 || e != a + 4 || f != a + 5 || g != a + 6) return -3;
  // Only a to a + 3 reach the stack-switched call, with 0 as the last word; its result is cut to
  // 32 bits.
  return int32_t(qvoStackCallApp(function, uintptr_t(a), uintptr_t(a + 1), uintptr_t(a + 2), uintptr_t(a + 3), 0));
}

// ---- slot 14: an event of the test device ---------------------------------------------------------
int32_t dispatchTestEvent() {
  // An event of the test device with id 0; the result is whatever dispatch returns.
  qvoCallbackEvent event;
  qvoCallbackEventInit(&event, QVO_TEST_EXT_ID, 0);
  return qvoCallbacksDispatch(&event);
}

// ---- slots 15 and 19: messages of the main window ------------------------------------------------
int32_t postSuspendResume() {
  // Posted, not sent: this returns 1 without waiting for the window to handle the message.
  qvoWindowPostMessage(qvoWindowGetMain(), QVO_WM_APP_SUSPEND_RESUME, 0, 0);
  return 1;
}

int32_t sendWaitMessage(uintptr_t wParam, intptr_t lParam) {
  // wParam and lParam pass through untouched; the send's own result is dropped and 1 is returned.
  qvoWindowSendMessage(qvoWindowGetMain(), QVO_MSG_WAIT_SEM, wParam, lParam);
  return 1;
}

// ---- slot 18: a posted call of two words --------------------------------------------------------------
int32_t runOnOSThread(qvoOSThreadFunction function, int32_t async, uintptr_t x, uintptr_t y) {
  // An asynchronous run gives no result back, so this slot answers 0; a synchronous one returns
  // the posted function's result.
  if (async) {
    qvoOSThreadRunAsync(function, 2, x, y);
    return 0;
  }
  return qvoOSThreadRun(function, 2, x, y);
}

// ---- slot 21: a callback registered and invoked on the OS thread -------------------------------------
constexpr int32_t kTwoWayDevice = 200;
constexpr int32_t kTwoWayIdCount = 108;
constexpr int32_t kTwoWayId = 100;
// The callback returns this value cut to int32_t; it fits in 32 bits, so the comparison in twoWay
// can match.
constexpr intptr_t kTwoWayUserData = 0x1234567;
// With 10 ms steps, the wait yields about 100 times at most.
constexpr uint64_t kTwoWayLimitMs = 1000;
constexpr int32_t kTwoWayStepMs = 10;

std::atomic<bool> g_twoWayDone{false};

int32_t twoWayCallback(void*, void* userData) {
  // A call on a thread with a thread record counts as a miss: it returns 0 and leaves the flag
  // unset.
  if (qvoThreadGetCurrent()) return 0;
  g_twoWayDone.store(true);
  return int32_t(reinterpret_cast<intptr_t>(userData));
}

// Posted with no words, so all twelve arrive as zero and are ignored.
int32_t twoWayRegisterAndInvoke(uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                                uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  qvoCallbacksRegisterInternal(kTwoWayDevice, kTwoWayIdCount, kTwoWayId, twoWayCallback,
                               reinterpret_cast<void*>(kTwoWayUserData), 0);
  qvoCallbackEvent event;
  qvoCallbackEventInit(&event, kTwoWayDevice, kTwoWayId);
  // Stays 0 when the invoke does not reach the callback, which makes twoWay report 0.
  int32_t result = 0;
  qvoCallbacksInvoke(&event, &result);
  return result;
}

int32_t twoWayUnregister(uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                         uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  return qvoCallbacksUnRegister(kTwoWayDevice, kTwoWayIdCount, kTwoWayId,
                                reinterpret_cast<const void*>(twoWayCallback), 0);
}

int32_t twoWay() {
  g_twoWayDone.store(false);
  // The value comes back synchronously; the loop below then gives the device time until the done
  // flag is set, a quit is requested or a second passes.
  const int32_t value = qvoOSThreadRun(twoWayRegisterAndInvoke, 0);
  const uint64_t start = qvoTimerGetMs();
  while (!g_twoWayDone.load() && !qvoDeviceCheckQuitRequest() && qvoTimerGetMs() - start < kTwoWayLimitMs)
    qvoDeviceYield(kTwoWayStepMs);
  // Runs on every path, timeout included, so a later call of this slot starts with no registration
  // left over.
  qvoOSThreadRun(twoWayUnregister, 0);
  return value == kTwoWayUserData ? 1 : 0;
}

// ---- slots 22 and 23 --------------------------------------------------------------------------------------
int32_t returnsZero(uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                    uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  return 0;
}

int32_t returnsOne(uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                   uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  return 1;
}

// No argument words: returnsZero receives twelve zeros.
int32_t runZeroOnOSThread() { return qvoOSThreadRun(returnsZero, 0); }
// The one word is posted but ignored; the slot still returns 1 when the post succeeds.
int32_t runOneOnOSThread(uintptr_t a) { return qvoOSThreadRun(returnsOne, 1, a); }

// ---- the fixed answers ----------------------------------------------------------------------------------------
int32_t answerFalse() { return 0; }
// Fixed answers fill slots that need an entry but no behaviour.
int32_t answerTrue() { return 1; }
void doNothing() {}

int32_t testExtInit() { return 0; }
void testExtTerminate() {}

using UnRegisterByAddress = int32_t (*)(int32_t, int32_t, int32_t, const void*, int32_t);

}  // namespace

// Each entry's index is its slot number; moving one changes what callers of that slot reach and
// which flag in the table below applies to it.
const qvoExtFunction qvoTestExtFunctions[QVO_TEST_EXT_FUNCTION_COUNT] = {
    qvoExtEntry(testRegisterCallback),                                      // 0
    qvoExtEntry(testUnregisterCallback),                                    // 1
    qvoExtEntry(qvoHostExtGetErrorString<QVO_TEST_EXT_ID>),                 // 2
    qvoExtEntry(qvoHostExtGetError<QVO_TEST_EXT_ID>),                       // 3
    qvoExtEntry(qvoConfigSetString),                                        // 4
    qvoExtEntry(qvoCallbacksDispatch),                                      // 5
    qvoExtEntry(qvoCallbacksInvoke),                                        // 6
    qvoExtEntry(qvoMemoryProtect),                                          // 7
    qvoExtEntry(qvoConfigParseFile),                                        // 8
    qvoExtEntry(qvoCallbacksProcessQueue),                                  // 9
    qvoExtEntry(qvoCallbacksRegister),                                      // 10
    qvoExtEntry(static_cast<UnRegisterByAddress>(qvoCallbacksUnRegister)),  // 11
    qvoExtEntry(qvoCallbacksRegisterSpecific),                              // 12
    qvoExtEntry(stackCall),                                                 // 13
    qvoExtEntry(dispatchTestEvent),                                         // 14
    qvoExtEntry(postSuspendResume),                                         // 15
    qvoExtEntry(answerFalse),                                               // 16
    qvoExtEntry(answerFalse),                                               // 17
    qvoExtEntry(runOnOSThread),                                             // 18
    qvoExtEntry(sendWaitMessage),                                           // 19
    qvoExtEntry(doNothing),                                                 // 20
    qvoExtEntry(twoWay),                                                    // 21
    qvoExtEntry(runZeroOnOSThread),                                         // 22
    qvoExtEntry(runOneOnOSThread),                                          // 23
    qvoExtEntry(doNothing),                                                 // 24
    qvoExtEntry(doNothing),                                                 // 25
    qvoExtEntry(answerFalse),                                               // 26
    qvoExtEntry(answerFalse),                                               // 27
    qvoExtEntry(answerTrue),                                                // 28
    qvoExtEntry(answerTrue),                                                // 29
    qvoExtEntry(answerTrue),                                                // 30
    qvoExtEntry(answerTrue),                                                // 31
};

// Slots 18 and 25 come in without the API lock.
const uint32_t qvoTestExtFlags[QVO_TEST_EXT_FUNCTION_COUNT] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, QVO_API_FLAG_NO_LOCK, 0, 0, 0, 0, 0, 0, QVO_API_FLAG_NO_LOCK,
    0, 0, 0, 0, 0, 0,
};

const qvoExtBuiltin qvoTestExtension = {QVO_TEST_EXT_NAME, nullptr,     qvoTestExtFunctions, sizeof qvoTestExtFunctions,
                                        qvoTestExtFlags,   testExtInit, testExtTerminate,    0};
