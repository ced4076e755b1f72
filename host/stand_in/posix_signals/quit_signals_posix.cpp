// The quit signals over a self-pipe: the handler writes the signal's number
// as one byte (write(2) is async-signal-safe); everything else happens on
// the OS thread that reads the pipe. A second signal is one more close. A
// game that does not close (stuck in a loop, or its OS thread stuck) is
// ended by the handler itself: a signal that comes when the first close
// has waited 5 s ends the process at once, as terminals and service
// managers expect. SIGKILL still ends it at once in any case.
#include "host/stand_in/posix_signals/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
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

// How long a close may wait before a further signal ends the process.
constexpr int64_t kCloseGraceMs = 5000;
// When the first close a signal asked for came (ms of the monotonic clock,
// never 0); 0 while none has come.
std::atomic<int64_t> g_firstCloseMs{0};

int64_t monotonicMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
  const int64_t ms = int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  return ms > 0 ? ms : 1;
}

const char* nameOf(int signal) {
  for (const QuitSignal& quit : kQuitSignals)
    if (quit.number == signal) return quit.name;
  return "a signal";
}

void writeText(const char* text) {
  for (size_t left = strlen(text); left > 0;) {
    const ssize_t written = write(STDERR_FILENO, text, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    left -= size_t(written);
  }
}

// The close has waited its time: one line on standard error, then the end
// with the status a shell gives a process that a signal ended. Nothing
// else runs: the game that did not close may hold any lock.
[[noreturn]] void endUnclosed(int signal) {
  writeText(nameOf(signal));
  writeText(": the game did not close within 5 s of the first close request; the process ends now\n");
  _exit(128 + signal);
}

void onQuitSignal(int signal) {
  const int saved = errno;
  const int64_t now = monotonicMs();
  int64_t first = 0;
  if (!g_firstCloseMs.compare_exchange_strong(first, now) && now - first >= kCloseGraceMs) endUnclosed(signal);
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

const char* qvoQuitSignalName(int signal) { return nameOf(signal); }
