// Starting programs on POSIX: posix_spawn with an argument vector, so no
// shell ever reads the text; standard input from /dev/null and every other
// descriptor of the host closed in the child.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "host/devices/services/os_exec/os_exec.h"

extern char** environ;

namespace {

// Ends a wait for `pid` within `timeoutMs`: true when it ended, with its
// status.
bool waitWithin(pid_t pid, int32_t timeoutMs, int* status) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
#ifdef SYS_pidfd_open
  const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) {
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd watch{pidfd, POLLIN, 0};
      const int ready = poll(&watch, 1, left.count() > 0 ? int(left.count()) : 0);
      if (ready < 0 && errno == EINTR) continue;
      close(pidfd);
      if (ready <= 0) return false;
      return waitpid(pid, status, 0) == pid;
    }
  }
#endif
  // Kernels without process descriptors: look every few milliseconds.
  for (;;) {
    const pid_t ended = waitpid(pid, status, WNOHANG);
    if (ended == pid) return true;
    if (ended < 0 && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// A process that outlives its wait is left running; a thread of its own
// collects it when it ends, so that it never lingers as a zombie.
void reapLater(pid_t pid) {
  try {
    std::thread([pid] {
      int status;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (...) {
    // Without a thread the ended process stays a zombie until the host ends.
  }
}

}  // namespace

int32_t qvoOSExecSpawnAndWait_platform(const std::vector<std::string>& argv, int32_t timeoutMs, bool requireSuccess) {
  if (argv.empty() || argv[0].empty()) return 1;
  std::vector<char*> words;
  for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
  words.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return 1;
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The child starts with default signal handling, whatever the host set.
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigdefault(&attributes, &all);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = 0;
  const bool searched = argv[0].find('/') == std::string::npos;
  const int started = searched ? posix_spawnp(&pid, words[0], &actions, &attributes, words.data(), environ)
                               : posix_spawn(&pid, words[0], &actions, &attributes, words.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return 1;

  int status = 0;
  if (!waitWithin(pid, timeoutMs, &status)) {
    reapLater(pid);
    return 1;
  }
  if (requireSuccess && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) return 1;
  return 0;
}
