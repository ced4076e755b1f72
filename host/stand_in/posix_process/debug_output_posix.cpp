// The debugger output of this host. On the game's own platform nobody sees
// it unless a debugger listens; here it goes to standard error only when
// someone asked for it (QVO_DEBUG_OUTPUT=1) or a debugger traces the
// process, and otherwise to a log file in the writable folder, replaced at
// each start and capped, that a bug report can attach. Notices, the lines
// meant for whoever runs the game, always go to standard error (and to the
// log, which then holds the whole story).
//
// Everything here is written with write(2) into descriptors opened at
// start, with atomics for the state: the fault handler writes too.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/core/trace/debugger_platform.h"

namespace {

constexpr char kFullLine[] = "debug output: the log is full; later lines are not kept\n";
constexpr long kRecheckNs = 1000000000L;  // how long a debugger's presence is believed

struct DebugOutputRoute {
  std::atomic<int> log{-1};             // -1: the output goes to standard error
  std::atomic<size_t> limit{0};
  std::atomic<size_t> used{0};          // bytes given to the log, the refused included
  std::atomic<bool> fullSaid{false};
  std::atomic<long long> tracedUntil{0};  // monotonic ns up to which the answer below holds
  std::atomic<bool> traced{false};
};

DebugOutputRoute g_route;

void writeAll(int descriptor, const char* text, size_t left) {
  while (left > 0) {
    const ssize_t written = write(descriptor, text, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // nowhere to report a failing debugger output
    }
    text += written;
    left -= static_cast<size_t>(written);
  }
}

long long monotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Reading /proc for every line would cost more than the line: a debugger's
// presence is looked up at most once a second.
bool traced() {
  const long long now = monotonicNs();
  if (now < g_route.tracedUntil.load(std::memory_order_relaxed)) return g_route.traced.load(std::memory_order_relaxed);
  const bool attached = qvoDebuggerAttached_platform();
  g_route.traced.store(attached, std::memory_order_relaxed);
  g_route.tracedUntil.store(now + kRecheckNs, std::memory_order_relaxed);
  return attached;
}

// The log, or -1 when the output goes to standard error.
int logInUse() {
  const int log = g_route.log.load();
  if (log < 0 || traced()) return -1;
  return log;
}

// Appends to the log while it has room; the line that does not fit and all
// after it are dropped, and the log says so once. The room for that notice
// is kept aside, so the cap holds.
void appendToLog(int log, const char* text, size_t length) {
  const size_t room = g_route.limit.load() - (sizeof kFullLine - 1);
  const size_t before = g_route.used.fetch_add(length);
  if (before + length <= room) {
    writeAll(log, text, length);
    return;
  }
  if (!g_route.fullSaid.exchange(true)) writeAll(log, kFullLine, sizeof kFullLine - 1);
}

}  // namespace

bool qvoDebugOutputRoute_platform(const char* folder, size_t limit) {
  const char* wanted = std::getenv("QVO_DEBUG_OUTPUT");
  // Asked for on standard error: no log is made, and the folder is left
  // as it was.
  if (wanted && std::strcmp(wanted, "1") == 0) {
    qvoDebugOutputUnroute_platform();
    return true;
  }
  char path[4096];
  const size_t folderLength = std::strlen(folder);
  if (folderLength + 1 + sizeof qvoDebugOutputLogName > sizeof path) return false;
  std::memcpy(path, folder, folderLength);
  path[folderLength] = '/';
  std::memcpy(path + folderLength + 1, qvoDebugOutputLogName, sizeof qvoDebugOutputLogName);
  const int log = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  if (log < 0) return false;
  g_route.limit.store(limit > sizeof kFullLine ? limit : sizeof kFullLine);
  g_route.used.store(0);
  g_route.fullSaid.store(false);
  g_route.tracedUntil.store(0);
  const int previous = g_route.log.exchange(log);
  if (previous >= 0) close(previous);
  return true;
}

void qvoDebugOutputUnroute_platform() {
  const int previous = g_route.log.exchange(-1);
  if (previous >= 0) close(previous);
}

int qvoDebugWriteRaw_platform(const char* text) {
  if (!text) return 0;
  const size_t length = std::strlen(text);
  const int log = logInUse();
  if (log < 0)
    writeAll(STDERR_FILENO, text, length);
  else
    appendToLog(log, text, length);
  return 0;
}

int qvoDebugNoticeRaw_platform(const char* text) {
  if (!text) return 0;
  const size_t length = std::strlen(text);
  writeAll(STDERR_FILENO, text, length);
  if (const int log = logInUse(); log >= 0) appendToLog(log, text, length);
  return 0;
}
