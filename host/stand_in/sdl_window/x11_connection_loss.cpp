#include "host/stand_in/sdl_window/x11_connection_loss.h"

#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> g_lost{false};
std::atomic<void (*)()> g_wake{nullptr};
std::once_flag g_installed;

// Any thread that talks to the server may note the loss, holding no lock
// of ours: a flag and a wake-up, nothing more.
void noteLoss() {
  if (!g_lost.exchange(true))
    if (void (*wake)() = g_wake.load()) wake();
}

int onConnectionLost(Display*) {
  noteLoss();
  return 0;
}

// Returning leaves the connection dead instead of ending the process.
void leaveConnectionDead(Display*, void*) {}

}  // namespace

void qvoX11LossInstall() {
  std::call_once(g_installed, [] { XSetIOErrorHandler(onConnectionLost); });
}

void qvoX11LossWatch(Display* display) {
  qvoX11LossInstall();
  if (display) XSetIOErrorExitHandler(display, leaveConnectionDead, nullptr);
}

bool qvoX11LossSeen() { return g_lost.load(); }

bool qvoX11ConnectionClosed(Display* display) {
  if (!display) return false;
  pollfd watched{ConnectionNumber(display), POLLIN, 0};
  if (poll(&watched, 1, 0) <= 0) return false;
  // Readable with nothing to read is the end of the stream. Peeking takes
  // nothing from the library that owns the connection.
  char byte;
  const bool closed = (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 ||
                      recv(watched.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
  if (closed) noteLoss();
  return closed;
}

void qvoX11LossSetWake(void (*wake)()) { g_wake.store(wake); }
