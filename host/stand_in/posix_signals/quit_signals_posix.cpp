// The quit signals over a self-pipe: the handler writes the signal's number
// as one byte, which is all a handler may safely do (write(2) is
// async-signal-safe); everything else happens on the OS thread that reads
// the pipe. A second signal is one more close; SIGKILL still ends the
// process at once.
#include "host/stand_in/posix_signals/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace {

struct QuitSignal {
  int number;
  const char* name;
};
constexpr QuitSignal kQuitSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

// Both ends non-blocking: a full pipe drops a signal instead of stopping the
// thread it interrupted, and a read finds the pipe empty instead of waiting.
int g_pipe[2] = {-1, -1};
std::once_flag g_installed;

void onQuitSignal(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
  errno = saved;
}

// Caught, and nothing done: the write to a peer that has gone (the X
// server, whose loss the window system turns into a close; a socket; a
// pipe) fails with EPIPE where its caller handles it, instead of ending
// the process before it saves. A handler rather than SIG_IGN, which the
// programs the host starts would inherit through exec.
void onBrokenPipe(int) {}

void install() {
  struct sigaction brokenPipe = {};
  brokenPipe.sa_handler = onBrokenPipe;
  brokenPipe.sa_flags = SA_RESTART;
  sigemptyset(&brokenPipe.sa_mask);
  sigaction(SIGPIPE, &brokenPipe, nullptr);

  if (pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return;  // the signals keep their default: the process ends
  struct sigaction action = {};
  action.sa_handler = onQuitSignal;
  action.sa_flags = SA_RESTART;  // the interrupted calls of other threads go on
  sigemptyset(&action.sa_mask);
  for (const QuitSignal& quit : kQuitSignals) {
    // A signal the process was started to ignore (nohup's SIGHUP, a
    // background job's SIGINT) stays ignored.
    struct sigaction inherited;
    if (sigaction(quit.number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    sigaction(quit.number, &action, nullptr);
  }
}

}  // namespace

void qvoQuitSignalsInstall() { std::call_once(g_installed, install); }

int qvoQuitSignalsFd() { return g_pipe[0]; }

int qvoQuitSignalsTake(int* out, int capacity) {
  if (g_pipe[0] < 0 || capacity <= 0) return 0;
  unsigned char bytes[64];
  const ssize_t got = read(g_pipe[0], bytes, capacity < int(sizeof bytes) ? size_t(capacity) : sizeof bytes);
  for (ssize_t i = 0; i < got; ++i) out[i] = bytes[i];
  return got > 0 ? int(got) : 0;
}

const char* qvoQuitSignalName(int signal) {
  for (const QuitSignal& quit : kQuitSignals)
    if (quit.number == signal) return quit.name;
  return "a signal";
}
