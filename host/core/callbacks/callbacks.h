// The callback registry and the event queue. An application thread
// registers a function for a (device, callback id) pair; an event raised on
// that thread inside its yield runs at once, an event raised anywhere else
// is copied to the owner's queue and runs inside the owner's next yield.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"

struct qvoThreadRecord;

constexpr int QVO_CALLBACK_BUCKET_COUNT = 128;
// Registrations copied without allocation when an event runs.
constexpr int QVO_CALLBACK_LOCAL_MATCHES = 10;

template <typename Function>
const void* qvoCallbackAddress(Function function) {
  return reinterpret_cast<const void*>(function);
}

// One registration.
struct qvoCallbackRecord {
  int32_t device;      // device id, or an extension's name hash
  int32_t id;          // the event kind within the device
  const void* function;
  int32_t instance;    // 0 = any instance
  void* userData;
  uint8_t internal;    // ownerless host registration, called without a stack switch
  qvoCallbackRecord* next;
  qvoThreadRecord* owner;  // null for internal registrations
};

constexpr uint32_t QVO_CALLBACK_EVENT_ONE_SHOT = 0x2;  // the registrations that ran are removed

// One event; a queued copy is one block holding the event and a copy of
// its data, systemData pointing at the copy.
struct qvoCallbackEvent {
  void* systemData;
  uint32_t dataSize;  // bytes copied when queued; 0 passes the pointer unchanged
  int32_t instance;   // 0 = none
  qvoCallbackCompletion completion;
  void* completionUserData;
  uint32_t flags;
  int32_t device;
  int32_t id;
  uint64_t timeStamp;        // qvoTimerGetMs when made, again when a copy is queued
  qvoThreadRecord* target;   // owner a queued copy is addressed to
  qvoCallbackEvent* next;
};

// ---- subsystem (Callbacks, state block 3) ----------------------------------------
int qvoCallbacksInit();
int qvoCallbacksTerminate();
// Frees every registration (and every queued copy, which could run nothing
// without them). Loader shutdown and the exec loop between entries.
int qvoCallbacksClearAll();

// ---- registering ------------------------------------------------------------------
// 0, or 1 with the error recorded on `device`. "Calling thread" is the
// caller's thread record or, on the OS thread running a posted call, the
// thread that posted it.
int32_t qvoCallbacksRegister(int32_t device, int32_t idCount, int32_t id, qvoCallback function, void* userData,
                             int32_t onlyOne);
int32_t qvoCallbacksRegisterForThread(int32_t device, int32_t idCount, int32_t id, qvoCallback function,
                                      void* userData, int32_t onlyOne, qvoThreadRecord* owner);
int32_t qvoCallbacksRegisterSpecific(int32_t device, int32_t idCount, int32_t id, qvoCallbackSpecific function,
                                     void* userData, int32_t onlyOne, int32_t instance);
// Ownerless: runs only when its event is invoked on a thread that is no
// application thread, directly on that thread's stack.
int32_t qvoCallbacksRegisterInternal(int32_t device, int32_t idCount, int32_t id, qvoCallback function,
                                     void* userData, int32_t onlyOne);

// The calling thread's and ownerless registrations of (device, id, function,
// instance); id -1 removes every one of the device (of the instance when
// nonzero) and always succeeds. 0, or 1.
int32_t qvoCallbacksUnRegister(int32_t device, int32_t idCount, int32_t id, const void* function, int32_t instance);
template <typename Result, typename... Args>
int32_t qvoCallbacksUnRegister(int32_t device, int32_t idCount, int32_t id, Result (*function)(Args...),
                               int32_t instance) {
  return qvoCallbacksUnRegister(device, idCount, id, qvoCallbackAddress(function), instance);
}
// The calling thread's and ownerless registrations of the device (of the
// instance when nonzero). 0, or 1 while the subsystem is off.
int32_t qvoCallbacksUnRegisterDevice(int32_t device, int32_t instance);

// Removes the registrations matching every given field: device and id -1,
// a null function and instance 0 match any; with an owner, the owner's and
// ownerless ones, without, any. The number removed.
int32_t qvoCallbacksRemove(int32_t device, int32_t id, const void* function, int32_t instance,
                           const qvoThreadRecord* owner);

// Whether an event of (device, id, instance) would find a registration
// (its instance 0 or the same), of `owner` when one is given.
bool qvoCallbacksIsRegisteredBy(int32_t device, int32_t id, int32_t instance, const qvoThreadRecord* owner);
// The application threads that handle a pause themselves (with device
// pause or GL suspend callbacks) and do not wait in it yet.
int32_t qvoCallbacksCountPausableThreads();

// A thread ends: its registrations go, and the copies queued for it are
// freed without running. Host-internal registrations stay.
void qvoCallbacksThreadEnd(qvoThreadRecord* thread);

// The owner of a registration made now on the calling thread: its own
// record or, inside a posted call on the OS thread, the posting thread's.
qvoThreadRecord* qvoCallbacksCallerOwner();

// ---- events -------------------------------------------------------------------------
// Clears the event and sets device, id and time stamp.
void qvoCallbackEventInit(qvoCallbackEvent* event, int32_t device, int32_t id);
// Builds an event and dispatches it; the dispatch's result.
int32_t qvoCallbacksQueue(int32_t device, int32_t id, void* data, uint32_t dataSize, int32_t instance,
                          int32_t oneShot, qvoCallbackCompletion completion, void* completionUserData);
// Runs the event at once when the calling thread is inside its yield and
// owns every matching registration; else queues one copy per owner thread.
// 0, or 1 (dropped) while the subsystem is off or no application runs.
int32_t qvoCallbacksDispatch(qvoCallbackEvent* event);
// Runs the calling thread's matching registrations now (on a thread that is
// no application thread: the internal ones), then the completion. 0, or 1
// when nothing matched or the subsystem is off. On an application thread
// the caller holds the API lock, as host code does.
int32_t qvoCallbacksInvoke(qvoCallbackEvent* event, int32_t* result);
// Runs every copy queued for the calling thread, oldest first, including
// copies queued while it runs. The yield's entry point; API lock held.
void qvoCallbacksProcessQueue();

// The delivery notice: while an application runs, every thread waiting for
// an event ends its wait, and `thread` (when given) ends its yield.
void qvoCallbacksNotifyDelivered(qvoThreadRecord* thread);

// ---- extension kit (API slots 516-522) ----------------------------------------------------
int32_t qvoEdkCallbacksEnqueue(int32_t device, int32_t id, void* data, uint32_t dataSize, int32_t instance,
                               int32_t oneShot, qvoCallbackCompletion completion, void* completionUserData);
int32_t qvoEdkCallbacksIsRegistered(int32_t device, int32_t id, int32_t instance);
int32_t qvoEdkCallbacksRegister(int32_t device, int32_t idCount, int32_t id, qvoCallback function, void* userData,
                                int32_t onlyOne);
int32_t qvoEdkCallbacksRegisterInternal(int32_t device, int32_t idCount, int32_t id, qvoCallback function,
                                        void* userData, int32_t onlyOne);
int32_t qvoEdkCallbacksRegisterSpecific(int32_t device, int32_t idCount, int32_t id, qvoCallbackSpecific function,
                                        void* userData, int32_t onlyOne, int32_t instance);
int32_t qvoEdkCallbacksUnRegister(int32_t device, int32_t idCount, int32_t id, const void* function,
                                  int32_t instance);
int32_t qvoEdkCallbacksUnRegisterDevice(int32_t device, int32_t instance);
