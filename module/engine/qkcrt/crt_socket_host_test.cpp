// The run-time layer's sockets against the real host: the module bound to
// the host's own API record (thunks, API lock, callback registry, socket
// device and its per-tick poll) and a peer of the test's own on 127.0.0.1.
// The test body runs as the game's main on the engine thread.
#include <string>
#include <thread>

#include "tests/real_host/real_host_fixture.h"

namespace {

using socket_test::bindLoopback;
using socket_test::closedPort;
using socket_test::localPort;

// What a connect callback heard.
struct ConnectOutcome {
  int calls = 0;
  qvoSocket socket = 0;
  int32_t result = -1;
};

int32_t onConnect(qvoSocket socket, void* systemData, void* userData) {
  auto* outcome = static_cast<ConnectOutcome*>(userData);
  ++outcome->calls;
  outcome->socket = socket;
  outcome->result = systemData ? *static_cast<const int32_t*>(systemData) : -1;
  return 0;
}

class CrtSocketHostTest : public RealHostTest {
 protected:
  void SetUp() override {
    RealHostTest::SetUp();
    listener_ = bindLoopback(SOCK_STREAM);
    ASSERT_GE(listener_, 0);
    ASSERT_EQ(listen(listener_, 4), 0);
  }

  void TearDown() override {
    if (peer_ >= 0) close(peer_);
    if (listener_ >= 0) close(listener_);
    RealHostTest::TearDown();
  }

  static qvoInetAddress loopback(uint16_t port) {
    qvoInetAddress address{};
    qkapi::qvoInetAton(&address.address, "127.0.0.1");
    address.port = qkapi::qvoInetHtons(port);
    return address;
  }

  // Starts a connect of the module's socket to `port` and waits for its
  // callback; the result the callback carried.
  int32_t connectTo(int descriptor, uint16_t port) {
    const qvoSocket handle = QkSocketHandle(descriptor);
    qvoInetAddress address = loopback(port);
    ConnectOutcome outcome;
    const int32_t started = qkapi::qvoSocketConnect(handle, &address, onConnect, &outcome);
    if (started != 0) {
      // Under way, or refused at once; either way the callback tells.
      const int32_t error = qkapi::qvoSocketGetError();
      EXPECT_TRUE(error == 1001 || error == 1012) << error;
    }
    EXPECT_TRUE(yieldUntil([&] { return outcome.calls > 0; })) << "no connect callback";
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.socket, handle) << "the callback is bound to the socket";
    return outcome.result;
  }

  // A module socket connected to the test's listener; the accepted end
  // becomes peer_.
  int connectedSocket() {
    const int descriptor = qkcrt::socket(qkcrt::QK_AF_INET, qkcrt::QK_SOCK_STREAM, 0);
    EXPECT_GE(descriptor, 100);
    EXPECT_EQ(connectTo(descriptor, localPort(listener_)), 0);
    peer_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    EXPECT_GE(peer_, 0);
    return descriptor;
  }

