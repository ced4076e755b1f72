/*
 * Tests the session bus rule two ways. A table of address and runtime folder cases is checked
 * against qvoSessionBusAddressToSet, and the real environment is checked before and after
 * qvoSessionBusAutolaunchOff. RuntimeFolder makes a temporary directory holding a bound Unix
 * socket, a plain file named bus, or nothing, and removes it on destruction. SavedVariable puts
 * environment variables back as they were when a test ends.
 */
#include "host/stand_in/sdl_window/session_bus.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// A runtime folder holding a user bus socket, a plain file of that name,
// or nothing.
class RuntimeFolder {
 public:
  enum class Bus { kSocket, kFile, kNone };
  explicit RuntimeFolder(Bus bus) {
    // mkdtemp rewrites the XXXXXX in place, so the name must be a writable array.
    char name[] = "/tmp/session_bus_testXXXXXX";
    path_ = mkdtemp(name);
    const std::string bus_path = path_ + "/bus";
    if (bus == Bus::kFile) std::ofstream(bus_path) << "not a socket";
    if (bus == Bus::kSocket) {
      socket_ = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, bus_path.c_str(), sizeof address.sun_path - 1);
      // Binding creates the socket file at the path, which is what the rule looks for with stat.
      EXPECT_EQ(bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
  }
  ~RuntimeFolder() {
    if (socket_ >= 0) close(socket_);
    // Runs for every kind of folder; with no bus file, the unlink simply fails.
    unlink((path_ + "/bus").c_str());
    rmdir(path_.c_str());
  }
  const char* path() const { return path_.c_str(); }

 private:
  std::string path_;
  int socket_ = -1;
};

TEST(SessionBus, OnlyAMissingBusIsTurnedOff) {
  struct Case {
    const char* name;
    const char* address;
    RuntimeFolder::Bus bus;
    bool runtimeSet;
    bool turnedOff;
  };
  const Case cases[] = {
      {"the desktop's address", "unix:path=/run/user/1000/bus", RuntimeFolder::Bus::kNone, true, false},
      {"an address and a user bus", "unix:path=/elsewhere", RuntimeFolder::Bus::kSocket, true, false},
      {"the user bus alone", nullptr, RuntimeFolder::Bus::kSocket, true, false},
      {"an empty address, a user bus", "", RuntimeFolder::Bus::kSocket, true, false},
      {"a plain file named bus", nullptr, RuntimeFolder::Bus::kFile, true, true},
      {"an empty runtime folder", nullptr, RuntimeFolder::Bus::kNone, true, true},
      {"no runtime folder", nullptr, RuntimeFolder::Bus::kNone, false, true},
      {"an empty address, nothing else", "", RuntimeFolder::Bus::kNone, false, true},
  };
  for (const Case& c : cases) {
    RuntimeFolder folder(c.bus);
    // When runtimeSet is false the folder is still made, but null is passed in its place, which
    // tests a missing XDG_RUNTIME_DIR.
    const char* set = qvoSessionBusAddressToSet(c.address, c.runtimeSet ? folder.path() : nullptr);
    EXPECT_EQ(set != nullptr, c.turnedOff) << c.name;
    if (set) {
      EXPECT_STREQ(set, "disabled:") << c.name;
    }
  }
}

// The variables a test changes, put back as they were.
class SavedVariable {
 public:
  // The value is copied at once, since a later setenv may invalidate the pointer getenv returned.
  explicit SavedVariable(const char* name) : name_(name), was_(getenv(name) != nullptr) {
    if (was_) value_ = getenv(name);
  }
  ~SavedVariable() {
    if (was_)
      setenv(name_, value_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  bool was_;
  std::string value_;
};

TEST(SessionBus, TheEnvironmentChangesOnlyWithNoBus) {
  SavedVariable runtime("XDG_RUNTIME_DIR"), address("DBUS_SESSION_BUS_ADDRESS");
  RuntimeFolder empty(RuntimeFolder::Bus::kNone);
  setenv("XDG_RUNTIME_DIR", empty.path(), 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/somewhere", 1);
  qvoSessionBusAutolaunchOff();
  EXPECT_STREQ(getenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/somewhere");
  // With the address gone and the runtime folder empty, the rule now sets the disabled address.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  qvoSessionBusAutolaunchOff();
  EXPECT_STREQ(getenv("DBUS_SESSION_BUS_ADDRESS"), "disabled:");
}

}  // namespace
