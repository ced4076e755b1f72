// Sockets against the fake host: the host's own sockets are not built yet,
// so these pin the module's side (descriptors, look-ahead, blocking and
// errno values) over scripted host sockets.
#include <gtest/gtest.h>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fixture.h"

namespace {

// Each test starts the run time after the module fixture's own set-up, so descriptors and locks
// exist before the first socket call; the helpers reach the fake host's record for a descriptor's
// socket.
class CrtSocketTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    QkCrtStartup();
  }
  // The run time's descriptor is turned into its host handle, and that handle keys the fake host's
  // table of sockets.
  qkfake::Socket& hostSocket(int descriptor) { return host().sockets.at(QkSocketHandle(descriptor)); }
  void arrive(int descriptor, const std::string& bytes) {
    // Appends the bytes one by one to the socket's incoming queue, as the peer's data the next
    // host read will find.
    for (char c : bytes) hostSocket(descriptor).incoming.push_back(uint8_t(c));
  }
  // Non-blocking through FIONBIO, so a read with nothing waiting returns at once instead of
  // yielding.
  int nonBlockingSocket() {
    const int descriptor = qkcrt::socket(qkcrt::QK_AF_INET, qkcrt::QK_SOCK_STREAM, 0);
    int on = 1;
    EXPECT_EQ(qkcrt::ioctl(descriptor, qkcrt::QK_FIONBIO, &on), 0);
    return descriptor;
  }
};

// Host socket errors map to errno values: 3 and 1002 both give 114, and codes outside the table,
// such as 0, 2, 4, 1013 and -1, give 0.
TEST(CrtSocketErrno, SocketErrorsMapToErrno) {
  const struct {
    int32_t socketError;
    int expected;
  } rows[] = {{1, 22},     {3, 114},    {1002, 114}, {5, 13},     {1000, 11},  {1001, 115},
              {1003, 88},  {1004, 90},  {1005, 98},  {1006, 100}, {1007, 104}, {1008, 106},
              {1009, 107}, {1010, 108}, {1011, 110}, {1012, 111}, {0, 0},      {2, 0},
              {4, 0},      {1013, 0},   {-1, 0}};
  for (const auto& row : rows) EXPECT_EQ(QkSocketErrno(row.socketError), row.expected) << row.socketError;
}

// A family other than QK_AF_INET, or type 5, is refused with -1; stream sockets become host type 0
// and datagram sockets type 1.
TEST_F(CrtSocketTest, OnlyInternetSocketsOfKnownTypes) {
  EXPECT_EQ(qkcrt::socket(1, qkcrt::QK_SOCK_STREAM, 0), -1);
  EXPECT_EQ(qkcrt::socket(qkcrt::QK_AF_INET, 5, 0), -1);
  const int tcp = qkcrt::socket(qkcrt::QK_AF_INET, qkcrt::QK_SOCK_STREAM, 0);
  const int udp = qkcrt::socket(qkcrt::QK_AF_INET, qkcrt::QK_SOCK_DGRAM, 0);
  EXPECT_EQ(tcp, 100);
  EXPECT_EQ(udp, 101);
  EXPECT_EQ(hostSocket(tcp).type, 0);
  EXPECT_EQ(hostSocket(udp).type, 1);
  // With 100 and 101 taken, thirty more fill 102 to 131, and the next request fails, so there are
  // 32 socket descriptors starting at 100.
  for (int i = 2; i < 32; ++i) ASSERT_EQ(qkcrt::socket(qkcrt::QK_AF_INET, qkcrt::QK_SOCK_RAW, 0), 100 + i);
  EXPECT_EQ(qkcrt::socket(qkcrt::QK_AF_INET, qkcrt::QK_SOCK_STREAM, 0), -1);
}

TEST_F(CrtSocketTest, ANonBlockingReadWithNothingWaitingGivesEagain) {
  const int descriptor = nonBlockingSocket();
  char buffer[8];
  qkcrt::errnoRef() = 0;
  EXPECT_EQ(qkcrt::recv(descriptor, buffer, sizeof buffer, 0), -1);
  EXPECT_EQ(qkcrt::errnoRef(), qkcrt::QK_EAGAIN);
  EXPECT_NE(hostSocket(descriptor).readable, nullptr);  // a readable notification is armed
}

TEST_F(CrtSocketTest, ABlockingReadYieldsUntilDataArrives) {
  const int descriptor = qkcrt::socket(qkcrt::QK_AF_INET, qkcrt::QK_SOCK_STREAM, 0);
  // The hook runs on each yield and the bytes arrive on the third, so the read returns only after
  // exactly three yields.
  host().onYieldUntilEvent = [&] {
    if (host().yieldsUntilEvent == 3) arrive(descriptor, "hey");
  };
  char buffer[8];
  EXPECT_EQ(qkcrt::recv(descriptor, buffer, sizeof buffer, 0), 3);
  EXPECT_EQ(std::string(buffer, 3), "hey");
  EXPECT_EQ(host().yieldsUntilEvent, 3);
}

