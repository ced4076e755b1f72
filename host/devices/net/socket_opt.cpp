// The qvoSocketOpt extension (also qvoExtSocketOpt): set and get of five
// socket options. Errors are recorded on device SOCKET; an option the OS
// refuses fails without one.
#include <initializer_list>

#include "host/core/error/error.h"
#include "host/core/ext/ext_registry.h"
#include "host/devices/net/socket_internal.h"

namespace {

struct OptionMapping {
  int32_t option;
  qvoSocketOsOption os;
};

// The game's option numbers; the level and number it knows each by are in
// the comments.
constexpr OptionMapping kGameOptions[] = {
    {1, QVO_SOCKET_OS_NO_DELAY},         // TCP level (6), option 1
    {2, QVO_SOCKET_OS_KEEP_ALIVE},       // socket level (0xFFFF), option 8
    {3, QVO_SOCKET_OS_BROADCAST},        // socket level, option 0x20
    {4, QVO_SOCKET_OS_ADD_MEMBERSHIP},   // IP level (0), option 5
    {5, QVO_SOCKET_OS_DROP_MEMBERSHIP},  // IP level, option 6
};

constexpr int32_t kMaxSetOption = 6;
constexpr int32_t kMaxGetOption = 5;

bool findOption(int32_t option, qvoSocketOsOption* os) {
  for (const OptionMapping& mapping : kGameOptions) {
    if (mapping.option != option) continue;
    *os = mapping.os;
    return true;
  }
  qvoErrorRecord(QVO_DEVICE_SOCKET, QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_FAILURE, "Unhandled socket option: %d", option);
  return false;
}

int32_t badArgument() {
  qvoErrorRecord(QVO_DEVICE_SOCKET, QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
  return 1;
}

const qvoExtFunction kSocketOptFunctions[] = {
    reinterpret_cast<qvoExtFunction>(&qvoSocketOptSet),
    reinterpret_cast<qvoExtFunction>(&qvoSocketOptGet),
};

}  // namespace

int32_t qvoSocketOptSet(qvoSocket socket, int32_t option, const void* value, int32_t length) {
  const qvoSocketSlot* slot = qvoSocketFromDescriptor(socket);
  if (!slot) return 1;
  if (!value || length <= 0 || option > kMaxSetOption) return badArgument();
  qvoSocketOsOption os;
  if (!findOption(option, &os)) return 1;
  return qvoSocketSetOption_platform(slot->handle, os, value, length) == QVO_SOCKET_OS_OK ? 0 : 1;
}

int32_t qvoSocketOptGet(qvoSocket socket, int32_t option, void* value, int32_t* length) {
  const qvoSocketSlot* slot = qvoSocketFromDescriptor(socket);
  if (!slot) return 1;
  if (!value || !length || *length <= 0 || option > kMaxGetOption) return badArgument();
  qvoSocketOsOption os;
  if (!findOption(option, &os)) return 1;
  return qvoSocketGetOption_platform(slot->handle, os, value, length) == QVO_SOCKET_OS_OK ? 0 : 1;
}

const qvoExtBuiltin qvoSocketOptExtension = {QVO_SOCKET_OPT_EXT_NAME,
                                             QVO_SOCKET_OPT_EXT_NAME_2,
                                             kSocketOptFunctions,
                                             sizeof kSocketOptFunctions,
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             0};
