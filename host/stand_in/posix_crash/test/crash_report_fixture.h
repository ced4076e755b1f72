// The crash reports' fixture: each crash in a child process of its own.
// The child boots the parts of the host a crash report uses and runs the
// game's main under the guard, which ends it at a crash; the parent waits
// for it (killing it after 20 s) and reads its exit, its debugger output,
// the facts it told, and the log and dump it left.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/core/crash/crash_dump_format.h"

namespace crash_test {

namespace fs = std::filesystem;

// ---- the child's side ------------------------------------------------------------------

// A fact the child reports to the parent: one "name value" line.
void tell(const char* name, long long value);

// The parts of the host the report uses, as while the game's main runs.
void bootHost(const std::vector<std::pair<const char*, const char*>>& settings = {});

// Runs the game's main under the guard; a main that returns tells so.
void runMain(const char* (*main)(const void*));

// ---- the parent's side -----------------------------------------------------------------

struct ChildRun {
  int waitStatus = 0;
  bool hung = false;                        // killed after the deadline
  std::string output;                       // the debugger output (standard error)
  std::map<std::string, long long> facts;  // what the child told

  bool exitedWith(int status) const { return WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == status; }
  bool killedBy(int signal) const { return WIFSIGNALED(waitStatus) && WTERMSIG(waitStatus) == signal; }
  long long fact(const std::string& name) const {
    const auto found = facts.find(name);
    return found == facts.end() ? -999 : found->second;
  }
};

std::string readFile(const fs::path& path);

size_t countOf(const std::string& text, const std::string& part);

// The crash log up to its stack section.
std::string crashLogText(const std::string& crashText);

// One line of the stack section: "#<n> <object>+0x<offset> <path>", or
// "#<n> 0x<address>" outside every object (object and path empty).
struct StackLine {
  std::string object;
  uint64_t offset = 0;  // or the address
  std::string path;
};

std::vector<StackLine> stackOf(const std::string& log);

// The test program's load address, and its file as the report names it.
uint64_t loadAddress();
std::string programPath();

// The offset of a function's code in the test program.
uint64_t offsetOf(const void* function);

uint64_t hex(const std::string& text);

struct Dump {
  qvoCrashDumpHeader header;
  std::vector<qvoCrashDumpSection> sections;
  std::string maps;
  bool wellFormed = false;
};

Dump readDump(const fs::path& path);

class CrashReport : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qvo-crash-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(data());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // The data folder the child runs in; the dump goes to the folder above.
  fs::path data() const { return root_ / "data"; }

  // Runs body() in a child process inside the data folder. A traced child
  // has the parent as its debugger, which hands every signal on.
  template <typename Body>
  ChildRun runChild(Body body, bool traced = false) {
    const fs::path out = root_ / "stdout.txt", err = root_ / "stderr.txt";
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      if (traced) ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
      const int outFile = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int errFile = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(outFile, STDOUT_FILENO);
      dup2(errFile, STDERR_FILENO);
      if (chdir(data().c_str()) != 0) _exit(92);
      body();
      tell("finished", 1);
      _exit(0);
    }
    // A child that has not ended by the deadline hangs: it is killed.
    ChildRun run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      const pid_t waited = waitpid(child, &run.waitStatus, WNOHANG);
      if (waited == 0) {
        if (std::chrono::steady_clock::now() < deadline) {
          usleep(2000);
          continue;
        }
        run.hung = true;
        kill(child, SIGKILL);
        waitpid(child, &run.waitStatus, 0);
        break;
      }
      if (waited != child || !WIFSTOPPED(run.waitStatus)) break;
      ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(uintptr_t(WSTOPSIG(run.waitStatus))));
    }
    run.output = readFile(err);
    std::istringstream facts(readFile(out));
    std::string name;
    long long value;
    while (facts >> name >> value) run.facts[name] = value;
    return run;
  }

  std::vector<fs::path> filesIn(const fs::path& folder, const std::string& prefix) const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
  }
  std::vector<fs::path> crashLogs() const { return filesIn(data(), "crashlog-"); }
  // The dump goes beside the log; nothing lands in the folder above.
  std::vector<fs::path> dumps() const {
    EXPECT_TRUE(filesIn(root_, "MiniDump").empty());
    return filesIn(data(), "MiniDump");
  }

  fs::path root_;
};

}  // namespace crash_test