// With 4 bytes waiting, the 4-byte read empties the socket and the flag reads 0; with 5, the extra
// peeked byte sets it to 1.
TEST_F(CrtSocketTest, AFullReadPeeksOneByteToTellWhetherMoreWaits) {
  const struct {
    const char* waiting;
    int moreWaiting;
  } rows[] = {{"abcd", 0}, {"abcde", 1}};
  for (const auto& row : rows) {
    const int descriptor = nonBlockingSocket();
    arrive(descriptor, row.waiting);
    char buffer[4];
    ASSERT_EQ(qkcrt::recv(descriptor, buffer, sizeof buffer, 0), 4);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    int readable = -1;
    EXPECT_EQ(qkcrt::ioctl(descriptor, qkcrt::QK_FIONREAD, &readable), 0);
    EXPECT_EQ(readable, row.moreWaiting) << row.waiting;
    if (row.moreWaiting) {
      // The peeked byte is delivered first, then what came after it.
      arrive(descriptor, "fg");
      char next[8];
      // Three bytes: the peeked e first, then the f and g that arrived later.
      ASSERT_EQ(qkcrt::recv(descriptor, next, sizeof next, 0), 3);
      EXPECT_EQ(std::string(next, 3), "efg");
    }
    qkcrt::_close(descriptor);
  }
}

// A read of 2 bytes into 8 arms the notification but leaves the flag at 0 until the host calls it.
TEST_F(CrtSocketTest, AShortReadArmsTheReadableNotification) {
  const int descriptor = nonBlockingSocket();
  arrive(descriptor, "ab");
  char buffer[8];
  EXPECT_EQ(qkcrt::recv(descriptor, buffer, sizeof buffer, 0), 2);
  qkfake::Socket& socket = hostSocket(descriptor);
  ASSERT_NE(socket.readable, nullptr);
  int readable = -1;
  qkcrt::ioctl(descriptor, qkcrt::QK_FIONREAD, &readable);
  EXPECT_EQ(readable, 0);
  socket.readable(QkSocketHandle(descriptor), nullptr, socket.readableUserData);  // the host's poll saw data
  qkcrt::ioctl(descriptor, qkcrt::QK_FIONREAD, &readable);
  EXPECT_EQ(readable, 1);
}

TEST_F(CrtSocketTest, ClosedPeersErrorsAndBadDescriptors) {
  const int descriptor = nonBlockingSocket();
  char buffer[8];
  hostSocket(descriptor).peerClosed = true;
  // A peer that closed reads as the end of the stream.
  EXPECT_EQ(qkcrt::recv(descriptor, buffer, sizeof buffer, 0), 0);
  hostSocket(descriptor).failWith = 1007;
  qkcrt::errnoRef() = 0;
  // Error 1007 becomes ECONNRESET, as in the table above.
  EXPECT_EQ(qkcrt::recv(descriptor, buffer, sizeof buffer, 0), -1);
  EXPECT_EQ(qkcrt::errnoRef(), qkcrt::QK_ECONNRESET);

  int value = 0;
  // 99 lies below the first descriptor, 105 is in range but never opened, and 132 lies past the
  // last.
  for (int bad : {99, 105, 132}) {
    qkcrt::errnoRef() = 0;
    EXPECT_EQ(qkcrt::recv(bad, buffer, sizeof buffer, 0), -1);
    EXPECT_EQ(qkcrt::errnoRef(), qkcrt::QK_EBADF);
    qkcrt::errnoRef() = 0;
    EXPECT_EQ(qkcrt::ioctl(bad, qkcrt::QK_FIONBIO, &value), -1);
    EXPECT_EQ(qkcrt::errnoRef(), qkcrt::QK_EBADF);
  }
  EXPECT_EQ(qkcrt::ioctl(descriptor, 7, &value), -1);

  const qvoSocket handle = QkSocketHandle(descriptor);
  EXPECT_EQ(qkcrt::_close(descriptor), 0);
  // The host's record stays, marked closed.
  EXPECT_FALSE(host().sockets.at(handle).open);
  qkcrt::errnoRef() = 0;
  EXPECT_EQ(qkcrt::_close(descriptor), -1);
  EXPECT_EQ(qkcrt::errnoRef(), qkcrt::QK_EBADF);
}

}  // namespace
