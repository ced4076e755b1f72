// What the socket device needs of the platform's sockets and name service.
// The stand-in over POSIX sockets (host/stand_in/posix_sockets) defines
// these; the generic device never includes a socket header of the OS.
#pragma once

#include <cstdint>

using qvoSocketHandle = int32_t;
constexpr qvoSocketHandle QVO_SOCKET_NO_HANDLE = -1;

// Socket errors as the platform reports them, numbered like the Windows
// socket errors, the numbering the device's error map is written in. An
// error with no counterpart here passes as the platform's own number:
// those stay below 10000, and the two numbers below 10000 that the map
// knows (22 and 32) are the platform's own invalid-argument and
// broken-pipe numbers anyway.
enum qvoSocketOsError : int32_t {
  QVO_SOCKET_OS_OK = 0,
  QVO_SOCKET_OS_INVALID_ARGUMENT = 22,  // a real invalid argument, never "still connecting"
  QVO_SOCKET_OS_BROKEN_PIPE = 32,
  QVO_SOCKET_OS_BADF = 10009,
  QVO_SOCKET_OS_ACCES = 10013,
  QVO_SOCKET_OS_INVAL = 10022,  // this platform reports invalid arguments as 22
  QVO_SOCKET_OS_WOULDBLOCK = 10035,
  QVO_SOCKET_OS_INPROGRESS = 10036,
  QVO_SOCKET_OS_ALREADY = 10037,
  QVO_SOCKET_OS_NOTSOCK = 10038,
  QVO_SOCKET_OS_MSGSIZE = 10040,
  QVO_SOCKET_OS_PFNOSUPPORT = 10046,
  QVO_SOCKET_OS_AFNOSUPPORT = 10047,
  QVO_SOCKET_OS_ADDRINUSE = 10048,
  QVO_SOCKET_OS_ADDRNOTAVAIL = 10049,
  QVO_SOCKET_OS_NETDOWN = 10050,
  QVO_SOCKET_OS_NETUNREACH = 10051,
  QVO_SOCKET_OS_CONNABORTED = 10053,
  QVO_SOCKET_OS_CONNRESET = 10054,
  QVO_SOCKET_OS_ISCONN = 10056,
  QVO_SOCKET_OS_NOTCONN = 10057,
  QVO_SOCKET_OS_TIMEDOUT = 10060,
  QVO_SOCKET_OS_CONNREFUSED = 10061,
  QVO_SOCKET_OS_HOSTUNREACH = 10065,
  QVO_SOCKET_OS_NOTINITIALISED = 10093,
};

// An IPv4 address and port, both in network byte order.
struct qvoSocketOsAddress {
  uint32_t address;
  uint16_t port;
};

// The options the device sets and reads.
enum qvoSocketOsOption : int32_t {
  QVO_SOCKET_OS_NO_DELAY,         // TCP level
  QVO_SOCKET_OS_KEEP_ALIVE,       // socket level
  QVO_SOCKET_OS_BROADCAST,        // socket level
  QVO_SOCKET_OS_REUSE_ADDRESS,    // socket level
  QVO_SOCKET_OS_ADD_MEMBERSHIP,   // IP level: group and interface address
  QVO_SOCKET_OS_DROP_MEMBERSHIP,  // IP level
};

// One socket of a readiness poll.
struct qvoSocketOsPollEntry {
  qvoSocketHandle handle;
  uint8_t wantRead;
  uint8_t wantWrite;
  uint8_t readable;  // out; also set for an error, a closed peer or a waiting connection
  uint8_t writable;  // out; also set for an error (a failed connect)
};

// Every function returns 0 or a qvoSocketOsError unless it says otherwise.

// Brings the platform's sockets up. `notify` is called on a thread of the
// platform whenever a watched socket may have become ready (several
// changes may share one call); it must only wake whoever polls.
int32_t qvoSocketStartup_platform(void (*notify)());
// Stops the watching; no notify runs once this returns.
void qvoSocketCleanup_platform();

// type 0: TCP stream, 1: UDP datagram; IPv4.
int32_t qvoSocketOpen_platform(int32_t type, qvoSocketHandle* handle);
void qvoSocketClose_platform(qvoSocketHandle handle);
int32_t qvoSocketSetNonBlocking_platform(qvoSocketHandle handle);
// Watches the socket for reading, writing, waiting connections, a finished
// connect and the peer's close, calling the startup's notify on each.
int32_t qvoSocketWatch_platform(qvoSocketHandle handle);

// Options with an integer value take a value of 1 to 4 bytes (a shorter
// value is widened); the membership options take 8 bytes.
int32_t qvoSocketSetOption_platform(qvoSocketHandle handle, qvoSocketOsOption option, const void* value,
                                    int32_t length);
// `*length` in: the room at `value`; out: the bytes written.
int32_t qvoSocketGetOption_platform(qvoSocketHandle handle, qvoSocketOsOption option, void* value, int32_t* length);

int32_t qvoSocketBind_platform(qvoSocketHandle handle, const qvoSocketOsAddress& address);
int32_t qvoSocketListen_platform(qvoSocketHandle handle, int32_t backlog);
int32_t qvoSocketAccept_platform(qvoSocketHandle handle, qvoSocketHandle* accepted, qvoSocketOsAddress* peer);
// Does not wait: QVO_SOCKET_OS_INPROGRESS while the connection is made;
// issued again, QVO_SOCKET_OS_ALREADY until it is, then 0 once and
// QVO_SOCKET_OS_ISCONN after; a failure is reported once (issuing the
// connect after a failure starts a new attempt).
int32_t qvoSocketConnect_platform(qvoSocketHandle handle, const qvoSocketOsAddress& address);
// Bytes moved in `*count`. Sending never raises a signal when the peer has
// gone: it fails with QVO_SOCKET_OS_BROKEN_PIPE or CONNRESET instead. A
// reset may be reported by one call only; the calls after it may read the
// end of the stream.
int32_t qvoSocketSend_platform(qvoSocketHandle handle, const void* data, int32_t length, int32_t* count);
int32_t qvoSocketRecv_platform(qvoSocketHandle handle, void* buffer, int32_t size, int32_t* count);
int32_t qvoSocketSendTo_platform(qvoSocketHandle handle, const void* data, int32_t length,
                                 const qvoSocketOsAddress& to, int32_t* count);
int32_t qvoSocketRecvFrom_platform(qvoSocketHandle handle, void* buffer, int32_t size, qvoSocketOsAddress* from,
                                   int32_t* count);
int32_t qvoSocketPeerName_platform(qvoSocketHandle handle, qvoSocketOsAddress* address);
int32_t qvoSocketLocalName_platform(qvoSocketHandle handle, qvoSocketOsAddress* address);

// Readiness of each entry now, without waiting; `*ready`: how many entries
// are readable or writable.
int32_t qvoSocketSelect_platform(qvoSocketOsPollEntry* entries, int32_t count, int32_t* ready);

// ---- name service: safe on any thread --------------------------------------------------------
// The first IPv4 address of a host name (network order), 0 when it has none.
uint32_t qvoSocketResolve_platform(const char* name);
// The official name of an address (network order): 0, or an error.
int32_t qvoSocketAddressName_platform(uint32_t address, char* buffer, int32_t size);
// This machine's host name, always terminated within `size`.
int32_t qvoSocketHostName_platform(char* buffer, int32_t size);
// Dotted text (and the other forms the C library's inet_addr reads) to a
// network-order address; all bits set when the text is none.
uint32_t qvoSocketParseAddress_platform(const char* text);
