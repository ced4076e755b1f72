// Properties of the socket device. None of them asks the network: the
// network counts as available.
#include <cstring>

#include "host/core/error/error.h"
#include "host/core/util/qvo_string.h"
#include "host/devices/net/socket_internal.h"

namespace {

constexpr int32_t kSocketTextSize = 64;
char g_text[kSocketTextSize];  // shared by every qvoSocketGetString

bool failText() {
  qvoErrorRecord(QVO_DEVICE_SOCKET, QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
  g_text[0] = '\0';
  return false;
}

// The host's domain: its host name looked up, the official name of the
// first address, the part after the first dot (or all of it without one).
bool domainName() {
  char host[kSocketTextSize];
  if (qvoSocketHostName_platform(host, sizeof host) != QVO_SOCKET_OS_OK) return failText();
  const uint32_t address = qvoSocketResolve_platform(host);
  if (address == 0) return failText();
  uint8_t first;
  std::memcpy(&first, &address, 1);
  if (first == 0) return true;
  char official[256];
  if (qvoSocketAddressName_platform(address, official, sizeof official) != QVO_SOCKET_OS_OK) return failText();
  const char* dot = qvoStrChr(official, '.');
  qvoStrLCopy(g_text, dot ? dot + 1 : official, sizeof g_text);
  return true;
}

}  // namespace

int32_t qvoSocketGetInt(int32_t property) {
  if (!qvoSocketCheckActive()) return -1;
  switch (property) {
    case QVO_SOCKET_MAX_SOCKETS:
      return QVO_SOCKET_COUNT;
    case QVO_SOCKET_NETWORK_AVAILABLE:
    case QVO_SOCKET_PROPERTY_2:
    case QVO_SOCKET_PROPERTY_6:
      return 1;
    default:
      qvoErrorRecord(QVO_DEVICE_SOCKET, QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
      return -1;
  }
}

const char* qvoSocketGetString(int32_t property) {
  g_text[0] = '\0';
  if (!qvoSocketCheckActive()) return g_text;
  switch (property) {
    case QVO_SOCKET_HOST_NAME:
      if (qvoSocketHostName_platform(g_text, sizeof g_text) != QVO_SOCKET_OS_OK) failText();
      break;
    case QVO_SOCKET_DOMAIN_NAME:
      domainName();
      break;
    case QVO_SOCKET_HTTP_PROXY:  // no system proxy: the empty text
      break;
    default:
      failText();
      break;
  }
  return g_text;
}
