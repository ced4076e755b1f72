// Starting the real host with the trial module in a data folder of its own
// and reading what it says: the drivers of the kill trial share it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace killtrial {

using Clock = std::chrono::steady_clock;

inline constexpr int kNoKill = -1;
// A start that takes longer than this has hung.
inline constexpr int kStartLimitMs = 60000;

// When a start is killed: `afterMs` after the start, or after the module
// reported what it loaded; never with kNoKill.
struct KillPlan {
  int afterMs = kNoKill;
  bool fromLoaded = false;
};

struct Run {
  std::vector<std::string> lines;  // the module's "KT" lines, without the head
  std::string output;              // everything, for a report
  bool killed = false;
  bool hung = false;  // killed for taking too long
  int status = 0;     // the exit status when not killed
};

// A host started and not yet waited for; its standard output and error
// come through one pipe.
class HostProcess {
 public:
  HostProcess(pid_t pid, int output);
  HostProcess(HostProcess&& other) noexcept;
  HostProcess& operator=(HostProcess&&) = delete;
  ~HostProcess();

  int elapsedMs() const;
  const std::string& output() const { return output_; }
  // Waits up to `limitMs` (-1: no limit) for output and takes what came;
  // false once the output has ended.
  bool readSome(int limitMs);
  // Reads until the output holds `text`; false when it ended, or `limitMs`
  // passed, first.
  bool readUntil(const std::string& text, int limitMs);
  // Reads until the output ends; false when `limitMs` passed first.
  bool readToEnd(int limitMs);
  void kill();
  // Reads to the end of the output and waits for the process.
  Run finish();

 private:
  pid_t pid_;
  int output_fd_;
  Clock::time_point started_ = Clock::now();
  std::string output_;
  bool finished_ = false;
};

// A fresh data folder holding the trial module, removed at the end unless
// kept.
class Trial {
 public:
  Trial(const std::string& host, const std::string& module);
  ~Trial();

  const std::filesystem::path& folder() const { return folder_; }
  // A failing trial keeps its data folder to be looked at.
  void keep() { keep_ = true; }

  // Starts the host in the folder, with the orders "<done> <mode>" for the
  // module unless `mode` is null (the orders already there stay).
  HostProcess launch(const char* mode, uint64_t done) const;
  // Starts the host and kills it as the plan says, unless it ends first;
  // a start that hangs is killed too, and marked so.
  Run start(const char* mode, uint64_t done, KillPlan plan = {}) const;

 private:
  std::string host_;
  std::filesystem::path folder_;
  bool keep_ = false;
};

bool startsWith(const std::string& text, const std::string& head);
bool said(const Run& run, const std::string& line);
// The first line of a run that starts with `head`, without it; empty when none.
std::string lineAfter(const Run& run, const std::string& head);
// The number of the last operation the output reports done; 0 when none.
uint64_t lastDone(const std::string& output);

}  // namespace killtrial
