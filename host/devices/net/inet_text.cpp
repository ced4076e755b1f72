// Address texts and byte order. These work whether or not the socket
// device runs.
#include <cstddef>
#include <cstring>

#include "host/core/error/error.h"
#include "host/core/util/qvo_string.h"
#include "host/devices/net/socket_internal.h"

// The record crosses to the game module: its layout is fixed.
static_assert(offsetof(qvoInetAddress, shortForm) == 129);
static_assert(offsetof(qvoInetAddress, address) == 132);
static_assert(offsetof(qvoInetAddress, port) == 136);
static_assert(offsetof(qvoInetAddress, text) == 138);
static_assert(sizeof(qvoInetAddress) == 268);

namespace {

constexpr int kDottedSize = 16;  // "255.255.255.255" and its terminator
constexpr int kShortFormLength = 6;

// The dotted text of a network-order address: its bytes in memory order.
void formatDotted(uint32_t address, char (&out)[kDottedSize]) {
  uint8_t bytes[4];
  std::memcpy(bytes, &address, sizeof bytes);
  qvoStrFormat(out, sizeof out, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
}

char g_emptyText[1];

}  // namespace

uint32_t qvoInetHtonl(uint32_t value) { return __builtin_bswap32(value); }

uint16_t qvoInetHtons(uint16_t value) { return __builtin_bswap16(value); }

const char* qvoInetToString(qvoInetAddress* address) {
  if (!address) {
    qvoErrorRecord(QVO_DEVICE_SOCKET, QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_CALLER, "Null qvoInetAddress");
    g_emptyText[0] = '\0';
    return g_emptyText;
  }
  if (address->nameFlag) {
    // The name field may not be terminated: never read past it.
    const size_t most = address->shortForm ? kShortFormLength : QVO_INET_TEXT_SIZE - 1;
    const size_t length = qvoStrNLen(address->name, most);
    size_t at = 0;
    if (address->shortForm) address->text[at++] = '@';
    std::memcpy(address->text + at, address->name, length);
    address->text[at + length] = '\0';
    return address->text;
  }
  char dotted[kDottedSize];
  formatDotted(address->address, dotted);
  const uint16_t port = qvoSocketPortsInHostOrder() ? address->port : qvoInetNtohs(address->port);
  qvoStrFormat(address->text, sizeof address->text, "%s:%d", dotted, int(port));
  return address->text;
}

char* qvoInetNtoa(uint32_t address, char* buffer, int32_t size) {
  char dotted[kDottedSize];
  formatDotted(address, dotted);
  const int32_t length = int32_t(qvoStrLen(dotted));
  if (!buffer || length >= size) return nullptr;
  std::memcpy(buffer, dotted, size_t(length) + 1);
  return buffer;
}

int32_t qvoInetAton(uint32_t* address, const char* text) {
  const uint32_t value = text ? qvoSocketParseAddress_platform(text) : 0xFFFFFFFFu;
  if (!address) return 1;
  *address = value;
  return value == 0xFFFFFFFFu ? 1 : 0;
}
