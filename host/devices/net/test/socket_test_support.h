// Test helpers of the socket device: the host started with the Socket
// subsystem, peers of our own on 127.0.0.1 (ephemeral ports only), and a
// recorder of the events the device raises. Nothing here reaches beyond
// the loopback interface.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/boot/subsystem_start.h"
#include "host/core/callbacks/test/callbacks_test_fixture.h"
#include "host/core/callbacks/device_callbacks.h"
#include "host/core/config/config.h"
#include "host/core/util/qvo_string.h"
#include "host/devices/net/socket.h"

namespace socket_test {

using callbacks_test::DeviceError;
using callbacks_test::hostCall;
using callbacks_test::takeDeviceError;

inline DeviceError socketError() { return takeDeviceError(QVO_DEVICE_SOCKET); }

constexpr uint32_t kLoopback = 0x0100007F;  // 127.0.0.1 in network order

// A record of 127.0.0.1 and a port given in host order, stored as a module
// of this system's version keeps it (network order).
inline qvoInetAddress loopback(uint16_t port) {
  qvoInetAddress address{};
  address.address = kLoopback;
  address.port = htons(port);
  return address;
}

inline uint16_t localPort(int fd) {
  sockaddr_in name{};
  socklen_t size = sizeof name;
  getsockname(fd, reinterpret_cast<sockaddr*>(&name), &size);
  return ntohs(name.sin_port);
}

inline int bindLoopback(int type, uint16_t port = 0) {
  const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = kLoopback;
  local.sin_port = htons(port);
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// A loopback port on which nothing listens (it was free a moment ago).
inline uint16_t closedPort() {
  const int fd = bindLoopback(SOCK_STREAM);
  const uint16_t port = localPort(fd);
  close(fd);
  return port;
}

// A blocking client of the test itself.
inline int connectClient(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_addr.s_addr = kLoopback;
  remote.sin_port = htons(port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// A peer on a thread of its own: a TCP server that echoes, closes or
// resets every connection (after sending "abcd" in TcpSendThenReset), or a
// UDP socket that echoes every datagram.
class LoopbackPeer {
 public:
  enum class Mode { TcpEcho, TcpClose, TcpReset, TcpSendThenReset, UdpEcho };

  explicit LoopbackPeer(Mode mode) : mode_(mode) {
    fd_ = bindLoopback(mode == Mode::UdpEcho ? SOCK_DGRAM : SOCK_STREAM);
    EXPECT_GE(fd_, 0);
    if (mode != Mode::UdpEcho) {
      EXPECT_EQ(listen(fd_, 16), 0);
    }
    port_ = localPort(fd_);
    thread_ = std::thread([this] { run(); });
  }
  ~LoopbackPeer() {
    stop_.store(true);
    thread_.join();
    for (int client : clients_) close(client);
    for (int client : held_) close(client);
    close(fd_);
  }
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  uint16_t port() const { return port_; }
  // Lets the closing and resetting modes end the connections they hold:
  // until then the device can see its connect complete (a reset before
  // that would fail the connect instead).
  void release() { released_.store(true); }
  int accepted() const { return accepted_.load(); }
  // Connections the peer has closed or reset.
  int finished() const { return finished_.load(); }

 private:
  void run() {
    std::vector<char> buffer(65536);
    while (!stop_.load()) {
      std::vector<pollfd> fds{{fd_, POLLIN, 0}};
      for (int client : clients_) fds.push_back({client, POLLIN, 0});
      if (released_.load()) finishHeld();
      if (poll(fds.data(), fds.size(), 10) <= 0) continue;
      if (fds[0].revents & POLLIN) serveMain(buffer);
      for (size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t got = recv(fds[i].fd, buffer.data(), buffer.size(), 0);
        if (got > 0) {
          send(fds[i].fd, buffer.data(), size_t(got), MSG_NOSIGNAL);
        } else {
          close(fds[i].fd);
          std::erase(clients_, fds[i].fd);
        }
      }
    }
  }

  void serveMain(std::vector<char>& buffer) {
    if (mode_ == Mode::UdpEcho) {
      sockaddr_in from{};
      socklen_t size = sizeof from;
      const ssize_t got = recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &size);
      if (got >= 0) sendto(fd_, buffer.data(), size_t(got), 0, reinterpret_cast<sockaddr*>(&from), size);
      return;
    }
    const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    ++accepted_;
    if (mode_ == Mode::TcpEcho) {
      clients_.push_back(client);
      return;
    }
    held_.push_back(client);
  }

  void finishHeld() {
    for (int client : held_) {
      if (mode_ == Mode::TcpSendThenReset) send(client, "abcd", 4, MSG_NOSIGNAL);
      if (mode_ == Mode::TcpReset || mode_ == Mode::TcpSendThenReset) {
        const linger hard{1, 0};  // close with a reset
        setsockopt(client, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
      }
      close(client);
      ++finished_;
    }
    held_.clear();
  }

  Mode mode_;
  int fd_ = -1;
  uint16_t port_ = 0;
  std::vector<int> clients_;
  std::vector<int> held_;  // accepted by an ending mode, not yet released
  std::atomic<bool> stop_{false};
  std::atomic<bool> released_{false};
  std::atomic<int> accepted_{0};
  std::atomic<int> finished_{0};
  std::thread thread_;
};

// One event the device raised: its id, descriptor (0 for a lookup) and
// what its system data held.
struct Event {
  int32_t id;
  int32_t socket;
  int32_t result;  // the connect result; -1 for other events
  const void* data;
  bool operator==(const Event&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Event& e) {
  return out << "{id " << e.id << ", socket " << e.socket << ", result " << e.result << ", data " << e.data << "}";
}

// Collects events; each callback's user data is the recorder, and an
// optional action runs inside the callback.
struct Recorder {
  std::vector<Event> events;
  std::function<void(const Event&)> action;

  template <int32_t Id>
  static int32_t onSocket(int32_t socket, void* data, void* self) {
    auto* recorder = static_cast<Recorder*>(self);
    const int32_t result = Id == QVO_SOCKET_EVENT_CONNECT && data ? *static_cast<int32_t*>(data) : -1;
    recorder->events.push_back({Id, socket, result, Id == QVO_SOCKET_EVENT_CONNECT ? nullptr : data});
    if (recorder->action) recorder->action(recorder->events.back());
    return 0;
  }
  static int32_t onLookup(void* data, void* self) {
    auto* recorder = static_cast<Recorder*>(self);
    recorder->events.push_back({QVO_SOCKET_EVENT_LOOKUP, 0, -1, data});
    if (recorder->action) recorder->action(recorder->events.back());
    return 0;
  }
  size_t count(int32_t id) const {
    size_t n = 0;
    for (const Event& e : events) n += e.id == id;
    return n;
  }
};

constexpr qvoCallbackSpecific kOnConnect = Recorder::onSocket<QVO_SOCKET_EVENT_CONNECT>;
constexpr qvoCallbackSpecific kOnAccept = Recorder::onSocket<QVO_SOCKET_EVENT_ACCEPT>;
constexpr qvoCallbackSpecific kOnReadable = Recorder::onSocket<QVO_SOCKET_EVENT_READABLE>;
constexpr qvoCallbackSpecific kOnWritable = Recorder::onSocket<QVO_SOCKET_EVENT_WRITABLE>;

// A call that takes a descriptor, with what it answers when it refuses one.
struct DescriptorCall {
  const char* name;
  std::function<int64_t(qvoSocket)> call;
  int64_t failure;
};

// Every call on a socket's descriptor but the option calls, over the
// caller's buffer (at least 4 bytes), address and recorder.
inline std::vector<DescriptorCall> descriptorCalls(char* buffer, qvoInetAddress& address, Recorder& recorder) {
  return {
      {"Close", [](qvoSocket s) { return qvoSocketClose(s); }, 1},
      {"Bind", [&](qvoSocket s) { return qvoSocketBind(s, &address, 0); }, 1},
      {"Listen", [](qvoSocket s) { return qvoSocketListen(s, 4); }, 1},
      {"Accept", [&](qvoSocket s) { return qvoSocketAccept(s, nullptr, kOnAccept, &recorder); }, 0},
      {"Connect", [&](qvoSocket s) { return qvoSocketConnect(s, &address, kOnConnect, &recorder); }, 1},
      {"Send", [=](qvoSocket s) { return qvoSocketSend(s, buffer, 4, 0); }, -1},
      {"Recv", [=](qvoSocket s) { return qvoSocketRecv(s, buffer, 4, 0); }, -1},
      {"SendTo", [=, &address](qvoSocket s) { return qvoSocketSendTo(s, buffer, 4, 0, &address); }, -1},
      {"RecvFrom", [=, &address](qvoSocket s) { return qvoSocketRecvFrom(s, buffer, 4, 0, &address); }, -1},
      {"GetPeerName", [&](qvoSocket s) { return qvoSocketGetPeerName(s, &address); }, 1},
      {"GetLocalName", [&](qvoSocket s) { return qvoSocketGetLocalName(s, &address); }, 1},
      {"Readable", [&](qvoSocket s) { return qvoSocketReadable(s, kOnReadable, &recorder); }, 1},
      {"Writable", [&](qvoSocket s) { return qvoSocketWritable(s, kOnWritable, &recorder); }, 1},
  };
}

// One device tick as the yield does it, then this thread's queued events.
inline void tick() {
  hostCall([] {
    qvoSocketPoll();
    qvoCallbacksProcessQueue();
    return 0;
  });
}

// Ticks until `done` holds (at most five seconds); whether it did.
inline bool tickUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Ticks for a while, for what must not happen.
inline void tickFor(std::chrono::milliseconds duration) {
  const auto deadline = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < deadline) {
    tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// The host of the callbacks tests plus the socket device; the module
// version is this system's game (4.36).
class SocketTest : public callbacks_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_SOCKET), 0);
    ASSERT_TRUE(qvoSubsystemIsActive(QVO_SUBSYSTEM_SOCKET));
    setModuleVersion(4, 36);
  }
  void TearDown() override {
    setModuleVersion(0, 0);
    HostTest::TearDown();
  }

  static void setModuleVersion(uint8_t major, uint8_t minor) {
    qvoDeviceBlock().moduleVersionMajor = major;
    qvoDeviceBlock().moduleVersionMinor = minor;
  }

  // A TCP socket of the device connected to the peer, its connect event
  // delivered; then the peer may end the connection.
  qvoSocket connectedSocket(LoopbackPeer& peer) {
    const uint16_t port = peer.port();
    const qvoSocket socket = qvoSocketCreate(QVO_SOCKET_TCP, 0);
    EXPECT_NE(socket, 0);
    Recorder connect;
    const qvoInetAddress address = loopback(port);
    hostCall([&] { return qvoSocketConnect(socket, &address, kOnConnect, &connect); });
    EXPECT_TRUE(tickUntil([&] { return !connect.events.empty(); }));
    EXPECT_EQ(connect.events, (std::vector<Event>{{QVO_SOCKET_EVENT_CONNECT, socket, 0, nullptr}}));
    socketError();
    peer.release();
    return socket;
  }
};

}  // namespace socket_test
