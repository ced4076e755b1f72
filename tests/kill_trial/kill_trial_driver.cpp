// The kill trial's driver: runs the host with the trial module in a fresh
// data folder, kills it with SIGKILL at random instants (seeded), and at
// every start compares the player data the module loaded with the log of
// completed operations: the state after the last completed one, or after
// the one in flight (or, for a run's end, its achievements alone) are
// sound; anything else is counted as lost, brought back, rolled back or
// other. After the kills a start that only loads, and one with the index
// damaged beyond its copies, must load every profile.
//
//   kill_trial_driver <host> <module> <kills> <seed>
//
// Prints the figures; exit status 0 when nothing was lost, brought back,
// rolled back or otherwise wrong. A failing trial keeps its data folder
// (under /tmp) and prints where.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/kill_trial/trial_model.h"

namespace fs = std::filesystem;
using namespace killtrial;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kNoKill = -1;
// A start that takes longer than this has hung.
constexpr int kStartLimitMs = 60000;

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

struct Figures {
  int kills = 0, inStartUp = 0, inOperation = 0, betweenOperations = 0;
  int checks = 0, lost = 0, broughtBack = 0, rolledBack = 0, other = 0;
};

bool startsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

class Trial {
 public:
  Trial(const std::string& host, const std::string& module) : host_(fs::absolute(host)) {
    char pattern[] = "/tmp/kill_trial.XXXXXX";
    folder_ = mkdtemp(pattern);
    fs::copy_file(module, folder_ / "kill_trial.q86");
    std::ofstream(folder_ / "qvo.ycf") << "[QVO]\nSysStackSize = 0x40000\n";
  }
  ~Trial() {
    if (keep_)
      std::printf("kill trial: the data folder is kept in %s\n", folder_.c_str());
    else
      fs::remove_all(folder_);
  }

  const fs::path& folder() const { return folder_; }
  // A failing trial keeps its data folder to be looked at.
  void keep() { keep_ = true; }

