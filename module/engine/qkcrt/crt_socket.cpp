// BSD-style sockets over the host's socket API, for the HTTP client:
// Internet stream and datagram sockets, descriptors 100-131, a one-byte
// look-ahead that tells whether more data waits, and errno values.
#include <cstring>

#include "module/engine/api/api_socket_errors.h"
#include "module/engine/api/api_stubs.h"
#include "module/engine/qkcrt/crt_internal.h"
#include "module/engine/qkcrt/qkcrt.h"

namespace {

// One record per socket slot: slot i holds descriptor 100 + i while in use and 0 while free.
// readable is what FIONREAD reports. It is set by the host's notification, or when a peek after a
// full read found more data.
struct SocketRecord {
  qvoSocket handle;
  int32_t descriptor;  // 0 while free
  uint8_t readable;    // data is known to be waiting
  uint8_t nonBlocking;
  // The byte taken by that peek, handed out first by the next recv.
  uint8_t lookAhead;
  uint8_t hasLookAhead;
  uint8_t notificationArmed;
  // The host's error from a look-ahead read that failed (a reset found
  // while peeking), owed to the next read; 0 when none.
  int32_t pendingError;
};

// Indexed by descriptor minus QK_CRT_FIRST_SOCKET.
SocketRecord g_sockets[QK_CRT_SOCKET_COUNT];

// Descriptor 105 maps to slot 5 and is valid only while that slot records 105. Anything out of
// range, or a free slot, gives nullptr.
SocketRecord* recordOf(int descriptor) {
  if (descriptor < QK_CRT_FIRST_SOCKET || descriptor >= QK_CRT_FIRST_SOCKET + QK_CRT_SOCKET_COUNT) return nullptr;
  SocketRecord& record = g_sockets[descriptor - QK_CRT_FIRST_SOCKET];
  return record.descriptor == descriptor ? &record : nullptr;
}

// The host's readable notification. It marks the record readable and disarms it, so that
// armReadable can register again.
int32_t onReadable(qvoSocket, void*, void* userData) {
  auto* record = static_cast<SocketRecord*>(userData);
  record->readable = 1;
  record->notificationArmed = 0;
  return 0;
}

// Clears readable and registers a notification only if none is armed. If registering fails, the
// record stays unarmed and the next call tries again.
void armReadable(SocketRecord& record) {
  record.readable = 0;
  if (record.notificationArmed) return;
  if (qkapi::qvoSocketReadable(record.handle, onReadable, &record) == 0) record.notificationArmed = 1;
}

// Zeroing the descriptor frees the slot. This happens under the same lock that socket() takes to
// reserve slots.
void clearRecord(SocketRecord& record) {
  qkcrt::detail::RawLockGuard guard(qkcrt::detail::globalLocks().sockets);
  record = SocketRecord{};
}

}  // namespace

namespace qkcrt::detail {

// Closes each socket in use and frees its slot without taking the lock.
void socketsReset() {
  for (SocketRecord& record : g_sockets) {
    if (!record.descriptor) continue;
    qkapi::qvoSocketClose(record.handle);
    record = SocketRecord{};
  }
}

}  // namespace qkcrt::detail

// Unknown host codes map to 0. Two codes share EALREADY.
int QkSocketErrno(int32_t socketError) {
  using namespace qkcrt;
  switch (socketError) {
    case 1: return QK_EINVAL;       // PARAM
    case 3:                         // ALREADY_REG
    case 1002: return QK_EALREADY;  // ALREADY
    case 5: return QK_EACCES;       // UNAVAIL
    case 1000: return QK_EAGAIN;    // WOULDBLOCK
    case 1001: return QK_EINPROGRESS;
    case 1003: return QK_ENOTSOCK;
    case 1004: return QK_EMSGSIZE;
    case 1005: return QK_EADDRINUSE;
    case 1006: return QK_ENETDOWN;
    case 1007: return QK_ECONNRESET;
    case 1008: return QK_EISCONN;
    case 1009: return QK_ENOTCONN;
    case 1010: return QK_ESHUTDOWN;
    case 1011: return QK_ETIMEDOUT;
    case 1012: return QK_ECONNREFUSED;
    default: return 0;
  }
}

qvoSocket QkSocketHandle(int descriptor) {
  const SocketRecord* record = recordOf(descriptor);
  return record ? record->handle : 0;
}

int QkSocketClose(int descriptor) {
  SocketRecord* record = recordOf(descriptor);
  // If the host refuses the close, errno is EBADF and the record stays in place.
  if (!record || qkapi::qvoSocketClose(record->handle) != 0) {
    qkcrt::errnoRef() = qkcrt::QK_EBADF;
    return -1;
  }
  clearRecord(*record);
  return 0;
}