  void peerSends(const std::string& bytes) {
    ASSERT_EQ(send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
  }

  static int readableFlag(int descriptor) {
    int readable = -1;
    EXPECT_EQ(qkcrt::ioctl(descriptor, qkcrt::QK_FIONREAD, &readable), 0);
    return readable;
  }

  static void setNonBlocking(int descriptor) {
    int on = 1;
    ASSERT_EQ(qkcrt::ioctl(descriptor, qkcrt::QK_FIONBIO, &on), 0);
  }

  int listener_ = -1;
  int peer_ = -1;
};

TEST_F(CrtSocketHostTest, BytesTravelBothWaysOverARealConnection) {
  const int descriptor = connectedSocket();
  ASSERT_GE(peer_, 0);
  EXPECT_GE(QkSocketHandle(descriptor), 3000);
  EXPECT_LE(QkSocketHandle(descriptor), 3031);

  // The module sends through the host's API on the run time's handle.
  ASSERT_EQ(qkapi::qvoSocketSend(QkSocketHandle(descriptor), "ping", 4, 0), 4);
  char heard[8] = {};
  ASSERT_EQ(recv(peer_, heard, sizeof heard, 0), 4);
  EXPECT_EQ(std::string(heard, 4), "ping");

  peerSends("pong!");
  char buffer[16] = {};
  EXPECT_EQ(qkcrt::recv(descriptor, buffer, sizeof buffer, 0), 5);
  EXPECT_EQ(std::string(buffer, 5), "pong!");
}

TEST_F(CrtSocketHostTest, ABlockingReadYieldsUntilThePeerWrites) {
  const int descriptor = connectedSocket();
  ASSERT_GE(peer_, 0);
  const int peer = peer_;
  std::thread writer([peer] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    send(peer, "late", 4, MSG_NOSIGNAL);
  });
  char buffer[16] = {};
  const auto start = std::chrono::steady_clock::now();
  const int got = qkcrt::recv(descriptor, buffer, sizeof buffer, 0);
  const auto waited = std::chrono::steady_clock::now() - start;
  writer.join();
  EXPECT_EQ(got, 4);
  EXPECT_EQ(std::string(buffer, 4), "late");
  EXPECT_GE(waited, std::chrono::milliseconds(90)) << "returned before the data came";
}

TEST_F(CrtSocketHostTest, ANonBlockingReadWithNothingWaitingGivesEagain) {
  const int descriptor = connectedSocket();
  setNonBlocking(descriptor);
  char buffer[8];
  qkcrt::errnoRef() = 0;
  EXPECT_EQ(qkcrt::recv(descriptor, buffer, sizeof buffer, 0), -1);
  EXPECT_EQ(qkcrt::errnoRef(), qkcrt::QK_EAGAIN);
}

// The readable notification that a read arms comes back from the host's
// poll as a callback bound to the socket, and sets the readable flag.
TEST_F(CrtSocketHostTest, TheHostsReadableEventSetsTheReadableFlag) {
  const int descriptor = connectedSocket();
  setNonBlocking(descriptor);
  char buffer[8];
  ASSERT_EQ(qkcrt::recv(descriptor, buffer, sizeof buffer, 0), -1);  // arms the notification
  EXPECT_EQ(readableFlag(descriptor), 0);
  qkapi::qvoDeviceYield(5);
  EXPECT_EQ(readableFlag(descriptor), 0) << "nothing has arrived";

  peerSends("news");
  EXPECT_TRUE(yieldUntil([&] { return readableFlag(descriptor) == 1; }));
  EXPECT_EQ(qkcrt::recv(descriptor, buffer, sizeof buffer, 0), 4);
  EXPECT_EQ(std::string(buffer, 4), "news");
}

TEST_F(CrtSocketHostTest, AFullReadPeeksOneByteToTellWhetherMoreWaits) {
  const struct {
    const char* waiting;
    int moreWaiting;
  } rows[] = {{"abcd", 0}, {"abcdef", 1}};
  for (const auto& row : rows) {
    const int descriptor = connectedSocket();
    ASSERT_GE(peer_, 0);
    peerSends(row.waiting);
    char buffer[4];
    ASSERT_EQ(qkcrt::recv(descriptor, buffer, sizeof buffer, 0), 4) << row.waiting;
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_EQ(readableFlag(descriptor), row.moreWaiting) << row.waiting;
    if (row.moreWaiting) {
      // The peeked byte comes first, then the rest.
      char rest[8];
      EXPECT_EQ(qkcrt::recv(descriptor, rest, sizeof rest, 0), 2);
      EXPECT_EQ(std::string(rest, 2), "ef");
    }
    EXPECT_EQ(qkcrt::_close(descriptor), 0);
    close(peer_);
    peer_ = -1;
  }
}

