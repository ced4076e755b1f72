// Tells the socket device when a socket may have become ready, so that a
// yield waiting for events ends and the next device tick polls at once:
// one thread waits on an epoll set of every attached socket.
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <system_error>
#include <thread>

#include "host/devices/net/socket_platform.h"
#include "host/stand_in/posix_sockets/posix_sockets_internal.h"

namespace {

int g_epoll = -1;
int g_stop = -1;  // an eventfd that ends the watching thread
std::thread g_watchThread;
std::atomic<void (*)()> g_notify{nullptr};

void watch() {
  epoll_event events[16];
  for (;;) {
    const int count = epoll_wait(g_epoll, events, 16, -1);
    if (count < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bool ready = false;
    for (int i = 0; i < count; ++i) {
      if (events[i].data.fd == g_stop) return;
      ready = true;
    }
    // One call for everything that changed meanwhile.
    if (ready)
      if (void (*notify)() = g_notify.load()) notify();
  }
}

void closeAll() {
  if (g_stop >= 0) close(g_stop);
  if (g_epoll >= 0) close(g_epoll);
  g_stop = g_epoll = -1;
}

}  // namespace

int32_t qvoSocketStartup_platform(void (*notify)()) {
  g_notify.store(notify);
  if (g_epoll >= 0) return QVO_SOCKET_OS_OK;
  g_epoll = epoll_create1(EPOLL_CLOEXEC);
  g_stop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  epoll_event stop{};
  stop.events = EPOLLIN;
  stop.data.fd = g_stop;
  if (g_epoll < 0 || g_stop < 0 || epoll_ctl(g_epoll, EPOLL_CTL_ADD, g_stop, &stop) < 0) {
    const int32_t error = qvoPosixSocketError(errno);
    closeAll();
    return error;
  }
  try {
    g_watchThread = std::thread(watch);
  } catch (const std::system_error& failure) {
    closeAll();
    return qvoPosixSocketError(failure.code().value());
  }
  return QVO_SOCKET_OS_OK;
}

void qvoSocketCleanup_platform() {
  if (g_epoll < 0) return;
  const uint64_t one = 1;
  if (write(g_stop, &one, sizeof one) < 0) {
    // The counter cannot overflow from one write; nothing else can fail here.
  }
  if (g_watchThread.joinable()) g_watchThread.join();
  closeAll();
  g_notify.store(nullptr);
}

// Edge-triggered: each change (data arrived, room to write, a connection
// waiting or made, the peer gone) is told once, as the device only needs a
// wake-up and then polls for itself.
int32_t qvoSocketWatch_platform(qvoSocketHandle handle) {
  if (g_epoll < 0) return QVO_SOCKET_OS_NOTINITIALISED;
  epoll_event event{};
  event.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
  event.data.fd = handle;
  if (epoll_ctl(g_epoll, EPOLL_CTL_ADD, handle, &event) < 0) return qvoPosixSocketError(errno);
  return QVO_SOCKET_OS_OK;
}

void qvoPosixSocketUnwatch(int fd) {
  if (g_epoll >= 0) epoll_ctl(g_epoll, EPOLL_CTL_DEL, fd, nullptr);
}
