// The callback functions of the extension kit (API slots 516-522).
#include "host/core/callbacks/callbacks.h"

// Goes through qvoCallbacksQueue: a nonzero dataSize copies the data into each queued copy, 0
// passes the pointer unchanged, and 1 means the event was dropped.
int32_t qvoEdkCallbacksEnqueue(int32_t device, int32_t id, void* data, uint32_t dataSize, int32_t instance,
                               int32_t oneShot, qvoCallbackCompletion completion, void* completionUserData) {
  return qvoCallbacksQueue(device, id, data, dataSize, instance, oneShot, completion, completionUserData);
}

// A null owner lets a registration of any thread count, if it is bound to instance 0 or to the
// given one.
int32_t qvoEdkCallbacksIsRegistered(int32_t device, int32_t id, int32_t instance) {
  return qvoCallbacksIsRegisteredBy(device, id, instance, nullptr) ? 1 : 0;
}

// On the OS thread the owner is the thread whose posted call is running
// (qvoCallbacksCallerOwner), so the events reach that thread's yield.
int32_t qvoEdkCallbacksRegister(int32_t device, int32_t idCount, int32_t id, qvoCallback function, void* userData,
                                int32_t onlyOne) {
  return qvoCallbacksRegister(device, idCount, id, function, userData, onlyOne);
}

// An ownerless registration runs only on threads that are no application thread, directly on their
// stack.
int32_t qvoEdkCallbacksRegisterInternal(int32_t device, int32_t idCount, int32_t id, qvoCallback function,
                                        void* userData, int32_t onlyOne) {
  return qvoCallbacksRegisterInternal(device, idCount, id, function, userData, onlyOne);
}

// With a nonzero instance it answers only events of that instance; 0 answers any.
int32_t qvoEdkCallbacksRegisterSpecific(int32_t device, int32_t idCount, int32_t id, qvoCallbackSpecific function,
                                        void* userData, int32_t onlyOne, int32_t instance) {
  return qvoCallbacksRegisterSpecific(device, idCount, id, function, userData, onlyOne, instance);
}

// Only the calling thread's and ownerless registrations go; id -1 clears the whole device and
// always succeeds.
int32_t qvoEdkCallbacksUnRegister(int32_t device, int32_t idCount, int32_t id, const void* function,
                                  int32_t instance) {
  return qvoCallbacksUnRegister(device, idCount, id, function, instance);
}

// Returns 1 only while the subsystem is off.
int32_t qvoEdkCallbacksUnRegisterDevice(int32_t device, int32_t instance) {
  return qvoCallbacksUnRegisterDevice(device, instance);
}
