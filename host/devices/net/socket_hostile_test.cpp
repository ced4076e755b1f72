// The socket device against a hostile caller and a hostile peer:
// descriptors at the edges of the integer range on every function that
// takes one, and a peer that resets its connection instead of closing it.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "host/devices/net/test/socket_test_support.h"

namespace socket_test {
namespace {

using SocketHostile = SocketTest;

TEST_F(SocketHostile, DescriptorsAtTheEdgesOfTheIntegerRangeAreRefusedEverywhere) {
  char buffer[8] = {};
  qvoInetAddress address = loopback(9);
  int32_t option = 1, optionLength = sizeof option;
  Recorder recorder;
  std::vector<DescriptorCall> calls = descriptorCalls(buffer, address, recorder);
  calls.push_back({"OptSet", [&](qvoSocket s) { return qvoSocketOptSet(s, 1, &option, sizeof option); }, 1});
  calls.push_back({"OptGet", [&](qvoSocket s) { return qvoSocketOptGet(s, 1, &option, &optionLength); }, 1});
  const qvoSocket hostile[] = {INT_MIN, INT_MIN + 1, INT_MIN + 2999, -3000, INT_MAX, INT_MAX - 2999, 0, 3032};
  for (const DescriptorCall& call : calls) {
    for (qvoSocket bad : hostile) {
      EXPECT_EQ(hostCall([&] { return call.call(bad); }), call.failure) << call.name << " " << bad;
      char detail[64];
      qvoStrFormat(detail, sizeof detail, "Invalid qvoSocket descriptor %#x", unsigned(bad));
      const DeviceError error = socketError();
      EXPECT_EQ(error.code, QVO_SOCKET_ERR_PARAM) << call.name << " " << bad;
      EXPECT_EQ(error.detail, detail) << call.name << " " << bad;
    }
  }
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_EQ(qvoSocketCreate(QVO_SOCKET_TCP, 0), 3000) << "the table is untouched";
}

// A peer ends the connection in one of three ways; the device tells them
// apart on the calls that follow, after its readiness poll has seen the
// socket become readable. A reset stays an error on every later receive
// and send: read as the end of the stream it would pass for an orderly
// close, and a body cut by it for a whole one.
TEST_F(SocketHostile, AResetIsReportedOnEveryLaterCallAndAnOrderlyCloseReadsAsZero) {
  using Mode = LoopbackPeer::Mode;
  struct Call {
    bool send;  // else a receive
    int32_t result;
    int32_t error;
  };
  constexpr Call kReadsEnd{false, 0, QVO_SOCKET_ERR_NONE};
  constexpr Call kReadReset{false, -1, QVO_SOCKET_ERR_CONNRESET};
  constexpr Call kSendReset{true, -1, QVO_SOCKET_ERR_CONNRESET};
  const struct Case {
    const char* name;
    Mode mode;
    std::vector<Call> calls;
  } cases[] = {
      {"orderly close", Mode::TcpClose, {kReadsEnd, kReadsEnd}},
      {"reset", Mode::TcpReset, {kReadReset, kReadReset, kSendReset, kReadReset}},
      {"data, then reset", Mode::TcpSendThenReset, {{false, 4, QVO_SOCKET_ERR_NONE}, kReadReset, kReadReset}},
  };
  for (const Case& c : cases) {
    LoopbackPeer peer(c.mode);
    const qvoSocket socket = connectedSocket(peer);
    ASSERT_TRUE(tickUntil([&] { return peer.accepted() == 1; })) << c.name;
    ASSERT_TRUE(tickUntil([&] { return peer.finished() == 1; })) << c.name;
    Recorder recorder;
    ASSERT_EQ(hostCall([&] { return qvoSocketReadable(socket, kOnReadable, &recorder); }), 0);
    ASSERT_TRUE(tickUntil([&] { return !recorder.events.empty(); })) << c.name;
    // More polls while nobody reads: the socket stays as it was.
    tickFor(std::chrono::milliseconds(20));
    for (size_t i = 0; i < c.calls.size(); ++i) {
      char buffer[4] = {};
      const Call& call = c.calls[i];
      const int32_t result = call.send ? qvoSocketSend(socket, buffer, sizeof buffer, 0)
                                       : qvoSocketRecv(socket, buffer, sizeof buffer, 0);
      EXPECT_EQ(result, call.result) << c.name << " #" << i;
      EXPECT_EQ(socketError().code, call.error) << c.name << " #" << i;
    }
    EXPECT_EQ(qvoSocketClose(socket), 0);
  }
}

// A slot freed from a reset connection and taken again starts clean.
TEST_F(SocketHostile, ASocketInTheSlotOfAResetOneIsNotReset) {
  {
    LoopbackPeer peer(LoopbackPeer::Mode::TcpReset);
    const qvoSocket socket = connectedSocket(peer);
    ASSERT_TRUE(tickUntil([&] { return peer.finished() == 1; }));
    char buffer[4];
    ASSERT_TRUE(tickUntil([&] { return qvoSocketRecv(socket, buffer, sizeof buffer, 0) == -1 &&
                                       socketError().code == QVO_SOCKET_ERR_CONNRESET; }));
    EXPECT_EQ(qvoSocketClose(socket), 0);
  }
  LoopbackPeer peer(LoopbackPeer::Mode::TcpClose);
  for (int i = 0; i < QVO_SOCKET_COUNT; ++i) {
    const qvoSocket socket = connectedSocket(peer);
    ASSERT_TRUE(tickUntil([&] { return peer.finished() == i + 1; }));
    char buffer[4];
    ASSERT_TRUE(tickUntil([&] { return qvoSocketRecv(socket, buffer, sizeof buffer, 0) == 0; })) << socket;
    EXPECT_EQ(qvoSocketClose(socket), 0);
  }
}

}  // namespace
}  // namespace socket_test
