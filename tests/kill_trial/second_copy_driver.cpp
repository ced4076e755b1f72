// Two copies of the game on one data folder: while the first runs the
// trial's operations, a second start says in one line that the game
// already runs there and ends with status 1 within 5 s, writing nothing
// (no debug output's log); the first goes on. Once the first is killed
// with SIGKILL, a start runs as ever and loads the first's saves whole:
// the state after its last completed operation, or after the one in
// flight.
//
//   second_copy_driver <host> <module>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/kill_trial/trial_model.h"
#include "tests/kill_trial/trial_runner.h"

using namespace killtrial;

namespace {

// How long a second copy may take to refuse the folder.
constexpr int kRefusalLimitMs = 5000;
constexpr char kRefusal[] = "The game already runs on this data folder";

int fail(Trial& trial, const std::string& what, const std::string& output) {
  trial.keep();
  std::printf("second copy: %s\noutput was:\n%s\n", what.c_str(), output.c_str());
  return 1;
}

std::string doneLine(uint64_t n) { return "KT done " + std::to_string(n) + "\n"; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <host> <module>\n", argv[0]);
    return 2;
  }
  Trial trial(argv[1], argv[2]);
  HostProcess first = trial.launch("run", 0);
  if (!first.readUntil(doneLine(3), kStartLimitMs)) return fail(trial, "the first copy did not start", first.output());

  // The orders are the first's: a second copy that ran would act on them.
  HostProcess second = trial.launch(nullptr, 0);
  const bool ended = second.readToEnd(kRefusalLimitMs);
  if (!ended) second.kill();
  const int refusalMs = second.elapsedMs();
  const Run refused = second.finish();
  if (!ended) return fail(trial, "the second copy did not end within 5 s", refused.output);
  if (refused.status != 1)
    return fail(trial, "the second copy ended with status " + std::to_string(refused.status), refused.output);
  if (refused.output.rfind(kRefusal, 0) != 0 || refused.output.find('\n') + 1 != refused.output.size())
    return fail(trial, "the second copy did not say the one line", refused.output);
  if (std::filesystem::exists(trial.folder() / "debug_output.log"))
    return fail(trial, "the second copy made a debug output's log in the folder", refused.output);

  // The first goes on: operations complete after all it said before.
  for (size_t had = std::string::npos; had != first.output().size();) {
    had = first.output().size();
    first.readSome(0);
  }
  if (!first.readUntil(doneLine(lastDone(first.output()) + 2), kStartLimitMs))
    return fail(trial, "the first copy stopped when the second started", first.output());

  first.kill();
  const Run killed = first.finish();
  const uint64_t done = lastDone(killed.output);
  const Run last = trial.start("check", done);
  State loaded;
  if (last.status != 0 || !parseState(lineAfter(last, "loaded "), loaded))
    return fail(trial, "the start after the first was killed did not run", last.output);
  const State before = stateAfter(done);
  if (!judge(loaded, before, apply(before, done + 1), step(done + 1)).empty())
    return fail(trial, "the first's saves are not whole: " + loaded.text() + " after " + before.text(), last.output);
  std::printf("second copy: refused in %d ms with \"%s\"; the first went on to operation %llu, and after its kill "
              "a start loaded its saves whole\n",
              refusalMs, refused.output.substr(0, refused.output.size() - 1).c_str(),
              static_cast<unsigned long long>(done));
  return 0;
}
