// The POSIX sockets stand-in on its own: error numbering and the watcher
// that wakes the device when a socket becomes ready.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "host/devices/net/socket_platform.h"
#include "host/stand_in/posix_sockets/posix_sockets_internal.h"

namespace {

TEST(PosixSockets, ErrorsInTheDevicesNumbering) {
  struct Case {
    int error;
    int32_t expected;
  };
  const Case cases[] = {
      {0, QVO_SOCKET_OS_OK},
      {EAGAIN, QVO_SOCKET_OS_WOULDBLOCK},
      {EINPROGRESS, QVO_SOCKET_OS_INPROGRESS},
      {EALREADY, QVO_SOCKET_OS_ALREADY},
      {EISCONN, QVO_SOCKET_OS_ISCONN},
      {ECONNREFUSED, QVO_SOCKET_OS_CONNREFUSED},
      {ECONNRESET, QVO_SOCKET_OS_CONNRESET},
      {EPIPE, QVO_SOCKET_OS_BROKEN_PIPE},
      // A real invalid argument, never the "still connecting" of 10022.
      {EINVAL, QVO_SOCKET_OS_INVALID_ARGUMENT},
      {EHOSTUNREACH, QVO_SOCKET_OS_HOSTUNREACH},
      {EMFILE, EMFILE},  // no counterpart: the platform's own number
  };
  for (const Case& c : cases) EXPECT_EQ(qvoPosixSocketError(c.error), c.expected) << c.error;
}

std::atomic<int> g_notified{0};
void countNotify() { ++g_notified; }

bool waitForNotify(int atLeast) {
  for (int i = 0; i < 2000 && g_notified.load() < atLeast; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return g_notified.load() >= atLeast;
}

TEST(PosixSockets, AWatchedSocketNotifiesWhenDataArrives) {
  ASSERT_EQ(qvoSocketStartup_platform(countNotify), QVO_SOCKET_OS_OK);
  qvoSocketHandle receiver = QVO_SOCKET_NO_HANDLE, sender = QVO_SOCKET_NO_HANDLE;
  ASSERT_EQ(qvoSocketOpen_platform(1, &receiver), QVO_SOCKET_OS_OK);
  ASSERT_EQ(qvoSocketOpen_platform(1, &sender), QVO_SOCKET_OS_OK);
  const qvoSocketOsAddress any{htonl(INADDR_LOOPBACK), 0};
  ASSERT_EQ(qvoSocketBind_platform(receiver, any), QVO_SOCKET_OS_OK);
  qvoSocketOsAddress local{};
  ASSERT_EQ(qvoSocketLocalName_platform(receiver, &local), QVO_SOCKET_OS_OK);
  ASSERT_EQ(qvoSocketSetNonBlocking_platform(receiver), QVO_SOCKET_OS_OK);
  ASSERT_EQ(qvoSocketWatch_platform(receiver), QVO_SOCKET_OS_OK);
  // Registering tells of the room to write at once.
  ASSERT_TRUE(waitForNotify(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const int before = g_notified.load();

  int32_t count = 0;
  ASSERT_EQ(qvoSocketSendTo_platform(sender, "x", 1, local, &count), QVO_SOCKET_OS_OK);
  EXPECT_TRUE(waitForNotify(before + 1));

  qvoSocketOsPollEntry entry{receiver, 1, 0, 0, 0};
  int32_t ready = 0;
  ASSERT_EQ(qvoSocketSelect_platform(&entry, 1, &ready), QVO_SOCKET_OS_OK);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(entry.readable, 1);
  EXPECT_EQ(entry.writable, 0);  // not asked for

  qvoSocketClose_platform(receiver);
  qvoSocketClose_platform(sender);
  qvoSocketCleanup_platform();
  // Stopped: a second cleanup and a watch are harmless refusals.
  qvoSocketCleanup_platform();
  EXPECT_EQ(qvoSocketWatch_platform(3), QVO_SOCKET_OS_NOTINITIALISED);
}

}  // namespace
