// The name service for the socket device: getaddrinfo and getnameinfo,
// which, unlike gethostbyname, may run on several threads at once.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/devices/net/socket_platform.h"
#include "host/stand_in/posix_sockets/posix_sockets_internal.h"

// Returns the first IPv4 address getaddrinfo lists for name, as the network-order s_addr. It
// returns 0, meaning not found, for a null or empty name, for a failed lookup and for a list with
// no AF_INET entry. Asking for SOCK_STREAM as well keeps duplicates for each socket type out of
// the list.
uint32_t qvoSocketResolve_platform(const char* name) {
  if (!name || !*name) return 0;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) return 0;
  uint32_t address = 0;
  for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
    if (entry->ai_family != AF_INET || !entry->ai_addr) continue;
    address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
    break;
  }
  // Reached on every path after a successful lookup, so the list is freed whether or not an entry
  // matched.
  freeaddrinfo(found);
  return address;
}

int32_t qvoSocketAddressName_platform(uint32_t address, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return QVO_SOCKET_OS_INVALID_ARGUMENT;
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_addr.s_addr = address;
  // NI_NAMEREQD makes getnameinfo fail rather than fill the buffer with the dotted numeric form,
  // so a success always means a real host name.
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&in), sizeof in, buffer, socklen_t(size), nullptr, 0,
                  NI_NAMEREQD) != 0)
    return ENOENT;  // the platform's own number: no name for the address
  return QVO_SOCKET_OS_OK;
}

int32_t qvoSocketHostName_platform(char* buffer, int32_t size) {
  if (!buffer || size <= 0) return QVO_SOCKET_OS_INVALID_ARGUMENT;
  if (gethostname(buffer, size_t(size)) < 0) {
    buffer[0] = '\0';
    return qvoPosixSocketError(errno);
  }
  // gethostname need not terminate a name it truncates. Writing the last byte makes the buffer a
  // string in every case; with size 8, buffer[7] becomes '\0'.
  buffer[size - 1] = '\0';
  return QVO_SOCKET_OS_OK;
}

// inet_addr gives INADDR_NONE for text it cannot parse.
uint32_t qvoSocketParseAddress_platform(const char* text) { return inet_addr(text); }
