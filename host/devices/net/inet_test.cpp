// Name lookup, address texts, byte order and the port rule by module
// version. Lookups use "localhost" and names under the reserved ".invalid"
// domain only.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/devices/net/test/socket_test_support.h"

namespace socket_test {
namespace {

// Names under the reserved ".invalid" domain never resolve, so this host always gives the
// not-found path without depending on the machine's resolver.
constexpr const char* kNoSuchHost = "no-such-host.invalid";

// Without a callback, qvoInetLookup zeroes the whole record and then resolves on the calling
// thread, so fields set beforehand (nameFlag 1, port 77) come back as 0.
TEST_F(SocketTest, SynchronousLookup) {
  qvoInetAddress address{};
  address.nameFlag = 1;
  address.port = 77;
  EXPECT_EQ(hostCall([&] { return qvoInetLookup("localhost", &address, nullptr, nullptr); }), 0);
  EXPECT_EQ(address.address, kLoopback);
  EXPECT_EQ(address.nameFlag, 0);  // the record starts from zeros
  EXPECT_EQ(address.port, 0);
  EXPECT_EQ(socketError().code, QVO_SOCKET_ERR_NONE);

  // A name that does not resolve leaves the zeroed address and records UNKNOWN_HOST with a null
  // message, which reads back as "".
  EXPECT_EQ(hostCall([&] { return qvoInetLookup(kNoSuchHost, &address, nullptr, nullptr); }), 1);
  EXPECT_EQ(address.address, 0u);
  EXPECT_EQ(socketError(), (DeviceError{QVO_SOCKET_ERR_UNKNOWN_HOST, QVO_SEVERITY_FAILURE, ""}));

  // The null check comes after the active and already-registered checks, so a null host reports
  // PARAM only when no callback lookup is registered.
  EXPECT_EQ(hostCall([&] { return qvoInetLookup(nullptr, &address, nullptr, nullptr); }), 1);
  EXPECT_EQ(socketError().code, QVO_SOCKET_ERR_PARAM);
}

TEST_F(SocketTest, LookupWithACallbackAnswersThroughTheTick) {
  struct Case {
    const char* name;
    bool found;
  };
  for (const Case& c : {Case{"localhost", true}, Case{kNoSuchHost, false}}) {
    qvoInetAddress address{};
    Recorder recorder;
    // With a callback the call returns 0 at once; a detached thread resolves the name, and only a
    // later device tick copies the answer into the record and queues the event.
    ASSERT_EQ(hostCall([&] { return qvoInetLookup(c.name, &address, Recorder::onLookup, &recorder); }), 0) << c.name;
    ASSERT_TRUE(tickUntil([&] { return !recorder.events.empty(); })) << c.name;
    // The event carries the caller's record only when the answer is nonzero; a failed lookup
    // delivers null.
    const Event expected{QVO_SOCKET_EVENT_LOOKUP, 0, -1, c.found ? &address : nullptr};
    EXPECT_EQ(recorder.events, std::vector<Event>{expected}) << c.name;
    EXPECT_EQ(address.address, c.found ? kLoopback : 0u) << c.name;
    // A failed lookup raises its event with no error.
    EXPECT_EQ(socketError().code, QVO_SOCKET_ERR_NONE) << c.name;
    // The registration was one-shot: the next lookup may start.
    EXPECT_FALSE(qvoCallbacksIsRegisteredBy(QVO_DEVICE_SOCKET, QVO_SOCKET_EVENT_LOOKUP, 0, nullptr)) << c.name;
  }
}

TEST_F(SocketTest, OneLookupAtATimeAndACancelledAnswerIsNeverDelivered) {
  qvoInetAddress first{}, second{};
  Recorder old, current;
  ASSERT_EQ(hostCall([&] { return qvoInetLookup("localhost", &first, Recorder::onLookup, &old); }), 0);

  EXPECT_EQ(hostCall([&] { return qvoInetLookup("localhost", &second, Recorder::onLookup, &current); }), 1);
  EXPECT_EQ(socketError(),
            (DeviceError{QVO_SOCKET_ERR_ALREADY, QVO_SEVERITY_FAILURE, "DNS lookup already in progress"}));
  EXPECT_EQ(hostCall([&] { return qvoInetLookup("localhost", &second, nullptr, nullptr); }), 1);
  EXPECT_EQ(socketError().code, QVO_SOCKET_ERR_ALREADY);

  hostCall([] {
    // Cancel removes the registration and raises the generation, so the first thread's answer no
    // longer matches and is dropped inside lookupThread.
    qvoInetLookupCancel();
    return 0;
  });
  // The new lookup gets a fresh generation; only its answer can satisfy the deliver check.
  ASSERT_EQ(hostCall([&] { return qvoInetLookup(kNoSuchHost, &second, Recorder::onLookup, &current); }), 0);
  ASSERT_TRUE(tickUntil([&] { return !current.events.empty(); }));
  EXPECT_EQ(current.events, (std::vector<Event>{{QVO_SOCKET_EVENT_LOOKUP, 0, -1, nullptr}}));
  // The extra ticks give the cancelled thread time to answer, to show that its late answer raises
  // no event.
  tickFor(std::chrono::milliseconds(100));
  EXPECT_TRUE(old.events.empty());
  // Drop cleared the stored record pointer, so the first record keeps the zeros written when that
  // lookup started.
  EXPECT_EQ(first.address, 0u);
}

TEST_F(SocketTest, CancellingALookupInFlightLeavesItsRecordAlone) {
  // The record is on the heap so it can be freed while its lookup is still unanswered.
  auto record = std::make_unique<qvoInetAddress>();
  Recorder recorder;
  ASSERT_EQ(hostCall([&] { return qvoInetLookup("localhost", record.get(), Recorder::onLookup, &recorder); }), 0);
  hostCall([] {
    qvoInetLookupCancel();
    return 0;
  });
  // The caller may free its record at once; nothing writes to it later.
  const qvoInetAddress zeros{};
  tickFor(std::chrono::milliseconds(150));
  // After cancel the lookup thread writes only the host's own storage, never the record, so it
  // stays all zeros.
  EXPECT_EQ(std::memcmp(record.get(), &zeros, sizeof zeros), 0);
  record.reset();
  tickFor(std::chrono::milliseconds(50));
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_FALSE(qvoCallbacksIsRegisteredBy(QVO_DEVICE_SOCKET, QVO_SOCKET_EVENT_LOOKUP, 0, nullptr));
  // Cancelling with nothing running is harmless.
  hostCall([] {
    // With nothing registered, cancel only raises the generation again and records no error.
    qvoInetLookupCancel();
    return 0;
  });
  EXPECT_EQ(socketError().code, QVO_SOCKET_ERR_NONE);
}

TEST(InetText, AtonStoresTheValueEvenWhenItFails) {
  struct Case {
    const char* text;
    int32_t result;
    uint32_t value;  // network order
  };
  const Case cases[] = {
      {"127.0.0.1", 0, kLoopback},
      {"10.1.2.3", 0, 0x0302010A},
      {"255.255.255.255", 1, 0xFFFFFFFF},  // the failure value itself
      {"not an address", 1, 0xFFFFFFFF},
      {"300.1.1.1", 1, 0xFFFFFFFF},
      {"1.2.3", 0, 0x03000201},  // the short forms inet_addr reads
  };
  for (const Case& c : cases) {
    // The sentinel shows that the parsed value replaces the old contents on success and on failure
    // alike.
    uint32_t value = 0x5A5A5A5A;
    EXPECT_EQ(qvoInetAton(&value, c.text), c.result) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  uint32_t value = 7;
  // A null text stores the failure value and returns 1, while a null destination returns 1 before
  // anything is stored.
  EXPECT_EQ(qvoInetAton(&value, nullptr), 1);
  EXPECT_EQ(qvoInetAton(nullptr, "1.2.3.4"), 1);
}

TEST(InetText, NtoaNeedsRoomForTheTerminator) {
  const std::string text = "192.168.100.200";
  const uint32_t address = 0xC864A8C0;
  std::vector<char> exact(text.size(), '#');
  EXPECT_EQ(qvoInetNtoa(address, exact.data(), int32_t(exact.size())), nullptr);
  EXPECT_EQ(std::string(exact.begin(), exact.end()), std::string(text.size(), '#'));
  std::vector<char> room(text.size() + 1, '#');
  EXPECT_EQ(qvoInetNtoa(address, room.data(), int32_t(room.size())), room.data());
  EXPECT_EQ(std::string(room.data()), text);
  EXPECT_EQ(qvoInetNtoa(address, nullptr, 64), nullptr);
}

TEST(InetText, ByteOrderHelpersSwapAlways) {
  // The built-in swaps run unconditionally, so the result does not depend on the host's byte
  // order.
  EXPECT_EQ(qvoInetHtonl(0x11223344), 0x44332211u);
  EXPECT_EQ(qvoInetHtons(0x1122), 0x2211);
  // The network-to-host names are the same function pointers, not separate functions.
  EXPECT_EQ(qvoInetNtohl, &qvoInetHtonl);
  EXPECT_EQ(qvoInetNtohs, &qvoInetHtons);
}

TEST_F(SocketTest, ToStringByRecordKindAndModuleVersion) {
  struct Case {
    uint8_t major, minor;
    uint8_t nameFlag, shortForm;
    const char* name;
    uint16_t port;  // as stored in the record
    const char* text;
  };
  const std::string longName(200, 'x');
  const Case cases[] = {
      {4, 36, 0, 0, "", htons(8080), "127.0.0.1:8080"},
      {2, 5, 0, 0, "", htons(80), "127.0.0.1:80"},
      {2, 4, 0, 0, "", 80, "127.0.0.1:80"},  // 2.0-2.4 keep ports in host order
      {4, 36, 1, 0, "server.example", 80, "server.example"},
      {4, 36, 1, 1, "abcdefghij", 80, "@abcdef"},
      {4, 36, 1, 1, "ab", 80, "@ab"},
  };
  for (const Case& c : cases) {
    // The module version decides through qvoSocketPortsInHostOrder whether the record's port is
    // read directly or swapped with qvoInetNtohs.
    setModuleVersion(c.major, c.minor);
    qvoInetAddress address = loopback(0);
    address.port = c.port;
    address.nameFlag = c.nameFlag;
    address.shortForm = c.shortForm;
    qvoStrLCopy(address.name, c.name, sizeof address.name);
    // A short-form name is cut to 6 characters after '@', so "abcdefghij" gives "@abcdef".
    EXPECT_STREQ(qvoInetToString(&address), c.text) << c.text;
    // The text lives in the record itself, and each call overwrites it.
    EXPECT_EQ(qvoInetToString(&address), address.text);
  }
  // A name that fills its field unterminated gives 127 characters.
  qvoInetAddress full{};
  full.nameFlag = 1;
  std::memset(full.name, 'y', sizeof full.name);
  // qvoStrNLen stops at QVO_INET_TEXT_SIZE - 1, so an unterminated name is never read past its
  // field.
  EXPECT_EQ(std::string(qvoInetToString(&full)), std::string(127, 'y'));
  // A null record returns a shared static empty text and records PARAM.
  EXPECT_STREQ(qvoInetToString(nullptr), "");
  EXPECT_EQ(socketError().code, QVO_SOCKET_ERR_PARAM);
}

// The same port 80 reaches the OS in network order whatever the module,
// read from the record in the order the module's version keeps.
TEST_F(SocketTest, PortsFollowTheModuleVersionBothWays) {
  LoopbackPeer peer(LoopbackPeer::Mode::TcpEcho);
  struct Case {
    uint8_t major, minor;
    bool hostOrder;
  };
  for (const Case& c : {Case{2, 4, true}, Case{2, 0, true}, Case{2, 5, false}, Case{4, 36, false}, Case{3, 1, false}}) {
    setModuleVersion(c.major, c.minor);
    // Versions 2.0 to 2.4 store the port as is; later versions store it byte-swapped.
    const uint16_t stored = c.hostOrder ? peer.port() : htons(peer.port());
    const qvoSocket socket = qvoSocketCreate(QVO_SOCKET_TCP, 0);
    Recorder recorder;
    qvoInetAddress address = loopback(0);
    address.port = stored;
    hostCall([&] { return qvoSocketConnect(socket, &address, kOnConnect, &recorder); });
    ASSERT_TRUE(tickUntil([&] { return !recorder.events.empty(); })) << int(c.major) << "." << int(c.minor);
    EXPECT_EQ(recorder.events.front().result, 0) << int(c.major) << "." << int(c.minor);
    qvoInetAddress remote{};
    ASSERT_EQ(qvoSocketGetPeerName(socket, &remote), 0);
    // The peer's port is written back in the same order the version reads, so it equals the stored
    // value.
    EXPECT_EQ(remote.port, stored) << int(c.major) << "." << int(c.minor);
    EXPECT_EQ(qvoSocketClose(socket), 0);
    socketError();
  }
}

}  // namespace
}  // namespace socket_test
