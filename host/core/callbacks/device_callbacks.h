// The devices' own Register and UnRegister API functions: each registers
// for the calling thread, bound to no instance and without only-one, under
// its device id and number of callback ids. The device (0) and pointer
// devices keep theirs with the rest of their API.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"
#include "host/core/callbacks/callbacks.h"
#include "host/core/error/error.h"

// Function name part, device (QVO_DEVICE_<device>), number of callback ids.
#define QVO_CALLBACK_DEVICES(X) \
  X(Audio, AUDIO, 3)            \
  X(Debug, DEBUG, 2)            \
  X(Surface, SURFACE, 3)        \
  X(GL, GL, 2)                  \
  X(Keyboard, KEYBOARD, 2)      \
  X(Video, VIDEO, 3)            \
  X(SocketCallback, SOCKET, 5)

#define QVO_DECLARE_DEVICE_CALLBACKS(Name, DEVICE, idCount)                     \
  constexpr int32_t QVO_##DEVICE##_CALLBACK_IDS = idCount;                       \
  int32_t qvo##Name##Register(int32_t id, qvoCallback function, void* userData); \
  int32_t qvo##Name##UnRegister(int32_t id, qvoCallback function);
QVO_CALLBACK_DEVICES(QVO_DECLARE_DEVICE_CALLBACKS)
#undef QVO_DECLARE_DEVICE_CALLBACKS

// The socket device's per-socket callbacks: with a function, registers it
// for the calling thread bound to the socket, only one per socket and id;
// without, removes every registration of that id for that socket.
int32_t qvoSocketCallbackSetSpecific(int32_t socket, int32_t id, qvoCallbackSpecific function, void* userData);
