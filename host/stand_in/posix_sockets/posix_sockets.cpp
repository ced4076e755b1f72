// The socket device's platform part over POSIX sockets: IPv4 TCP and UDP,
// the errors turned into the device's numbering, and a readiness poll.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/devices/net/socket_platform.h"
#include "host/stand_in/posix_sockets/posix_sockets_internal.h"

namespace {

// One row for each device option. It holds the setsockopt level and name the option maps to, and
// whether the value is an int flag, which is widened when given shorter, or a structure such as
// the multicast membership request, which is passed with the caller's length.
struct OsOption {
  int level;
  int name;
  bool integer;  // an int value; else passed through as given
};

// Indexed by qvoSocketOsOption.
constexpr OsOption kOptions[] = {
    {IPPROTO_TCP, TCP_NODELAY, true},          // QVO_SOCKET_OS_NO_DELAY
    {SOL_SOCKET, SO_KEEPALIVE, true},          // QVO_SOCKET_OS_KEEP_ALIVE
    {SOL_SOCKET, SO_BROADCAST, true},          // QVO_SOCKET_OS_BROADCAST
    {SOL_SOCKET, SO_REUSEADDR, true},          // QVO_SOCKET_OS_REUSE_ADDRESS
    {IPPROTO_IP, IP_ADD_MEMBERSHIP, false},    // QVO_SOCKET_OS_ADD_MEMBERSHIP
    {IPPROTO_IP, IP_DROP_MEMBERSHIP, false},   // QVO_SOCKET_OS_DROP_MEMBERSHIP
};
// Ties the table's length to the last enumerator, so indexing by an option that passed the range
// checks below stays inside kOptions.
static_assert(sizeof kOptions / sizeof kOptions[0] == QVO_SOCKET_OS_DROP_MEMBERSHIP + 1);

// Address and port are copied without byte swapping. qvoSocketOsAddress must therefore already
// hold both in network order, as fromSockaddr returns them and as the test builds them with htonl.
sockaddr_in toSockaddr(const qvoSocketOsAddress& address) {
  sockaddr_in out{};
  out.sin_family = AF_INET;
  out.sin_addr.s_addr = address.address;
  out.sin_port = address.port;
  return out;
}

qvoSocketOsAddress fromSockaddr(const sockaddr_in& in) { return {in.sin_addr.s_addr, in.sin_port}; }

// The last error of a call that returned -1, EINTR aside.
template <typename Call>
ssize_t retrying(Call call) {
  // Repeats the call while it fails with EINTR, so a signal handled during the call is not
  // reported as an error. Any other failure returns -1 and leaves errno for lastError.
  ssize_t result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

int32_t lastError() { return qvoPosixSocketError(errno); }

// Turns a byte count or -1 into the device's form. On failure *count is -1 and the mapped error is
// returned; otherwise *count holds the bytes moved. A recv that returns 0 on an orderly close
// therefore yields OK with count 0.
int32_t transferred(ssize_t result, int32_t* count) {
  if (result < 0) {
    *count = -1;
    return lastError();
  }
  *count = int32_t(result);
  return QVO_SOCKET_OS_OK;
}

}  // namespace

int32_t qvoPosixSocketError(int error) {
  switch (error) {
    // EHOSTDOWN and EHOSTUNREACH share one device code. Any errno without a case comes back
    // unchanged, as EMFILE does in the test.
    case 0: return QVO_SOCKET_OS_OK;
    case EINVAL: return QVO_SOCKET_OS_INVALID_ARGUMENT;
    case EPIPE: return QVO_SOCKET_OS_BROKEN_PIPE;
    case EBADF: return QVO_SOCKET_OS_BADF;
    case EACCES: return QVO_SOCKET_OS_ACCES;
    case EAGAIN: return QVO_SOCKET_OS_WOULDBLOCK;
    case EINPROGRESS: return QVO_SOCKET_OS_INPROGRESS;
    case EALREADY: return QVO_SOCKET_OS_ALREADY;
    case ENOTSOCK: return QVO_SOCKET_OS_NOTSOCK;
    case EMSGSIZE: return QVO_SOCKET_OS_MSGSIZE;
    case EPFNOSUPPORT: return QVO_SOCKET_OS_PFNOSUPPORT;
    case EAFNOSUPPORT: return QVO_SOCKET_OS_AFNOSUPPORT;
    case EADDRINUSE: return QVO_SOCKET_OS_ADDRINUSE;
    case EADDRNOTAVAIL: return QVO_SOCKET_OS_ADDRNOTAVAIL;
    case ENETDOWN: return QVO_SOCKET_OS_NETDOWN;
    case ENETUNREACH: return QVO_SOCKET_OS_NETUNREACH;
    case ECONNABORTED: return QVO_SOCKET_OS_CONNABORTED;
    case ECONNRESET: return QVO_SOCKET_OS_CONNRESET;
    case EISCONN: return QVO_SOCKET_OS_ISCONN;
    case ENOTCONN: return QVO_SOCKET_OS_NOTCONN;
    case ETIMEDOUT: return QVO_SOCKET_OS_TIMEDOUT;
    case ECONNREFUSED: return QVO_SOCKET_OS_CONNREFUSED;
    case EHOSTUNREACH: return QVO_SOCKET_OS_HOSTUNREACH;
    case EHOSTDOWN: return QVO_SOCKET_OS_HOSTUNREACH;
    default: return error;  // below 10000; see qvoSocketOsError
  }
}

int32_t qvoSocketOpen_platform(int32_t type, qvoSocketHandle* handle) {
  // A type of 0 opens TCP and any other value opens UDP. SOCK_CLOEXEC keeps the descriptor from
  // being inherited across exec.
  const int fd = type == 0 ? socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)
                           : socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (fd < 0) return lastError();
  *handle = fd;
  return QVO_SOCKET_OS_OK;
}

