// State and helpers shared by the files of the socket device.
#pragma once

#include <cstdint>

#include "host/devices/net/socket.h"
#include "host/devices/net/socket_platform.h"

// Where a connect stands. A connect that ended is never issued again by
// the poll: issuing it once more would start a new attempt.
enum qvoSocketConnectState : uint8_t {
  QVO_SOCKET_CONNECT_NONE = 0,
  QVO_SOCKET_CONNECT_IN_PROGRESS = 1,
  QVO_SOCKET_CONNECT_ENDED = 2,
};

struct qvoSocketSlot {
  qvoSocketHandle handle;  // QVO_SOCKET_NO_HANDLE once closed
  uint8_t type;            // qvoSocketType
  uint8_t bound;           // bind, sendto, or a connect that succeeded
  uint8_t acceptArmed;     // watched for one further waiting connection
  uint8_t connectState;
  uint8_t reset;           // the peer reset the connection
  qvoInetAddress remote;   // the target of the last connect
};

// The device's state block (17).
struct qvoSocketBlock {
  uint8_t used[QVO_SOCKET_COUNT];  // qvoSlotState
  qvoSocketSlot slots[QVO_SOCKET_COUNT];
  uint32_t cursor;  // where the search for a free slot starts
  // Slots in the order they were attached; the poll walks them.
  int32_t active[QVO_SOCKET_COUNT];
  int32_t activeCount;
};

qvoSocketBlock& qvoSocketState();
int32_t qvoSocketUsedCount();

// The device's code for a platform error.
int32_t qvoSocketMapError(int32_t osError);
// Records the mapped code: severity 0 for would-block, else 1.
void qvoSocketFailOs(int32_t osError);
// False, with UNAVAIL recorded, while the Socket subsystem is not running.
bool qvoSocketCheckActive();
// The slot of a valid descriptor, or null with PARAM (severity 2) recorded.
qvoSocketSlot* qvoSocketFromDescriptor(qvoSocket socket);
int32_t qvoSocketSlotIndex(const qvoSocketSlot* slot);
inline qvoSocket qvoSocketDescriptorOf(int32_t slot) { return QVO_SOCKET_BASE + slot; }

// ---- addresses ----------------------------------------------------------------------------------
// Game modules 2.0-2.4 keep ports in host order.
bool qvoSocketPortsInHostOrder();
// A null record is address 0, port 0.
qvoSocketOsAddress qvoSocketAddrToOS(const qvoInetAddress* address);
// Name flag cleared, address and port set; name and text left alone.
void qvoSocketAddrFromOS(const qvoSocketOsAddress& os, qvoInetAddress* address);

// ---- connects and events ------------------------------------------------------------------------
// Issues the slot's connect to its remote address and queues the connect
// event when it ended. With `report`, anything but a connect made records
// its code (severity 1). 0 connected, 1 otherwise.
int32_t qvoSocketIssueConnect(int32_t slot, bool report);
// Queues a one-shot socket event for the slot's descriptor.
void qvoSocketQueueEvent(int32_t event, int32_t slot, void* data, uint32_t dataSize);
// Something became ready (any thread): the yields end, through the main
// window or, without one, directly, so that the next device tick polls at
// once. At most one wake-up through the window waits.
void qvoSocketWakeYields();
// The poll has run: the next readiness may post a wake-up again.
void qvoSocketWakeConsumed();
// A closed slot gets no further event from a poll that is delivering.
void qvoSocketPollForget(int32_t slot);

// ---- name lookup ----------------------------------------------------------------------------
// The poll's step: queues the answer of a finished lookup.
void qvoInetLookupDeliver();
// The device stops: a running lookup's answer is dropped.
void qvoInetLookupDrop();