  // Starts the host and kills it as the plan says, unless it ends first;
  // a start that hangs is killed too, and marked so.
  Run start(const char* mode, uint64_t done, KillPlan plan = {}) const {
    std::ofstream(folder_ / "trial.txt") << done << " " << mode << "\n";
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) std::abort();
    const auto started = Clock::now();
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
    close(pipeEnds[1]);
    Run run;
    // Milliseconds after the start; until the load is reported, a plan
    // that counts from it waits.
    int deadline = plan.afterMs == kNoKill || plan.fromLoaded ? kStartLimitMs : plan.afterMs;
    bool armed = !plan.fromLoaded, signalled = false;
    for (;;) {
      const int elapsed = int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count());
      if (!armed && run.output.find("KT loaded") != std::string::npos) {
        armed = true;
        deadline = elapsed + plan.afterMs;
      }
      if (!signalled && elapsed >= deadline) {
        run.hung = !armed || plan.afterMs == kNoKill;
        kill(pid, SIGKILL);
        signalled = true;
      }
      pollfd readable{pipeEnds[0], POLLIN, 0};
      if (poll(&readable, 1, signalled ? -1 : deadline - elapsed) == 0) continue;
      char buffer[4096];
      const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
      if (got <= 0) break;
      run.output.append(buffer, size_t(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
      if (startsWith(line, "KT ")) run.lines.push_back(line.substr(3));
    return run;
  }

 private:
  std::string host_;
  fs::path folder_;
  bool keep_ = false;
};

bool said(const Run& run, const std::string& line) {
  return std::find(run.lines.begin(), run.lines.end(), line) != run.lines.end();
}

// The first line of a run that starts with `head`, without it; empty when none.
std::string lineAfter(const Run& run, const std::string& head) {
  for (const std::string& line : run.lines)
    if (startsWith(line, head)) return line.substr(head.size());
  return "";
}

// What a start loaded compared with the state before the operation in
// flight and after it; empty when sound, else the kind of the fault.
std::string judge(const State& loaded, const State& before, const State& after, const Step& inFlight) {
  if (loaded == before || loaded == after) return "";
  if (inFlight.operation == Operation::kRunEnd && loaded == achievementsOnly(before, after)) return "";
  for (const Profile& profile : loaded.profiles) {
    const Profile* had = before.find(profile.name);
    if (!had && !after.find(profile.name)) return "brought back";
    if (had && inFlight.operation == Operation::kRemoveThrowAway && profile.name == kThrowAway && !(profile == *had))
      return "brought back";
  }
  for (const Profile& had : before.profiles) {
    const Profile* now = loaded.find(had.name);
    if (!now && after.find(had.name)) return "lost";
    if (now && now->coins == 0 && now->glass == 0 && (had.coins != 0 || had.glass != 0)) return "lost";
  }
  for (const std::string& name : before.achievements)
    if (std::find(loaded.achievements.begin(), loaded.achievements.end(), name) == loaded.achievements.end())
      return "lost";
  for (const Profile& had : before.profiles) {
    const Profile* now = loaded.find(had.name);
    if (now && (now->coins < had.coins || now->glass < had.glass)) return "rolled back";
  }
  if (loaded.active != before.active && loaded.active != after.active) return "rolled back";
  return "other";
}

int fail(Trial& trial, const std::string& what, const Run& run) {
  trial.keep();
  std::printf("kill trial: %s\noutput was:\n%s\n", what.c_str(), run.output.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <host> <module> <kills> <seed>\n", argv[0]);
    return 2;
  }
  Trial trial(argv[1], argv[2]);
  const int kills = std::atoi(argv[3]);
  std::mt19937 random(uint32_t(std::strtoul(argv[4], nullptr, 10)));

  // A start that only loads sets the scale of the kill instants, whatever
  // the machine's speed: one kill in three comes during a start-up, the
  // others as long into the operations.
  const auto probeStart = Clock::now();
  const Run probe = trial.start("check", 0);
  if (probe.status != 0 || !said(probe, "checked"))
    return fail(trial, "the first start did not load and end", probe);
  const int startMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - probeStart).count());
  std::uniform_int_distribution<int> instant(0, startMs);
  std::bernoulli_distribution duringStartUp(1.0 / 3);

  Figures figures;
  uint64_t done = 0;
  State before = stateAfter(0);
  int reported = 0;
  for (int k = 0; k < kills; ++k) {
    const bool early = duringStartUp(random);
    const Run run = trial.start("run", done, KillPlan{instant(random), !early});
    if (!run.killed || run.hung)
      return fail(trial, run.hung ? "a start hung" : "the host ended by itself (status " + std::to_string(run.status) + ")",
                  run);
    ++figures.kills;

    State after = apply(before, done + 1);
    const std::string loadedText = lineAfter(run, "loaded ");
    if (!loadedText.empty()) {
      State loaded;
      if (!parseState(loadedText, loaded)) return fail(trial, "an unreadable report: " + loadedText, run);
      ++figures.checks;
      const std::string fault = judge(loaded, before, after, step(done + 1));
      if (fault == "lost") ++figures.lost;
      if (fault == "brought back") ++figures.broughtBack;
      if (fault == "rolled back") ++figures.rolledBack;
      if (fault == "other") ++figures.other;
      if (!fault.empty() && reported++ < 5)
        std::printf("%s after operation %llu:\n  loaded %s\n  before %s\n  after  %s\n", fault.c_str(),
                    static_cast<unsigned long long>(done), loaded.text().c_str(), before.text().c_str(),
                    after.text().c_str());
      // As the module does: an operation whose files landed before its report.
      if (loaded == after) {
        before = std::move(after);
        ++done;
      }
    }

    std::string phase = "start-up";
    for (const std::string& line : run.lines) {
      if (startsWith(line, "begin ")) phase = "operation";
      if (startsWith(line, "done ")) {
        phase = "between";
        for (const uint64_t n = std::strtoull(line.c_str() + 5, nullptr, 10); done < n;) before = apply(before, ++done);
      }
    }
    (phase == "start-up" ? figures.inStartUp : phase == "operation" ? figures.inOperation : figures.betweenOperations)++;
  }

  std::printf(
      "kill trial: %d kills (%d during a start-up, %d during an operation, %d between operations); %d checks: "
      "%d lost, %d brought back, %d rolled back, %d other; %llu operations completed (a start that only loads "
      "took %d ms)\n",
      figures.kills, figures.inStartUp, figures.inOperation, figures.betweenOperations, figures.checks, figures.lost,
      figures.broughtBack, figures.rolledBack, figures.other, static_cast<unsigned long long>(done), startMs);

  // The saves load as the log says, with no kill, and again with the
  // index damaged beyond its copies: the records name every profile.
  const Run last = trial.start("check", done);
  State loaded;
  bool sound = last.status == 0 && parseState(lineAfter(last, "loaded "), loaded);
  if (!sound || !judge(loaded, before, apply(before, done + 1), step(done + 1)).empty())
    return fail(trial, "the last start did not load the last state: " + before.text(), last);
  const fs::path index = trial.folder() / "saves" / "colgen.rao";
  std::ofstream(index, std::ios::trunc) << "<ActiveUser Name=";
  for (const char* copy : {".new", ".bak"}) fs::remove(index.string() + copy);
  const Run rebuilt = trial.start("check", done);
  State listed;
  sound = rebuilt.status == 0 && parseState(lineAfter(rebuilt, "loaded "), listed);
  for (const Profile& profile : loaded.profiles) {
    const Profile* found = listed.find(profile.name);
    // A throw-away profile may have left an older record behind.
    sound = sound && found && (profile.name == kThrowAway || *found == profile);
  }
  if (!sound) return fail(trial, "the rebuilt index lost a profile of " + loaded.text(), rebuilt);
  std::printf("kill trial: the last start loaded the last state; the rebuilt index lists every profile\n");

  if (figures.lost + figures.broughtBack + figures.rolledBack + figures.other == 0) return 0;
  trial.keep();
  return 1;
}