void qvoSocketClose_platform(qvoSocketHandle handle) {
  // A negative handle is ignored. The socket leaves the epoll set before close, while its
  // descriptor still names this socket.
  if (handle < 0) return;
  qvoPosixSocketUnwatch(handle);
  close(handle);
}

int32_t qvoSocketSetNonBlocking_platform(qvoSocketHandle handle) {
  // The current status flags are read first so that O_NONBLOCK is added to them rather than
  // replacing them.
  const int flags = fcntl(handle, F_GETFL);
  if (flags < 0 || fcntl(handle, F_SETFL, flags | O_NONBLOCK) < 0) return lastError();
  return QVO_SOCKET_OS_OK;
}

int32_t qvoSocketSetOption_platform(qvoSocketHandle handle, qvoSocketOsOption option, const void* value,
                                    int32_t length) {
  // The range check comes before kOptions is indexed, so neither a negative option nor one past
  // the table reaches the array.
  if (option < 0 || option > QVO_SOCKET_OS_DROP_MEMBERSHIP || !value || length <= 0)
    return QVO_SOCKET_OS_INVALID_ARGUMENT;
  const OsOption& os = kOptions[option];
  // For example, a one-byte flag is copied into the first byte of a zeroed int, and setsockopt is
  // then given sizeof(int), as the integer options require.
  if (os.integer && length < int32_t(sizeof(int))) {
    // A value shorter than an int (a byte-sized flag) is widened.
    int widened = 0;
    std::memcpy(&widened, value, size_t(length));
    if (setsockopt(handle, os.level, os.name, &widened, sizeof widened) < 0) return lastError();
    return QVO_SOCKET_OS_OK;
  }
  if (setsockopt(handle, os.level, os.name, value, socklen_t(length)) < 0) return lastError();
  return QVO_SOCKET_OS_OK;
}

int32_t qvoSocketGetOption_platform(qvoSocketHandle handle, qvoSocketOsOption option, void* value,
                                    int32_t* length) {
  if (option < 0 || option > QVO_SOCKET_OS_DROP_MEMBERSHIP || !value || !length || *length <= 0)
    return QVO_SOCKET_OS_INVALID_ARGUMENT;
  const OsOption& os = kOptions[option];
  // *length goes both ways: it carries the buffer's capacity in and the size getsockopt actually
  // wrote out.
  socklen_t size = socklen_t(*length);
  if (getsockopt(handle, os.level, os.name, value, &size) < 0) return lastError();
  *length = int32_t(size);
  return QVO_SOCKET_OS_OK;
}

int32_t qvoSocketBind_platform(qvoSocketHandle handle, const qvoSocketOsAddress& address) {
  const sockaddr_in local = toSockaddr(address);
  if (bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof local) < 0) return lastError();
  return QVO_SOCKET_OS_OK;
}

int32_t qvoSocketListen_platform(qvoSocketHandle handle, int32_t backlog) {
  if (listen(handle, backlog) < 0) return lastError();
  return QVO_SOCKET_OS_OK;
}

int32_t qvoSocketAccept_platform(qvoSocketHandle handle, qvoSocketHandle* accepted, qvoSocketOsAddress* peer) {
  sockaddr_in from{};
  socklen_t size = sizeof from;
  const ssize_t fd =
      retrying([&] { return ssize_t(accept4(handle, reinterpret_cast<sockaddr*>(&from), &size, SOCK_CLOEXEC)); });
  if (fd < 0) return lastError();
  *accepted = qvoSocketHandle(fd);
  *peer = fromSockaddr(from);
  return QVO_SOCKET_OS_OK;
}

int32_t qvoSocketConnect_platform(qvoSocketHandle handle, const qvoSocketOsAddress& address) {
  const sockaddr_in remote = toSockaddr(address);
  // Unlike the transfers, connect is not retried. On a non-blocking socket it fails with
  // EINPROGRESS, mapped to QVO_SOCKET_OS_INPROGRESS, and completion then shows as writability in
  // qvoSocketSelect_platform.
  if (connect(handle, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) < 0) return lastError();
  return QVO_SOCKET_OS_OK;
}

