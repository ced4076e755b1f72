// The qvoSocketOpt extension: its table, its five options and its errors.
#include <gtest/gtest.h>

#include <string>

#include "host/core/ext/ext_registry.h"
#include "host/devices/net/test/socket_test_support.h"

namespace socket_test {
namespace {

using SocketOptTest = SocketTest;

// Runs qvoSocketOptSet through hostCall and hands back its result unchanged: 0 on success, and 1
// on every failure, whether or not an error was recorded.
int32_t setOption(qvoSocket socket, int32_t option, const void* value, int32_t length) {
  return hostCall([&] { return qvoSocketOptSet(socket, option, value, length); });
}

// `length` is the room at `value` on entry and, after a success, the number of bytes the platform
// wrote, so callers pass a variable they can read back.
int32_t getOption(qvoSocket socket, int32_t option, void* value, int32_t* length) {
  return hostCall([&] { return qvoSocketOptGet(socket, option, value, length); });
}

// The extension answers to "qvoSocketOpt", "qvoExtSocketOpt" and an all-capitals spelling. Each
// lookup fills index 0 with the set function and index 1 with the get function, the order of
// kSocketOptFunctions.
TEST_F(SocketOptTest, RegisteredUnderBothNamesAsSetThenGet) {
  // Turned back on only after the oversized lookup below, so every qvoExtGet in this test sees the
  // same unwrapped addresses.
  qvoLoaderSetApplicationRunning(false);  // unwrapped: the host's own functions
  for (const char* name : {"qvoSocketOpt", "qvoExtSocketOpt", "QVOSOCKETOPT"}) {
    // Zeroed so that a lookup writing nothing leaves null entries, which fail the comparisons
    // below rather than matching by chance.
    void* table[2] = {};
    ASSERT_EQ(qvoExtGet(name, table, sizeof table), 0) << name;
    EXPECT_EQ(table[0], reinterpret_cast<void*>(&qvoSocketOptSet)) << name;
    EXPECT_EQ(table[1], reinterpret_cast<void*>(&qvoSocketOptGet)) << name;
  }
  // Room for three pointers is refused with 1, even though the two functions would fit in it.
  void* tooMuch[3];
  EXPECT_EQ(qvoExtGet("qvoSocketOpt", tooMuch, sizeof tooMuch), 1);
  // Takes the error the refusal recorded on device EXT, so that no later check sees it.
  qvoErrorTakeCode(QVO_DEVICE_EXT);
  qvoLoaderSetApplicationRunning(true);
}

// Options 1-3 are flags: what is set reads back; a byte-sized value counts.
TEST_F(SocketOptTest, FlagOptionsSetAndReadBack) {
  // Broadcast (option 3) is tried on a UDP socket, and no-delay and keep-alive (options 1 and 2)
  // on TCP sockets.
  struct Case {
    int32_t option;
    int32_t type;
  };
  for (const Case& c : {Case{1, QVO_SOCKET_TCP}, Case{2, QVO_SOCKET_TCP}, Case{3, QVO_SOCKET_UDP}}) {
    const qvoSocket socket = qvoSocketCreate(c.type, 0);
    // Setting 1 and then 0 checks both directions. The read-back is compared as true or false
    // only, so any nonzero reading counts as on.
    for (const int32_t want : {1, 0}) {
      EXPECT_EQ(setOption(socket, c.option, &want, sizeof want), 0) << c.option;
      // -1 makes a get that writes nothing show up as a mismatch. The length goes in as 4 bytes of
      // room and must come back as 4.
      int32_t value = -1, length = sizeof value;
      EXPECT_EQ(getOption(socket, c.option, &value, &length), 0) << c.option;
      EXPECT_EQ(value != 0, want != 0) << c.option;
      EXPECT_EQ(length, 4) << c.option;
    }
    // The platform widens a value shorter than 4 bytes, so a single byte holding 1 turns the flag
    // on and reads back as nonzero.
    const uint8_t on = 1;
    EXPECT_EQ(setOption(socket, c.option, &on, 1), 0) << c.option;
    int32_t value = 0, length = sizeof value;
    EXPECT_EQ(getOption(socket, c.option, &value, &length), 0) << c.option;
    EXPECT_NE(value, 0) << c.option;
    // None of the successful sets or gets above records an error.
    EXPECT_EQ(socketError().code, QVO_SOCKET_ERR_NONE) << c.option;
    EXPECT_EQ(qvoSocketClose(socket), 0);
  }
}

// Options 4 and 5 join and leave a multicast group; what the OS refuses
// fails without an error.
TEST_F(SocketOptTest, MembershipOptionsAndOsRefusals) {
  const qvoSocket socket = qvoSocketCreate(QVO_SOCKET_UDP, 0);
  // The group and the interface, both in network order, make up the 8 bytes the platform's
  // membership options take.
  const uint32_t membership[2] = {htonl(0xEF010203), kLoopback};  // 239.1.2.3 on 127.0.0.1
  EXPECT_EQ(setOption(socket, 4, membership, sizeof membership), 0);
  EXPECT_EQ(setOption(socket, 5, membership, sizeof membership), 0);
  // The OS refuses to drop a group that was already dropped. qvoSocketOptSet returns 1, but only
  // the platform's result decides this, so no error is recorded.
  EXPECT_EQ(setOption(socket, 5, membership, sizeof membership), 1);  // not a member any more
  uint32_t value[2] = {};
  int32_t length = sizeof value;
  // Option 4 passes the get's range check and maps to add-membership, but the OS has no value to
  // give for it.
  EXPECT_EQ(getOption(socket, 4, value, &length), 1);  // no value to read
  // A length of 3 passes the wrapper's check, which only requires a length above 0. The platform
  // then refuses it, because membership takes 8 bytes.
  EXPECT_EQ(setOption(socket, 4, membership, 3), 1);   // too short
  // Every refusal above came from the OS, so the error code stays NONE, unlike the argument errors
  // in the next test.
  EXPECT_EQ(socketError().code, QVO_SOCKET_ERR_NONE);
}

TEST_F(SocketOptTest, BadArgumentsAndUnhandledOptions) {
  const qvoSocket socket = qvoSocketCreate(QVO_SOCKET_TCP, 0);
  int32_t value = 1, length = sizeof value, zero = 0;
  // badArgument records a null detail, which reads back here as the empty text.
  const DeviceError param{QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_FAILURE, ""};
  struct Case {
    const char* what;
    std::function<int32_t()> call;
    DeviceError error;
  };
  // The range limits decide which error appears. Set 6 passes its check (6 > 6 is false) and
  // reaches findOption, which names it; set 7 fails the check and records no text. Get 6 fails
  // because its limit is 5. Options 0 and -3 lie below both limits, so findOption names them. The
  // descriptor is checked before anything else: 3031 is a closed slot in this fixture and 2999 is
  // below the range, giving 0xbd7 and 0xbb7 with CALLER severity.
  const Case cases[] = {
      {"set option 0", [&] { return setOption(socket, 0, &value, 4); },
       {QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_FAILURE, "Unhandled socket option: 0"}},
      {"set option 6", [&] { return setOption(socket, 6, &value, 4); },
       {QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_FAILURE, "Unhandled socket option: 6"}},
      {"set option -3", [&] { return setOption(socket, -3, &value, 4); },
       {QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_FAILURE, "Unhandled socket option: -3"}},
      {"get option 0", [&] { return getOption(socket, 0, &value, &length); },
       {QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_FAILURE, "Unhandled socket option: 0"}},
      {"set option 7", [&] { return setOption(socket, 7, &value, 4); }, param},
      {"get option 6", [&] { return getOption(socket, 6, &value, &length); }, param},
      {"set null value", [&] { return setOption(socket, 1, nullptr, 4); }, param},
      {"set length 0", [&] { return setOption(socket, 1, &value, 0); }, param},
      {"get null value", [&] { return getOption(socket, 1, nullptr, &length); }, param},
      {"get null length", [&] { return getOption(socket, 1, &value, nullptr); }, param},
      {"get length 0", [&] { return getOption(socket, 1, &value, &zero); }, param},
      {"set bad socket", [&] { return setOption(3031, 1, &value, 4); },
       {QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_CALLER, "Invalid qvoSocket descriptor 0xbd7"}},
      {"get bad socket", [&] { return getOption(2999, 1, &value, &length); },
       {QVO_SOCKET_ERR_PARAM, QVO_SEVERITY_CALLER, "Invalid qvoSocket descriptor 0xbb7"}},
  };
  // Each case must fail with 1 and leave exactly the error listed for it.
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), 1) << c.what;
    EXPECT_EQ(socketError(), c.error) << c.what;
  }
}

}  // namespace
}  // namespace socket_test
