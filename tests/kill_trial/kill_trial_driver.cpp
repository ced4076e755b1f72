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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tests/kill_trial/trial_model.h"
#include "tests/kill_trial/trial_runner.h"

namespace fs = std::filesystem;
using namespace killtrial;

namespace {

struct Figures {
  int kills = 0, inStartUp = 0, inOperation = 0, betweenOperations = 0;
  int checks = 0, lost = 0, broughtBack = 0, rolledBack = 0, other = 0;
};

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