namespace qkcrt {

int socket(int domain, int type, int protocol) {
  if (domain != QK_AF_INET) return -1;
  int32_t hostType;
  // Stream sockets use host type 0, while datagram and raw sockets both use 1.
  if (type == QK_SOCK_STREAM)
    hostType = 0;
  else if (type == QK_SOCK_DGRAM || type == QK_SOCK_RAW)
    hostType = 1;
  else
    return -1;

  SocketRecord* record = nullptr;
  {
    // The slot is reserved under the lock by writing its descriptor. The host socket is created
    // after the lock is released, and the slot is freed again if that creation fails.
    detail::RawLockGuard guard(detail::globalLocks().sockets);
    for (int slot = 0; slot < QK_CRT_SOCKET_COUNT && !record; ++slot) {
      if (!g_sockets[slot].descriptor) {
        record = &g_sockets[slot];
        record->descriptor = QK_CRT_FIRST_SOCKET + slot;
      }
    }
  }
  if (!record) return -1;
  record->handle = qkapi::qvoSocketCreate(hostType, 0);
  if (!record->handle) {
    clearRecord(*record);
    return -1;
  }
  int blocking = 0;
  // New sockets are set blocking explicitly.
  ioctl(record->descriptor, QK_FIONBIO, &blocking);
  record->hasLookAhead = 0;
  return record->descriptor;
}

int ioctl(int descriptor, unsigned long request, int* argument) {
  SocketRecord* record = recordOf(descriptor);
  if (!record) {
    errnoRef() = QK_EBADF;
    return -1;
  }
  // A null argument fails without setting errno.
  if (!argument) return -1;
  if (request == QK_FIONBIO) {
    record->nonBlocking = *argument != 0;
    return 0;
  }
  if (request == QK_FIONREAD) {
    *argument = record->readable ? 1 : 0;
    return 0;
  }
  return -1;
}

int recv(int descriptor, void* buffer, int length, int flags) {
  SocketRecord* record = recordOf(descriptor);
  if (!record) {
    errnoRef() = QK_EBADF;
    return -1;
  }
  // A non-positive length returns 0 before any pending error is reported.
  if (length <= 0) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  int delivered = 0;
  // An error found while peeking is reported once, by this read, and then cleared.
  if (record->pendingError) {
    errnoRef() = QkSocketErrno(record->pendingError);
    record->pendingError = 0;
    return -1;
  }
  // With length 10 and a byte held from the last peek, that byte fills out[0] and the host is
  // asked for 9.
  if (record->hasLookAhead) {
    out[delivered++] = record->lookAhead;
    record->hasLookAhead = 0;
  }
  while (delivered < length) {
    const int wanted = length - delivered;
    const int32_t got = qkapi::qvoSocketRecv(record->handle, out + delivered, wanted, flags);
    // A zero from the host ends the read with what was delivered, which may be 0.
    if (got == 0) return delivered;
    if (got > 0) {
      delivered += got;
      // A short read means the data ran out, so a notification is armed and the read returns.
      if (got < wanted) {
        armReadable(*record);
        return delivered;
      }
      break;
    }
    armReadable(*record);
    // Bytes already handed out win over an error.
    if (delivered > 0) return delivered;
    const int32_t error = qkapi::qvoSocketGetError();
    // A blocking socket waits for an event and tries again. A non-blocking one gets the
    // would-block error mapped through QkSocketErrno.
    if (error == QK_SOCKET_ERROR_WOULD_BLOCK && !record->nonBlocking) {
      qkapi::qvoDeviceYieldUntilEvent(0);
      continue;
    }
    errnoRef() = QkSocketErrno(error);
    return -1;
  }
  // The buffer was filled: one more byte tells whether more is waiting. A
  // failure other than "nothing yet" (the peer reset the connection) is
  // the socket's news for the next read: the host reports it only once.
  const int32_t peeked = qkapi::qvoSocketRecv(record->handle, &record->lookAhead, 1, flags);
  // The host's error is read only when the peek failed.
  const int32_t peekError = peeked < 0 ? qkapi::qvoSocketGetError() : 0;
  // The peeked byte is kept and readable is set, so FIONREAD reports 1.
  if (peeked == 1) {
    record->hasLookAhead = 1;
    record->readable = 1;
  } else if (peekError != 0 && peekError != QK_SOCKET_ERROR_WOULD_BLOCK) {
    record->pendingError = peekError;
    record->readable = 1;
  } else {
    // Nothing more is waiting yet, so a notification is armed.
    armReadable(*record);
  }
  return delivered;
}

}  // namespace qkcrt
