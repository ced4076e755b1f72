#include "host/stand_in/sdl_window/session_bus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

// libdbus takes an address it cannot parse as no bus, without a child.
constexpr const char* kNoBus = "disabled:";

// libdbus's own second choice, before it autolaunches.
bool hasUserBus(const char* runtimeFolder) {
  if (!runtimeFolder || !*runtimeFolder) return false;
  struct stat found {};
  const std::string socket = std::string(runtimeFolder) + "/bus";
  return stat(socket.c_str(), &found) == 0 && S_ISSOCK(found.st_mode);
}

}  // namespace

const char* qvoSessionBusAddressToSet(const char* busAddress, const char* runtimeFolder) {
  if ((busAddress && *busAddress) || hasUserBus(runtimeFolder)) return nullptr;
  return kNoBus;
}

void qvoSessionBusAutolaunchOff() {
  if (const char* address = qvoSessionBusAddressToSet(getenv("DBUS_SESSION_BUS_ADDRESS"), getenv("XDG_RUNTIME_DIR")))
    setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
}
