/*
 * Runs the host as a child process in a temporary data folder and gathers its merged standard
 * output and error through one pipe. Trial writes the module's orders and launches the host.
 * HostProcess polls the pipe with millisecond limits measured from its own start, kills with
 * SIGKILL and reaps, and turns the output into a Run whose KT lines have their head stripped.
 * Trial::start puts a kill plan and the hang limit over the same read loop.
 */
#include "tests/kill_trial/trial_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace killtrial {

bool startsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

HostProcess::HostProcess(pid_t pid, int output) : pid_(pid), output_fd_(output) {}

// The moved-from object is marked finished and has no descriptor, so its destructor neither kills
// nor waits for the process the new object now owns.
HostProcess::HostProcess(HostProcess&& other) noexcept
    : pid_(other.pid_),
      output_fd_(other.output_fd_),
      started_(other.started_),
      output_(std::move(other.output_)),
      finished_(other.finished_) {
  other.finished_ = true;
  other.output_fd_ = -1;
}

// A host not yet finished is killed and reaped here, so none outlives its object.
HostProcess::~HostProcess() {
  if (finished_) return;
  kill();
  finish();
}

int HostProcess::elapsedMs() const {
  return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count());
}

// A poll that times out returns true with nothing read, since the output has not ended. A read of
// zero bytes comes only once every write end is closed; the descriptor is then closed and later
// calls return false at once.
bool HostProcess::readSome(int limitMs) {
  if (output_fd_ < 0) return false;
  pollfd readable{output_fd_, POLLIN, 0};
  if (poll(&readable, 1, limitMs) == 0) return true;
  char buffer[4096];
  const ssize_t got = read(output_fd_, buffer, sizeof buffer);
  if (got <= 0) {
    close(output_fd_);
    output_fd_ = -1;
    return false;
  }
  output_.append(buffer, size_t(got));
  return true;
}

// The deadline is on the elapsedMs clock, so each wait gets only the time left. The text is
// checked again after an end or a timeout, because the last read may have brought it.
bool HostProcess::readUntil(const std::string& text, int limitMs) {
  const int end = elapsedMs() + limitMs;
  while (output_.find(text) == std::string::npos) {
    const int left = end - elapsedMs();
    if (left <= 0 || !readSome(left)) return output_.find(text) != std::string::npos;
  }
  return true;
}

bool HostProcess::readToEnd(int limitMs) {
  const int end = elapsedMs() + limitMs;
  for (int left = limitMs; left > 0; left = end - elapsedMs())
    if (!readSome(left)) return true;
  return false;
}

void HostProcess::kill() { ::kill(pid_, SIGKILL); }

Run HostProcess::finish() {
  // The output is drained to its end before waitpid, so a host blocked writing into a full pipe
  // can still exit.
  while (readSome(-1)) {
  }
  Run run;
  int status = 0;
  waitpid(pid_, &status, 0);
  finished_ = true;
  run.output = output_;
  run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  // A death by signal reads as 128 plus the signal number, so a SIGKILL gives 137.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);)
    if (startsWith(line, "KT ")) run.lines.push_back(line.substr(3));
  return run;
}

// The host's path is made absolute because the child changes into the data folder before it starts
// the host.
Trial::Trial(const std::string& host, const std::string& module) : host_(fs::absolute(host)) {
  char pattern[] = "/tmp/kill_trial.XXXXXX";
  folder_ = mkdtemp(pattern);
  fs::copy_file(module, folder_ / "kill_trial.q86");
  std::ofstream(folder_ / "qvo.ycf") << "[QVO]\nSysStackSize = 0x40000\n";
}

Trial::~Trial() {
  if (keep_)
    std::printf("kill trial: the data folder is kept in %s\n", folder_.c_str());
  else
    fs::remove_all(folder_);
}

HostProcess Trial::launch(const char* mode, uint64_t done) const {
  if (mode) std::ofstream(folder_ / "trial.txt") << done << " " << mode << "\n";
  int pipeEnds[2];
  // O_CLOEXEC closes both pipe ends in the host at exec; the copies that dup2 makes on its output
  // descriptors do not carry the flag, so only those survive.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) std::abort();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    dup2(pipeEnds[1], STDERR_FILENO);
    if (chdir(folder_.c_str()) != 0) _exit(127);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The module's lines are debugger output: into the pipe, also when the
    // driver runs outside the tests (kill_trial_1000), not into a log file.
    setenv("QVO_DEBUG_OUTPUT", "1", 1);
    execl(host_.c_str(), host_.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The driver closes its write end so that the pipe reports an end once the host's copies are
  // gone.
  close(pipeEnds[1]);
  return HostProcess(pid, pipeEnds[0]);
}

Run Trial::start(const char* mode, uint64_t done, KillPlan plan) const {
  HostProcess host = launch(mode, done);
  // Milliseconds after the start; until the load is reported, a plan
  // that counts from it waits.
  int deadline = plan.afterMs == kNoKill || plan.fromLoaded ? kStartLimitMs : plan.afterMs;
  // A kill counted from the load starts unarmed. Example: with afterMs 200 and fromLoaded, the
  // first deadline is the 60000 ms hang limit; once the output holds "KT loaded" at 850 ms, the
  // deadline becomes 1050.
  bool armed = !plan.fromLoaded, signalled = false, hung = false;
  for (;;) {
    const int elapsed = host.elapsedMs();
    if (!armed && host.output().find("KT loaded") != std::string::npos) {
      armed = true;
      deadline = elapsed + plan.afterMs;
    }
    if (!signalled && elapsed >= deadline) {
      // A kill at the hang limit, either while still waiting for the load or with no kill planned,
      // marks the run hung.
      hung = !armed || plan.afterMs == kNoKill;
      host.kill();
      signalled = true;
    }
    // After the kill, reading goes on without a limit until the output ends.
    if (!host.readSome(signalled ? -1 : deadline - elapsed)) break;
  }
  Run run = host.finish();
  run.hung = hung;
  return run;
}

bool said(const Run& run, const std::string& line) {
  return std::find(run.lines.begin(), run.lines.end(), line) != run.lines.end();
}

std::string lineAfter(const Run& run, const std::string& head) {
  for (const std::string& line : run.lines)
    if (startsWith(line, head)) return line.substr(head.size());
  return "";
}

// Works on raw output, so it also applies to a live HostProcess. The offset 8 skips "KT done ",
// and the largest number wins.
uint64_t lastDone(const std::string& output) {
  uint64_t done = 0;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (startsWith(line, "KT done ")) done = std::max<uint64_t>(done, std::strtoull(line.c_str() + 8, nullptr, 10));
  return done;
}

}  // namespace killtrial
