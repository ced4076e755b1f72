/*
 * Generates a Register and UnRegister pair for each device that QVO_CALLBACK_DEVICES lists, and
 * sets or clears one socket's callback by instance.
 */
#include "host/core/callbacks/device_callbacks.h"

// Each generated pair uses instance 0 and onlyOne 0, and registers for the calling thread.
#define QVO_DEFINE_DEVICE_CALLBACKS(Name, DEVICE, idCount)                                       \
  int32_t qvo##Name##Register(int32_t id, qvoCallback function, void* userData) {                \
    return qvoCallbacksRegister(QVO_DEVICE_##DEVICE, idCount, id, function, userData, 0);        \
  }                                                                                              \
  int32_t qvo##Name##UnRegister(int32_t id, qvoCallback function) {                              \
    return qvoCallbacksUnRegister(QVO_DEVICE_##DEVICE, idCount, id, qvoCallbackAddress(function), 0); \
  }
QVO_CALLBACK_DEVICES(QVO_DEFINE_DEVICE_CALLBACKS)
#undef QVO_DEFINE_DEVICE_CALLBACKS

int32_t qvoSocketCallbackSetSpecific(int32_t socket, int32_t id, qvoCallbackSpecific function, void* userData) {
  if (function)
    return qvoCallbacksRegisterSpecific(QVO_DEVICE_SOCKET, QVO_SOCKET_CALLBACK_IDS, id, function,
                                        userData, 1, socket);
  // A null function removes this id's registrations for the socket from every owner, and socket 0
  // matches any instance; the count removed is ignored.
  qvoCallbacksRemove(QVO_DEVICE_SOCKET, id, nullptr, socket, nullptr);
  return 0;
}