TEST_F(CrtSocketHostTest, APeerThatClosesGivesZeroAndOneThatResetsGivesEconnreset) {
  const int closing = connectedSocket();
  close(peer_);
  peer_ = -1;
  char buffer[8];
  EXPECT_EQ(qkcrt::recv(closing, buffer, sizeof buffer, 0), 0);

  const int reset = connectedSocket();
  const linger hard{1, 0};
  ASSERT_EQ(setsockopt(peer_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard), 0);
  close(peer_);
  peer_ = -1;
  qkcrt::errnoRef() = 0;
  EXPECT_EQ(qkcrt::recv(reset, buffer, sizeof buffer, 0), -1);
  EXPECT_EQ(qkcrt::errnoRef(), qkcrt::QK_ECONNRESET);
}

// A read that fills its buffer peeks one byte more; when that peek finds
// the reset, the next read still reports it, and so does every read after
// it: a reset connection never reads as the end of the stream.
TEST_F(CrtSocketHostTest, AResetFoundWhilePeekingIsReportedByTheNextRead) {
  const int descriptor = connectedSocket();
  setNonBlocking(descriptor);
  char buffer[4];
  ASSERT_EQ(qkcrt::recv(descriptor, buffer, sizeof buffer, 0), -1);  // arms the notification
  peerSends("abcd");
  const linger hard{1, 0};
  ASSERT_EQ(setsockopt(peer_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard), 0);
  close(peer_);
  peer_ = -1;
  ASSERT_TRUE(yieldUntil([&] { return readableFlag(descriptor) == 1; }));

  EXPECT_EQ(qkcrt::recv(descriptor, buffer, sizeof buffer, 0), 4);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  EXPECT_EQ(readableFlag(descriptor), 1) << "the reset is news for the next read";
  qkcrt::errnoRef() = 0;
  EXPECT_EQ(qkcrt::recv(descriptor, buffer, sizeof buffer, 0), -1);
  EXPECT_EQ(qkcrt::errnoRef(), qkcrt::QK_ECONNRESET);
  qkcrt::errnoRef() = 0;
  EXPECT_EQ(qkcrt::recv(descriptor, buffer, sizeof buffer, 0), -1);
  EXPECT_EQ(qkcrt::errnoRef(), qkcrt::QK_ECONNRESET);
}

TEST_F(CrtSocketHostTest, AConnectToAPortWithoutListenerFails) {
  const int descriptor = qkcrt::socket(qkcrt::QK_AF_INET, qkcrt::QK_SOCK_STREAM, 0);
  ASSERT_GE(descriptor, 100);
  EXPECT_EQ(connectTo(descriptor, closedPort()), 1) << "the callback's failure flag";
  setNonBlocking(descriptor);
  char buffer[8];
  qkcrt::errnoRef() = 0;
  EXPECT_EQ(qkcrt::recv(descriptor, buffer, sizeof buffer, 0), -1);
  EXPECT_EQ(qkcrt::errnoRef(), qkcrt::QK_ENOTCONN);
}

TEST_F(CrtSocketHostTest, ClosingReleasesTheHostSocketAndThePeerSeesTheEnd) {
  const int descriptor = connectedSocket();
  ASSERT_GE(peer_, 0);
  const qvoSocket handle = QkSocketHandle(descriptor);
  EXPECT_EQ(qkcrt::_close(descriptor), 0);
  EXPECT_EQ(QkSocketHandle(descriptor), 0);
  char buffer[8];
  EXPECT_EQ(recv(peer_, buffer, sizeof buffer, 0), 0) << "the peer reads the end of the stream";

  qkcrt::errnoRef() = 0;
  EXPECT_EQ(qkcrt::_close(descriptor), -1);
  EXPECT_EQ(qkcrt::errnoRef(), qkcrt::QK_EBADF);
  // The host's descriptor is free again: the host refuses it.
  EXPECT_EQ(qkapi::qvoSocketSend(handle, "x", 1, 0), -1);
  EXPECT_EQ(qkapi::qvoSocketGetError(), 1);
}

}  // namespace
