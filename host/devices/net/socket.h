// The socket device: up to 32 non-blocking IPv4 TCP and UDP sockets handed
// to the game as descriptors 3000-3031, host-name lookup, address texts and
// byte-order helpers. Nothing here ever waits on the network: readiness is
// found by a zero-time-out poll on each device tick and reported as
// one-shot events of device SOCKET through the callback registry.
#pragma once

#include <cstdint>

#include "abi/qvo_abi.h"
#include "abi/qvo_properties.h"
#include "host/core/callbacks/callbacks.h"
#include "host/core/ext/ext_registry.h"

constexpr int32_t QVO_SOCKET_COUNT = 32;
constexpr qvoSocket QVO_SOCKET_BASE = 3000;

enum qvoSocketType : int32_t {
  QVO_SOCKET_TCP = 0,
  QVO_SOCKET_UDP = 1,
};

// Error codes of device SOCKET (0-7 as on every device, then its own).
enum qvoSocketErrorCode : int32_t {
  QVO_SOCKET_ERR_NONE = 0,
  QVO_SOCKET_ERR_PARAM = 1,
  QVO_SOCKET_ERR_TOO_MANY = 2,
  QVO_SOCKET_ERR_ALREADY_REG = 3,
  QVO_SOCKET_ERR_NOT_FOUND = 4,
  QVO_SOCKET_ERR_UNAVAIL = 5,
  QVO_SOCKET_ERR_UNSUPPORTED = 7,
  QVO_SOCKET_ERR_WOULDBLOCK = 1000,
  QVO_SOCKET_ERR_INPROGRESS = 1001,
  QVO_SOCKET_ERR_ALREADY = 1002,
  QVO_SOCKET_ERR_NOTSOCK = 1003,
  QVO_SOCKET_ERR_MSGSIZE = 1004,
  QVO_SOCKET_ERR_ADDRINUSE = 1005,
  QVO_SOCKET_ERR_NETDOWN = 1006,
  QVO_SOCKET_ERR_CONNRESET = 1007,
  QVO_SOCKET_ERR_ISCONN = 1008,
  QVO_SOCKET_ERR_NOTCONN = 1009,
  QVO_SOCKET_ERR_SHUTDOWN = 1010,
  QVO_SOCKET_ERR_TIMEDOUT = 1011,
  QVO_SOCKET_ERR_CONNREFUSED = 1012,
  QVO_SOCKET_ERR_UNKNOWN_HOST = 1013,
};

// Event ids of device SOCKET. Socket events call (descriptor, system data,
// user data); the lookup event (system data, user data).
enum qvoSocketEvent : int32_t {
  QVO_SOCKET_EVENT_LOOKUP = 0,      // the caller's address record, or null when nothing was found
  QVO_SOCKET_EVENT_CONNECT = 1,     // pointer to an int32_t: 0 connected, 1 failed
  QVO_SOCKET_EVENT_ACCEPT = 2,      // a connection waits on a listening socket
  QVO_SOCKET_EVENT_READABLE = 3,
  QVO_SOCKET_EVENT_WRITABLE = 4,
};

// ---- sockets (API) -----------------------------------------------------------------------------
// Failure values: 0 for descriptors, -1 for byte counts and GetInt, 1 for
// status results, "" for texts; the error is recorded on device SOCKET.
qvoSocket qvoSocketCreate(int32_t type, int32_t flags);
int32_t qvoSocketClose(qvoSocket socket);
// A null address binds any local address and port.
int32_t qvoSocketBind(qvoSocket socket, const qvoInetAddress* address, uint8_t reuseAddress);
int32_t qvoSocketListen(qvoSocket socket, int32_t backlog);
// The accepted socket, or 0; with none waiting, `callback` (when given)
// hears of the next connection (event 2).
qvoSocket qvoSocketAccept(qvoSocket socket, qvoInetAddress* peer, qvoCallbackSpecific callback, void* userData);
// 0 when connected at once, else 1 (QVO_SOCKET_ERR_INPROGRESS while it
// goes on); `callback` (when given) hears the outcome (event 1).
int32_t qvoSocketConnect(qvoSocket socket, const qvoInetAddress* address, qvoCallbackSpecific callback,
                         void* userData);
int32_t qvoSocketSend(qvoSocket socket, const void* data, int32_t length, int32_t flags);
int32_t qvoSocketRecv(qvoSocket socket, void* buffer, int32_t size, int32_t flags);  // 0: the peer closed
int32_t qvoSocketSendTo(qvoSocket socket, const void* data, int32_t length, int32_t flags,
                        const qvoInetAddress* address);
int32_t qvoSocketRecvFrom(qvoSocket socket, void* buffer, int32_t size, int32_t flags, qvoInetAddress* sender);
int32_t qvoSocketGetPeerName(qvoSocket socket, qvoInetAddress* address);
int32_t qvoSocketGetLocalName(qvoSocket socket, qvoInetAddress* address);
// One-shot readiness events 3 and 4 for the socket; a null callback removes.
int32_t qvoSocketReadable(qvoSocket socket, qvoCallbackSpecific callback, void* userData);
int32_t qvoSocketWritable(qvoSocket socket, qvoCallbackSpecific callback, void* userData);
int32_t qvoSocketGetInt(int32_t property);
// Valid until the next call.
const char* qvoSocketGetString(int32_t property);

// ---- names and addresses (API) -----------------------------------------------------------------
// Without a callback the answer is waited for; with one it arrives as event
// 0 in a later device tick. One lookup at a time.
int32_t qvoInetLookup(const char* host, qvoInetAddress* address, qvoCallback callback, void* userData);
// Drops the lookup in flight: its answer is never delivered.
void qvoInetLookupCancel();
// Fills the record's text and returns it.
const char* qvoInetToString(qvoInetAddress* address);
// The dotted text of a network-order address in `buffer`, or null when it
// does not fit with its terminator.
char* qvoInetNtoa(uint32_t address, char* buffer, int32_t size);
// 0, or 1 when the text is no address (and for "255.255.255.255", whose
// value is the failure value); the value is stored either way.
int32_t qvoInetAton(uint32_t* address, const char* text);
uint32_t qvoInetHtonl(uint32_t value);
uint16_t qvoInetHtons(uint16_t value);
// The same functions under the names of the other direction.
inline constexpr uint32_t (*qvoInetNtohl)(uint32_t) = qvoInetHtonl;
inline constexpr uint16_t (*qvoInetNtohs)(uint16_t) = qvoInetHtons;

// ---- the host's side ---------------------------------------------------------------------------
// Once per device tick, inside the yield: delivers a finished lookup,
// advances connects and reports readiness.
void qvoSocketPoll();

// The qvoSocketOpt extension (also registered as qvoExtSocketOpt): set and
// get of options 1-5 (1 no delay, 2 keep-alive, 3 broadcast, 4 and 5 join
// and leave an IPv4 multicast group, whose value is the group address and
// the interface address, both in network order). 0, or 1.
#define QVO_SOCKET_OPT_EXT_NAME "qvoSocketOpt"
#define QVO_SOCKET_OPT_EXT_NAME_2 "qvoExtSocketOpt"
int32_t qvoSocketOptSet(qvoSocket socket, int32_t option, const void* value, int32_t length);
int32_t qvoSocketOptGet(qvoSocket socket, int32_t option, void* value, int32_t* length);

// The Socket subsystem's start (0 or 1) and stop.
int qvoSocketInit();
int qvoSocketTerminate();

// The built-in extension qvoSocketOpt (under a second name too).
extern const qvoExtBuiltin qvoSocketOptExtension;
