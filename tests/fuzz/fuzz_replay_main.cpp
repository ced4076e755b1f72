// The regression replay of a fuzz target, built with the ordinary compiler:
// every file of the folders named on the command line (and every file
// named itself) goes once through the target's entry, in name order. A
// folder that does not exist is passed over (a target without faults has
// no regressions folder), but a run that finds no input at all fails. A
// fault stops the run as it would stop the fuzzer; the last line counts
// the inputs.
// Two faults a single pass would not show also fail the run:
// - an input still running after kHungSeconds: the walk of a reader that
//   never ends, named with the input, rather than a test that waits for
//   CTest's own limit;
// - a file left in the temporary folder: the replay gives the target a
//   temporary folder of its own (TMPDIR) and looks into it once the
//   target's own clean-up at exit has run.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// As long as `make fuzz` lets an input run before it counts as hung: inputs
// take milliseconds, but a loaded machine stalls a sanitized run for
// seconds that are not its own.
constexpr unsigned kHungSeconds = 30;

// The hang's message, naming the input being replayed: written from a
// signal handler, so made beforehand in a fixed buffer.
char g_hungMessage[4200];

// The replay's temporary folder, and its path for the signal handler.
std::filesystem::path g_temporary;
char g_temporaryPath[4096];

void onHung(int) {
  const ssize_t ignored = write(STDERR_FILENO, g_hungMessage, strnlen(g_hungMessage, sizeof g_hungMessage));
  (void)ignored;
  rmdir(g_temporaryPath);  // when the target has left nothing in it
  _exit(1);
}

// Runs after every clean-up the target registered at exit (those come
// later, so run earlier).
void checkTemporaryFolder() {
  std::error_code error;
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(g_temporary, error))
    left.push_back(entry.path().filename().string());
  std::filesystem::remove_all(g_temporary, error);
  if (left.empty()) return;
  std::sort(left.begin(), left.end());
  for (const std::string& name : left) std::fprintf(stderr, "replay: left in the temporary folder: %s\n", name.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

bool makeTemporaryFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/qvo-replay-XXXXXX";
  if (!mkdtemp(pattern.data())) return false;
  g_temporary = pattern;
  std::snprintf(g_temporaryPath, sizeof g_temporaryPath, "%s", pattern.c_str());
  setenv("TMPDIR", pattern.c_str(), 1);
  std::atexit(checkTemporaryFolder);
  return true;
}

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  if (!makeTemporaryFolder()) {
    std::fprintf(stderr, "replay: no temporary folder: %s\n", std::strerror(errno));
    return 1;
  }
  signal(SIGALRM, onHung);
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path path(argv[i]);
    if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    } else if (std::filesystem::is_regular_file(path)) {
      inputs.push_back(path);
    }
  }
  std::sort(inputs.begin(), inputs.end());
  for (const auto& path : inputs) {
    const std::vector<uint8_t> bytes = readFile(path);
    std::snprintf(g_hungMessage, sizeof g_hungMessage, "replay: still running after %u s, hung: %s\n", kHungSeconds,
                  path.c_str());
    // An empty vector's data may be null; the fuzzer never hands null.
    static const uint8_t kNothing = 0;
    alarm(kHungSeconds);
    LLVMFuzzerTestOneInput(bytes.empty() ? &kNothing : bytes.data(), bytes.size());
    alarm(0);
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "replay: no input found\n");
    return 1;
  }
  std::printf("replay: %zu inputs, none failed\n", inputs.size());
  return 0;
}