int32_t qvoSocketSend_platform(qvoSocketHandle handle, const void* data, int32_t length, int32_t* count) {
  // MSG_NOSIGNAL: a peer that has gone must not end the process with SIGPIPE.
  return transferred(retrying([&] { return send(handle, data, size_t(length), MSG_NOSIGNAL); }), count);
}

int32_t qvoSocketRecv_platform(qvoSocketHandle handle, void* buffer, int32_t size, int32_t* count) {
  // No flags are passed. A count of 0 with OK on a TCP socket means the peer has shut down its
  // side.
  return transferred(retrying([&] { return recv(handle, buffer, size_t(size), 0); }), count);
}

int32_t qvoSocketSendTo_platform(qvoSocketHandle handle, const void* data, int32_t length,
                                 const qvoSocketOsAddress& to, int32_t* count) {
  const sockaddr_in remote = toSockaddr(to);
  return transferred(retrying([&] {
                       return sendto(handle, data, size_t(length), MSG_NOSIGNAL,
                                     reinterpret_cast<const sockaddr*>(&remote), sizeof remote);
                     }),
                     count);
}

int32_t qvoSocketRecvFrom_platform(qvoSocketHandle handle, void* buffer, int32_t size, qvoSocketOsAddress* from,
                                   int32_t* count) {
  sockaddr_in sender{};
  socklen_t senderSize = sizeof sender;
  const int32_t error = transferred(retrying([&] {
                                      return recvfrom(handle, buffer, size_t(size), 0,
                                                      reinterpret_cast<sockaddr*>(&sender), &senderSize);
                                    }),
                                    count);
  // The sender is written only on success, so a failed receive leaves the caller's address as it
  // was.
  if (error == QVO_SOCKET_OS_OK) *from = fromSockaddr(sender);
  return error;
}

int32_t qvoSocketPeerName_platform(qvoSocketHandle handle, qvoSocketOsAddress* address) {
  sockaddr_in name{};
  socklen_t size = sizeof name;
  // Until the socket is connected, getpeername fails with ENOTCONN, which maps to
  // QVO_SOCKET_OS_NOTCONN.
  if (getpeername(handle, reinterpret_cast<sockaddr*>(&name), &size) < 0) return lastError();
  *address = fromSockaddr(name);
  return QVO_SOCKET_OS_OK;
}

int32_t qvoSocketLocalName_platform(qvoSocketHandle handle, qvoSocketOsAddress* address) {
  sockaddr_in name{};
  socklen_t size = sizeof name;
  // After a bind to port 0 this reports the port the system chose, which the test relies on.
  if (getsockname(handle, reinterpret_cast<sockaddr*>(&name), &size) < 0) return lastError();
  *address = fromSockaddr(name);
  return QVO_SOCKET_OS_OK;
}

// poll() rather than select(): descriptors above FD_SETSIZE are fine.
int32_t qvoSocketSelect_platform(qvoSocketOsPollEntry* entries, int32_t count, int32_t* ready) {
  pollfd fds[64];
  // At most 64 entries are taken; a larger count is refused rather than split. A count of 0 is
  // allowed and reports 0 ready.
  if (count < 0 || count > int32_t(sizeof fds / sizeof fds[0])) return QVO_SOCKET_OS_INVALID_ARGUMENT;
  for (int32_t i = 0; i < count; ++i) {
    fds[i].fd = entries[i].handle;
    fds[i].events = short((entries[i].wantRead ? POLLIN : 0) | (entries[i].wantWrite ? POLLOUT : 0));
    fds[i].revents = 0;
  }
  // A timeout of 0 makes poll return at once: this is a readiness check, not a wait.
  if (retrying([&] { return ssize_t(poll(fds, nfds_t(count), 0)); }) < 0) return lastError();
  *ready = 0;
  for (int32_t i = 0; i < count; ++i) {
    const short got = fds[i].revents;
    // A descriptor that is not open fails the whole call. The entries after it are left as they
    // were, even when earlier ones were ready.
    if (got & POLLNVAL) return QVO_SOCKET_OS_BADF;
    // As select() reports them: an error or a hang-up makes a socket both
    // readable (the read tells) and writable (a failed connect).
    entries[i].readable = entries[i].wantRead && (got & (POLLIN | POLLPRI | POLLHUP | POLLERR));
    entries[i].writable = entries[i].wantWrite && (got & (POLLOUT | POLLHUP | POLLERR));
    // Entries are counted, not conditions: an entry both readable and writable adds 1.
    if (entries[i].readable || entries[i].writable) ++*ready;
  }
  return QVO_SOCKET_OS_OK;
}
