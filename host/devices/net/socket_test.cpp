// The socket table, its descriptors and errors, and the calls on one
// socket against peers on 127.0.0.1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/boot/subsystem_start.h"
#include "host/core/device/thread_state.h"
#include "host/core/thread/threads/thread_core_block.h"
#include "host/devices/net/test/socket_test_support.h"

namespace socket_test {
namespace {

using Mode = LoopbackPeer::Mode;

// A fresh fixture starts the cursor at 3000. Each create takes the next descriptor after the last
// one handed out.
TEST_F(SocketTest, DescriptorsComeFromACursorThatMovesOnByOne) {
  EXPECT_EQ(qvoSocketCreate(QVO_SOCKET_TCP, 0), 3000);
  EXPECT_EQ(qvoSocketCreate(QVO_SOCKET_UDP, 0), 3001);
  EXPECT_EQ(qvoSocketCreate(QVO_SOCKET_TCP, 0), 3002);
  // Closing 3001 frees its slot, but the cursor is already past it, so the next create gets 3003
  // rather than 3001.
  EXPECT_EQ(qvoSocketClose(3001), 0);
  EXPECT_EQ(qvoSocketCreate(QVO_SOCKET_TCP, 0), 3003);
}

// QVO_SOCKET_COUNT sockets fill the table, giving descriptors QVO_SOCKET_BASE through
// QVO_SOCKET_BASE + 31.
TEST_F(SocketTest, TheThirtyThirdSocketIsRefused) {
  std::vector<qvoSocket> sockets;
  // i % 2 alternates the two socket types, 0 and 1.
  for (int i = 0; i < QVO_SOCKET_COUNT; ++i) sockets.push_back(qvoSocketCreate(i % 2, 0));
  for (int i = 0; i < QVO_SOCKET_COUNT; ++i) EXPECT_EQ(sockets[i], QVO_SOCKET_BASE + i);
  EXPECT_EQ(socketError(), (DeviceError{QVO_SOCKET_ERR_NONE, 0, ""}));

  // A create on a full table returns 0, the failed descriptor, and records TOO_MANY.
  EXPECT_EQ(qvoSocketCreate(QVO_SOCKET_TCP, 0), 0);
  EXPECT_EQ(socketError(), (DeviceError{QVO_SOCKET_ERR_TOO_MANY, QVO_SEVERITY_FAILURE, ""}));

  // A freed slot is found again when the search comes round to it.
  EXPECT_EQ(qvoSocketClose(3017), 0);
  // With every other slot taken, the search wraps past the end of the table and comes back to
  // 3017, the only free slot.
  EXPECT_EQ(qvoSocketCreate(QVO_SOCKET_UDP, 0), 3017);
}

// A type outside 0 and 1 is a PARAM error. Any nonzero flags value is UNSUPPORTED.
TEST_F(SocketTest, CreateChecksItsArguments) {
  struct Case {
    int32_t type, flags;
    DeviceError error;
  };
  const Case cases[] = {
      {2, 0, {QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_FAILURE, ""}},
      {-1, 0, {QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_FAILURE, ""}},
      {QVO_SOCKET_TCP, 1, {QVO_SOCKET_ERR_UNSUPPORTED, QVO_SEVERITY_FAILURE, ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qvoSocketCreate(c.type, c.flags), 0) << c.type << "/" << c.flags;
    EXPECT_EQ(socketError(), c.error) << c.type << "/" << c.flags;
  }
}

// Every call that takes a descriptor refuses one outside 3000-3031 or of a
// closed slot, with the descriptor in the detail.
TEST_F(SocketTest, BadDescriptorsAreRefusedEverywhere) {
  // This is the first create in the fixture, so it is 3000, the 0xbb8 in the detail below.
  const qvoSocket closed = qvoSocketCreate(QVO_SOCKET_UDP, 0);
  ASSERT_EQ(qvoSocketClose(closed), 0);
  char buffer[8] = {};
  qvoInetAddress address = loopback(9);
  Recorder recorder;
  const std::vector<DescriptorCall> calls = descriptorCalls(buffer, address, recorder);
  // The detail prints the descriptor as 32-bit hex. For example, 3032 is 0xbd8, one past the last
  // slot, and -1 is 0xffffffff.
  const std::pair<qvoSocket, const char*> descriptors[] = {
      {2999, "Invalid qvoSocket descriptor 0xbb7"},
      {3032, "Invalid qvoSocket descriptor 0xbd8"},
      {closed, "Invalid qvoSocket descriptor 0xbb8"},
      {-1, "Invalid qvoSocket descriptor 0xffffffff"},
  };
  for (const DescriptorCall& call : calls) {
    for (const auto& [descriptor, detail] : descriptors) {
      // call.failure is the failure value that particular call returns. Every call must also
      // record PARAM with CALLER severity.
      EXPECT_EQ(hostCall([&] { return call.call(descriptor); }), call.failure) << call.name << " " << descriptor;
      EXPECT_EQ(socketError(), (DeviceError{QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_CALLER, detail}))
          << call.name << " " << descriptor;
    }
  }
  // A refused call never queues an event.
  EXPECT_TRUE(recorder.events.empty());
  // A refused call also leaves no registration under any callback id for the bad descriptor.
  for (const auto& [descriptor, detail] : descriptors)
    for (int32_t id = 0; id < QVO_SOCKET_CALLBACK_IDS; ++id)
      EXPECT_FALSE(qvoCallbacksIsRegisteredBy(QVO_DEVICE_SOCKET, id, descriptor, nullptr)) << descriptor;
}

TEST_F(SocketTest, WithTheDeviceStoppedEveryCallAnswersUnavailable) {
  const qvoSocket socket = qvoSocketCreate(QVO_SOCKET_TCP, 0);
  ASSERT_NE(socket, 0);
  // The socket created above still has its descriptor when the device stops.
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_SOCKET);
  ASSERT_FALSE(qvoSubsystemIsActive(QVO_SUBSYSTEM_SOCKET));
  const DeviceError unavailable{QVO_SOCKET_ERR_UNAVAIL, QVO_SEVERITY_FAILURE, ""};
  qvoInetAddress address{};

  EXPECT_EQ(qvoSocketCreate(QVO_SOCKET_TCP, 0), 0);
  EXPECT_EQ(socketError(), unavailable);
  // Close answers UNAVAIL rather than a descriptor error, because the active check comes before
  // the descriptor is looked up.
  EXPECT_EQ(qvoSocketClose(socket), 1);
  EXPECT_EQ(socketError(), unavailable);
  EXPECT_EQ(qvoSocketGetInt(QVO_SOCKET_MAX_SOCKETS), -1);
  EXPECT_EQ(socketError(), unavailable);
  // qvoSocketGetString clears its shared text before the active check, so the stopped device gives
  // the empty string.
  EXPECT_STREQ(qvoSocketGetString(QVO_SOCKET_HOST_NAME), "");
  EXPECT_EQ(socketError(), unavailable);
  EXPECT_EQ(qvoInetLookup("localhost", &address, nullptr, nullptr), 1);
  EXPECT_EQ(socketError(), unavailable);
  // A tick with the device stopped still leaves UNAVAIL as the error.
  tick();
  EXPECT_EQ(socketError(), unavailable);

  // The text helpers need no device.
  char text[16];
  EXPECT_STREQ(qvoInetNtoa(kLoopback, text, sizeof text), "127.0.0.1");
  uint32_t value = 0;
  EXPECT_EQ(qvoInetAton(&value, "10.0.0.1"), 0);
  // The text helpers record no error either.
  EXPECT_EQ(socketError(), (DeviceError{QVO_SOCKET_ERR_NONE, 0, ""}));
}

TEST_F(SocketTest, BindingTwiceFails) {
  const qvoSocket socket = qvoSocketCreate(QVO_SOCKET_UDP, 0);
  const qvoInetAddress address = loopback(0);
  EXPECT_EQ(qvoSocketBind(socket, &address, 1), 0);
  // The second bind fails as a PARAM error from the device, not as an error from the OS.
  EXPECT_EQ(qvoSocketBind(socket, &address, 1), 1);
  EXPECT_EQ(socketError(), (DeviceError{QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_FAILURE, ""}));
}

TEST_F(SocketTest, BindingAPortInUseFails) {
  // The port is bound and listened on outside the device, so it is really in use when the device
  // binds it.
  const int taken = bindLoopback(SOCK_STREAM);
  ASSERT_EQ(listen(taken, 1), 0);
  const qvoSocket socket = qvoSocketCreate(QVO_SOCKET_TCP, 0);
  const qvoInetAddress address = loopback(localPort(taken));
  EXPECT_EQ(qvoSocketBind(socket, &address, 0), 1);
  // The OS's address-in-use error reaches the caller as ADDRINUSE.
  EXPECT_EQ(socketError(), (DeviceError{QVO_SOCKET_ERR_ADDRINUSE, QVO_SEVERITY_FAILURE, ""}));
  close(taken);
}

TEST_F(SocketTest, PortZeroBindsTheClientPortOfTheEnvironment) {
  const uint16_t port = closedPort();
  // A bind to port 0 takes its port from AP_CLIENT_PORT. closedPort supplies a port with nothing
  // on it.
  ASSERT_EQ(setenv("AP_CLIENT_PORT", std::to_string(port).c_str(), 1), 0);
  const qvoSocket socket = qvoSocketCreate(QVO_SOCKET_UDP, 0);
  const qvoInetAddress any = loopback(0);
  const int32_t bound = qvoSocketBind(socket, &any, 0);
  // The variable is unset before any assertion can end the test, so later tests never see it.
  unsetenv("AP_CLIENT_PORT");
  ASSERT_EQ(bound, 0);
  qvoInetAddress local{};
  ASSERT_EQ(qvoSocketGetLocalName(socket, &local), 0);
  // The local name holds the port in network order, hence ntohs.
  EXPECT_EQ(ntohs(local.port), port);
  EXPECT_EQ(local.address, kLoopback);
}

TEST_F(SocketTest, ANullAddressBindsAnyAddressAndPort) {
  const qvoSocket socket = qvoSocketCreate(QVO_SOCKET_UDP, 0);
  // A null address binds the any-address, 0, and the OS picks a port, which must therefore be
  // nonzero.
  ASSERT_EQ(qvoSocketBind(socket, nullptr, 0), 0);
  qvoInetAddress local{};
  ASSERT_EQ(qvoSocketGetLocalName(socket, &local), 0);
  EXPECT_EQ(local.address, 0u);
  EXPECT_NE(local.port, 0);
}

TEST_F(SocketTest, ReceiveFromNeedsABoundUdpSocket) {
  char buffer[16];
  qvoInetAddress sender{};
  const qvoSocket tcp = qvoSocketCreate(QVO_SOCKET_TCP, 0);
  // Receive-from and send-to are refused on TCP as UNSUPPORTED.
  EXPECT_EQ(qvoSocketRecvFrom(tcp, buffer, sizeof buffer, 0, &sender), -1);
  EXPECT_EQ(socketError(), (DeviceError{QVO_SOCKET_ERR_UNSUPPORTED, QVO_SEVERITY_FAILURE, ""}));
  EXPECT_EQ(qvoSocketSendTo(tcp, buffer, 1, 0, &sender), -1);
  EXPECT_EQ(socketError(), (DeviceError{QVO_SOCKET_ERR_UNSUPPORTED, QVO_SEVERITY_FAILURE, ""}));

  const qvoSocket udp = qvoSocketCreate(QVO_SOCKET_UDP, 0);
  // On an unbound UDP socket, receive-from is a PARAM error.
  EXPECT_EQ(qvoSocketRecvFrom(udp, buffer, sizeof buffer, 0, &sender), -1);
  EXPECT_EQ(socketError(), (DeviceError{QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_FAILURE, ""}));

  // A send binds the socket even when it fails (port 0 is no destination).
  EXPECT_EQ(qvoSocketSendTo(udp, buffer, 1, 0, nullptr), -1);
  // Reads off the failed send's error, so that the next check concerns only the receive.
  socketError();
  EXPECT_EQ(qvoSocketRecvFrom(udp, buffer, sizeof buffer, 0, &sender), -1);
  // Once bound, an empty receive queue gives WOULDBLOCK with EXPECTED severity rather than
  // FAILURE.
  EXPECT_EQ(socketError(), (DeviceError{QVO_SOCKET_ERR_WOULDBLOCK, QVO_SEVERITY_EXPECTED, ""}));
}

TEST_F(SocketTest, BuffersThatCannotBeRealAreRefused) {
  const qvoSocket socket = qvoSocketCreate(QVO_SOCKET_TCP, 0);
  char buffer[4];
  EXPECT_EQ(qvoSocketSend(socket, nullptr, 4, 0), -1);
  EXPECT_EQ(socketError().code, QVO_SOCKET_ERR_PARAM);
  // A negative size is refused before the OS is asked.
  EXPECT_EQ(qvoSocketRecv(socket, buffer, -1, 0), -1);
  EXPECT_EQ(socketError().code, QVO_SOCKET_ERR_PARAM);
  EXPECT_EQ(qvoSocketConnect(socket, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(socketError().code, QVO_SOCKET_ERR_PARAM);
  EXPECT_EQ(qvoSocketGetPeerName(socket, nullptr), 1);
  EXPECT_EQ(socketError().code, QVO_SOCKET_ERR_PARAM);
  // Unconnected: the OS has no peer.
  qvoInetAddress peer{};
  // The OS's not-connected error reaches the caller as NOTCONN with FAILURE severity.
  EXPECT_EQ(qvoSocketGetPeerName(socket, &peer), 1);
  EXPECT_EQ(socketError(), (DeviceError{QVO_SOCKET_ERR_NOTCONN, QVO_SEVERITY_FAILURE, ""}));
}

TEST_F(SocketTest, TcpConnectSendAndReceive) {
  LoopbackPeer peer(Mode::TcpEcho);
  const qvoSocket socket = qvoSocketCreate(QVO_SOCKET_TCP, 0);
  Recorder recorder;
  const qvoInetAddress address = loopback(peer.port());

  // The connect does not wait. It returns 1 with INPROGRESS, and the result arrives later through
  // the connect callback.
  EXPECT_EQ(hostCall([&] { return qvoSocketConnect(socket, &address, kOnConnect, &recorder); }), 1);
  EXPECT_EQ(socketError(), (DeviceError{QVO_SOCKET_ERR_INPROGRESS, QVO_SEVERITY_FAILURE, ""}));
  EXPECT_TRUE(qvoCallbacksIsRegisteredBy(QVO_DEVICE_SOCKET, QVO_SOCKET_EVENT_CONNECT, socket, nullptr));

  // Each tick polls. While a connect is in progress and its callback is registered, the poll
  // issues the connect again until the platform reports the outcome.
  ASSERT_TRUE(tickUntil([&] { return !recorder.events.empty(); }));
  // A connect event carries 0 for success. The registration is one-shot and is gone once the event
  // runs.
  EXPECT_EQ(recorder.events, (std::vector<Event>{{QVO_SOCKET_EVENT_CONNECT, socket, 0, nullptr}}));
  EXPECT_FALSE(qvoCallbacksIsRegisteredBy(QVO_DEVICE_SOCKET, QVO_SOCKET_EVENT_CONNECT, socket, nullptr));
  EXPECT_EQ(socketError(), (DeviceError{QVO_SOCKET_ERR_NONE, 0, ""}));

  qvoInetAddress remote{};
  ASSERT_EQ(qvoSocketGetPeerName(socket, &remote), 0);
  EXPECT_EQ(remote.address, kLoopback);
  EXPECT_EQ(remote.port, htons(peer.port()));
  EXPECT_EQ(remote.nameFlag, 0);

  // The connect made the socket bound.
  EXPECT_EQ(qvoSocketBind(socket, nullptr, 0), 1);
  // Takes the refused bind's error, so that the following checks start clean.
  socketError();

  EXPECT_EQ(qvoSocketSend(socket, "hello", 5, 0), 5);
  ASSERT_EQ(hostCall([&] { return qvoSocketReadable(socket, kOnReadable, &recorder); }), 0);
  ASSERT_TRUE(tickUntil([&] { return recorder.count(QVO_SOCKET_EVENT_READABLE) == 1; }));
  char buffer[16] = {};
  EXPECT_EQ(qvoSocketRecv(socket, buffer, sizeof buffer, 0), 5);
  EXPECT_STREQ(buffer, "hello");
  // Once the echo has been read, a further receive gives WOULDBLOCK with EXPECTED severity.
  EXPECT_EQ(qvoSocketRecv(socket, buffer, sizeof buffer, 0), -1);
  EXPECT_EQ(socketError(), (DeviceError{QVO_SOCKET_ERR_WOULDBLOCK, QVO_SEVERITY_EXPECTED, ""}));
}

TEST_F(SocketTest, WritableComesBeforeReadableInOnePoll) {
  LoopbackPeer peer(Mode::TcpEcho);
  const qvoSocket socket = connectedSocket(peer);
  ASSERT_EQ(qvoSocketSend(socket, "ping", 4, 0), 4);
  // The echo has arrived once a readable event says so; it stays unread.
  Recorder wait;
  ASSERT_EQ(hostCall([&] { return qvoSocketReadable(socket, kOnReadable, &wait); }), 0);
  ASSERT_TRUE(tickUntil([&] { return !wait.events.empty(); }));

  Recorder recorder;
  // Both registrations are made in one call, so a single poll sees the socket wanting both reading
  // and writing.
  hostCall([&] {
    qvoSocketReadable(socket, kOnReadable, &recorder);
    return qvoSocketWritable(socket, kOnWritable, &recorder);
  });
  tick();
  // For each entry, the poll queues writable before readable. Readiness events carry -1 where a
  // connect event carries its result.
  EXPECT_EQ(recorder.events, (std::vector<Event>{{QVO_SOCKET_EVENT_WRITABLE, socket, -1, nullptr},
                                                 {QVO_SOCKET_EVENT_READABLE, socket, -1, nullptr}}));
  // Both were one-shot.
  tickFor(std::chrono::milliseconds(30));
  // The socket stays readable and writable, yet no more events come, because each registration was
  // used up.
  EXPECT_EQ(recorder.events.size(), 2u);
}

TEST_F(SocketTest, APeersCloseReadsAsReadableWithZeroBytes) {
  LoopbackPeer peer(Mode::TcpClose);
  const qvoSocket socket = connectedSocket(peer);
  Recorder recorder;
  ASSERT_EQ(hostCall([&] { return qvoSocketReadable(socket, kOnReadable, &recorder); }), 0);
  ASSERT_TRUE(tickUntil([&] { return !recorder.events.empty(); }));
  char buffer[8];
  // After the peer's close, a receive returns 0 bytes, the end of the stream.
  EXPECT_EQ(qvoSocketRecv(socket, buffer, sizeof buffer, 0), 0);
}

TEST_F(SocketTest, SendingToAPeerThatResetKeepsTheProcessRunning) {
  LoopbackPeer peer(Mode::TcpReset);
  const qvoSocket socket = connectedSocket(peer);
  ASSERT_TRUE(tickUntil([&] { return peer.accepted() == 1; }));
  // Sends of 64 KiB fill the buffers until the reset shows. WOULDBLOCK only means waiting a
  // millisecond and trying again, for up to 2000 tries.
  std::vector<char> block(65536, 'x');
  DeviceError error{};
  for (int i = 0; i < 2000; ++i) {
    if (qvoSocketSend(socket, block.data(), int32_t(block.size()), 0) >= 0) continue;
    error = socketError();
    if (error.code != QVO_SOCKET_ERR_WOULDBLOCK) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Depending on timing, the gone peer shows up as either of two codes, both with FAILURE
  // severity.
  EXPECT_TRUE(error.code == QVO_SOCKET_ERR_CONNRESET || error.code == QVO_SOCKET_ERR_SHUTDOWN) << error;
  EXPECT_EQ(error.severity, QVO_SEVERITY_FAILURE);
  // A second send after the reset fails the same way: still no signal.
  EXPECT_EQ(qvoSocketSend(socket, block.data(), 16, 0), -1);
  const DeviceError again = socketError();
  EXPECT_TRUE(again.code == QVO_SOCKET_ERR_CONNRESET || again.code == QVO_SOCKET_ERR_SHUTDOWN) << again;
}

TEST_F(SocketTest, ARefusedConnectIsReportedOnceAndNeverStartedAgain) {
  const uint16_t port = closedPort();
  const qvoSocket socket = qvoSocketCreate(QVO_SOCKET_TCP, 0);
  Recorder recorder;
  const qvoInetAddress address = loopback(port);
  const int32_t result = hostCall([&] { return qvoSocketConnect(socket, &address, kOnConnect, &recorder); });
  EXPECT_EQ(result, 1);
  const DeviceError error = socketError();
  // On loopback, the refusal may already be known when the connect returns.
  EXPECT_TRUE(error.code == QVO_SOCKET_ERR_INPROGRESS || error.code == QVO_SOCKET_ERR_CONNREFUSED) << error;

  // The polls find the failure; the event waits in the queue meanwhile, so
  // the connect registration is still there for later polls.
  for (int i = 0; i < 50; ++i) {
    // qvoSocketPoll is called directly rather than ticking, so queued events are not run until
    // qvoCallbacksProcessQueue below.
    hostCall([] {
      qvoSocketPoll();
      return 0;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Something listening there now must not be reached by a connect that
  // started over.
  const int listener = bindLoopback(SOCK_STREAM, port);
  ASSERT_GE(listener, 0);
  ASSERT_EQ(listen(listener, 4), 0);
  for (int i = 0; i < 20; ++i) {
    hostCall([] {
      qvoSocketPoll();
      return 0;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  hostCall([] {
    qvoCallbacksProcessQueue();
    return 0;
  });
  // The single connect event carries 1 for failure, and its registration is gone.
  EXPECT_EQ(recorder.events, (std::vector<Event>{{QVO_SOCKET_EVENT_CONNECT, socket, 1, nullptr}}));
  EXPECT_FALSE(qvoCallbacksIsRegisteredBy(QVO_DEVICE_SOCKET, QVO_SOCKET_EVENT_CONNECT, socket, nullptr));
  pollfd waiting{listener, POLLIN, 0};
  // Nothing is waiting on the listener after 50 ms, so no new connect attempt was made.
  EXPECT_EQ(poll(&waiting, 1, 50), 0) << "the failed connect was issued again";
  close(listener);
  tickFor(std::chrono::milliseconds(20));
  // Further ticks add no second connect event.
  EXPECT_EQ(recorder.events.size(), 1u);
}

TEST_F(SocketTest, ListeningSocketReportsOneWaitingConnectionPerAccept) {
  const qvoSocket listener = qvoSocketCreate(QVO_SOCKET_TCP, 0);
  const qvoInetAddress any = loopback(0);
  ASSERT_EQ(qvoSocketBind(listener, &any, 1), 0);
  ASSERT_EQ(qvoSocketListen(listener, 0x10008), 0);  // the backlog is cut to 16 bits: 8
  qvoInetAddress local{};
  ASSERT_EQ(qvoSocketGetLocalName(listener, &local), 0);
  const uint16_t port = ntohs(local.port);

  Recorder recorder;
  auto accept = [&](qvoInetAddress* peer) {
    return hostCall([&] { return qvoSocketAccept(listener, peer, kOnAccept, &recorder); });
  };
  // With no connection waiting, the accept returns 0 with WOULDBLOCK and arms the listener, so
  // that polls watch it for reading.
  EXPECT_EQ(accept(nullptr), 0);
  EXPECT_EQ(socketError(), (DeviceError{QVO_SOCKET_ERR_WOULDBLOCK, QVO_SEVERITY_EXPECTED, ""}));

  const int first = connectClient(port);
  const int second = connectClient(port);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  // The poll clears the arming when it queues the ACCEPT event. The second waiting connection
  // therefore gives no second event.
  ASSERT_TRUE(tickUntil([&] { return recorder.count(QVO_SOCKET_EVENT_ACCEPT) == 1; }));
  // Both still wait, but the listener is not watched again before an accept.
  tickFor(std::chrono::milliseconds(30));
  EXPECT_EQ(recorder.events, (std::vector<Event>{{QVO_SOCKET_EVENT_ACCEPT, listener, -1, nullptr}}));

  qvoInetAddress peer{};
  // Accepts take the waiting connections in arrival order. The peer port is the client's local
  // port.
  const qvoSocket a = accept(&peer);
  EXPECT_NE(a, 0);
  EXPECT_EQ(peer.address, kLoopback);
  EXPECT_EQ(ntohs(peer.port), localPort(first));
  const qvoSocket b = accept(&peer);
  EXPECT_NE(b, 0);
  EXPECT_EQ(ntohs(peer.port), localPort(second));
  // An accept finding nothing waiting arms the listener again, which is what lets the third client
  // raise a second ACCEPT event.
  EXPECT_EQ(accept(nullptr), 0);  // none left: the callback waits for the next
  socketError();

  const int third = connectClient(port);
  ASSERT_TRUE(tickUntil([&] { return recorder.count(QVO_SOCKET_EVENT_ACCEPT) == 2; }));
  // A null peer address is allowed; the accept still returns a descriptor.
  EXPECT_NE(accept(nullptr), 0);

  // An accepted socket is a TCP socket of its own.
  ASSERT_EQ(send(first, "abc", 3, 0), 3);
  Recorder readable;
  ASSERT_EQ(hostCall([&] { return qvoSocketReadable(a, kOnReadable, &readable); }), 0);
  ASSERT_TRUE(tickUntil([&] { return !readable.events.empty(); }));
  char buffer[8] = {};
  EXPECT_EQ(qvoSocketRecv(a, buffer, sizeof buffer, 0), 3);
  EXPECT_STREQ(buffer, "abc");
  for (int fd : {first, second, third}) close(fd);
}

TEST_F(SocketTest, UdpSendToAndReceiveFrom) {
  LoopbackPeer peer(Mode::UdpEcho);
  const qvoSocket socket = qvoSocketCreate(QVO_SOCKET_UDP, 0);
  const qvoInetAddress any = loopback(0);
  // Binding to loopback port 0 gives a UDP socket that the echo can answer.
  ASSERT_EQ(qvoSocketBind(socket, &any, 0), 0);
  const qvoInetAddress to = loopback(peer.port());
  EXPECT_EQ(qvoSocketSendTo(socket, "datagram", 8, 0, &to), 8);

  Recorder recorder;
  ASSERT_EQ(hostCall([&] { return qvoSocketReadable(socket, kOnReadable, &recorder); }), 0);
  ASSERT_TRUE(tickUntil([&] { return !recorder.events.empty(); }));
  char buffer[16] = {};
  qvoInetAddress sender{};
  // The name is filled with 'n' and nameFlag set, to show which fields receive-from writes. It
  // clears nameFlag and sets address and port, but leaves the name alone.
  std::memset(sender.name, 'n', sizeof sender.name);
  sender.nameFlag = 1;
  EXPECT_EQ(qvoSocketRecvFrom(socket, buffer, sizeof buffer, 0, &sender), 8);
  EXPECT_STREQ(buffer, "datagram");
  EXPECT_EQ(sender.nameFlag, 0);
  EXPECT_EQ(sender.address, kLoopback);
  EXPECT_EQ(sender.port, htons(peer.port()));
  EXPECT_EQ(sender.name[0], 'n');  // the name is left as it was
}

TEST_F(SocketTest, ClosingInsideTheWritableCallbackStopsItsReadableEvent) {
  LoopbackPeer peer(Mode::TcpClose);
  const qvoSocket socket = connectedSocket(peer);
  // The peer's close makes the socket readable; wait for it.
  Recorder wait;
  ASSERT_EQ(hostCall([&] { return qvoSocketReadable(socket, kOnReadable, &wait); }), 0);
  ASSERT_TRUE(tickUntil([&] { return !wait.events.empty(); }));

  Recorder recorder;
  // The writable callback closes its own socket while the poll is still going through its results.
  recorder.action = [&](const Event& e) {
    if (e.id == QVO_SOCKET_EVENT_WRITABLE) {
      EXPECT_EQ(qvoSocketClose(e.socket), 0);
    }
  };
  hostCall([&] {
    qvoSocketReadable(socket, kOnReadable, &recorder);
    return qvoSocketWritable(socket, kOnWritable, &recorder);
  });
  // Inside its yield the thread runs its own events at once, in the poll.
  // The mark is shared: the socket watch reads it to wake the yield.
  qvoThreadYieldState* state = qvoDeviceYieldState();
  // With the yield mark set, the writable callback runs inside the poll. Its close strikes the
  // slot from the poll's snapshot, so the readable event that would follow is never queued.
  hostCall([&] {
    qvoSharedStore(state->inYield, uint8_t{1});
    qvoSocketPoll();
    qvoSharedStore(state->inYield, uint8_t{0});
    return 0;
  });
  EXPECT_EQ(recorder.events, (std::vector<Event>{{QVO_SOCKET_EVENT_WRITABLE, socket, -1, nullptr}}));
  // A later tick adds nothing: the socket is closed.
  tick();
  EXPECT_EQ(recorder.events.size(), 1u);
  // The descriptor is closed, so the receive is refused as PARAM before its null buffer matters.
  EXPECT_EQ(qvoSocketRecv(socket, nullptr, 0, 0), -1);
  EXPECT_EQ(socketError().code, QVO_SOCKET_ERR_PARAM);
}

TEST_F(SocketTest, ClosingDropsEveryThreadsRegistrationsOfTheSocket) {
  const qvoSocket socket = qvoSocketCreate(QVO_SOCKET_TCP, 0);
  Recorder recorder;
  callbacks_test::AppThread other;
  // Another application thread registers readable, and this thread registers writable, so the
  // close must drop registrations from both threads.
  other.run([&] { hostCall([&] { return qvoSocketReadable(socket, kOnReadable, &recorder); }); });
  ASSERT_EQ(hostCall([&] { return qvoSocketWritable(socket, kOnWritable, &recorder); }), 0);
  ASSERT_TRUE(qvoCallbacksIsRegisteredBy(QVO_DEVICE_SOCKET, QVO_SOCKET_EVENT_READABLE, socket, other.record()));

  EXPECT_EQ(qvoSocketClose(socket), 0);
  // Every callback id up to QVO_SOCKET_CALLBACK_IDS is checked after the close.
  for (int32_t id = 0; id < QVO_SOCKET_CALLBACK_IDS; ++id)
    EXPECT_FALSE(qvoCallbacksIsRegisteredBy(QVO_DEVICE_SOCKET, id, socket, nullptr)) << id;
}

TEST_F(SocketTest, TheNoDelaySettingAppliesToEverySocket) {
  // The setting is in place before the create. A fresh TCP socket then reads no-delay as on
  // without any set being made.
  qvoConfigSetString("qvo", "SockNoDelay", "1");
  const qvoSocket socket = qvoSocketCreate(QVO_SOCKET_TCP, 0);
  int32_t value = 0, length = sizeof value;
  ASSERT_EQ(hostCall([&] { return qvoSocketOptGet(socket, 1, &value, &length); }), 0);
  EXPECT_EQ(value, 1);
}

TEST_F(SocketTest, Properties) {
  struct IntCase {
    int32_t property, value;
    int32_t error;
  };
  // Property 0 gives the table size, 32, and properties 1, 2 and 6 give 1. Property 3 and property
  // -1 fall to the default, giving -1 and PARAM.
  for (const IntCase& c : {IntCase{0, 32, 0}, IntCase{1, 1, 0}, IntCase{2, 1, 0}, IntCase{6, 1, 0},
                           IntCase{3, -1, QVO_SOCKET_ERR_PARAM}, IntCase{-1, -1, QVO_SOCKET_ERR_PARAM}}) {
    EXPECT_EQ(qvoSocketGetInt(c.property), c.value) << c.property;
    EXPECT_EQ(socketError().code, c.error) << c.property;
  }

  char host[64] = {};
  // host is zeroed and gethostname gets one byte less than its size, so the name is always
  // terminated.
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  EXPECT_STREQ(qvoSocketGetString(QVO_SOCKET_HOST_NAME), host);
  EXPECT_EQ(socketError().code, QVO_SOCKET_ERR_NONE);
  EXPECT_STREQ(qvoSocketGetString(QVO_SOCKET_HTTP_PROXY), "");
  EXPECT_EQ(socketError().code, QVO_SOCKET_ERR_NONE);
  // An unknown property gives the empty text and a PARAM error with no detail.
  EXPECT_STREQ(qvoSocketGetString(7), "");
  EXPECT_EQ(socketError(), (DeviceError{QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_FAILURE, ""}));
  // The domain depends on the machine's names; it always fits the buffer.
  const std::string domain = qvoSocketGetString(QVO_SOCKET_DOMAIN_NAME);
  EXPECT_LT(domain.size(), 64u);
  const int32_t code = socketError().code;
  // The host's name may fail to resolve, which gives PARAM and empty text. Either outcome is
  // accepted.
  EXPECT_TRUE(code == QVO_SOCKET_ERR_NONE || code == QVO_SOCKET_ERR_PARAM) << code;
}

TEST_F(SocketTest, StoppingTheDeviceClosesItsSockets) {
  LoopbackPeer peer(Mode::TcpEcho);
  const qvoSocket socket = connectedSocket(peer);
  ASSERT_TRUE(tickUntil([&] { return peer.accepted() == 1; }));
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_SOCKET);
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_SOCKET), 0);
  // Stopping the device closed the socket, so the restarted table refuses its old descriptor as
  // PARAM.
  EXPECT_EQ(qvoSocketSend(socket, "x", 1, 0), -1);
  EXPECT_EQ(socketError().code, QVO_SOCKET_ERR_PARAM);
  // A fresh table starts at the first slot again.
  EXPECT_EQ(qvoSocketCreate(QVO_SOCKET_TCP, 0), 3000);
}

}  // namespace
}  // namespace socket_test
