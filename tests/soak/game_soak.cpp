// game_soak: the real game under a restless player. Each seed runs the
// soak module (soak_main.cpp) in the real host on a fresh copy of the sample
// data, under a virtual X server of its worker, for the frames asked; when
// the game quits, the host starts again on the same copy and the seed's
// input goes on from the next frame. A run that ends any other way is a
// finding: a crash (status 2, with the crash log resolved to lines), a
// sanitizer's report, another status, or a hang.
//   game_soak [--seeds N [--first-seed S] | --seed S [--seed S ...]] [--frames M]
//             [--jobs J] [--asan] [--through-host] [--name-field] [--module FILE] [--window WxH]
//             [--work FOLDER] [--keep]
// --seeds runs N seeds from S (1 unless given); --seed runs the seeds
// named. --asan runs the module over the sanitizer build of the game;
// --through-host hands the input to the host's window procedure, which
// passes it on through its keyboard and pointer devices and callbacks, as
// in play (the input the host cannot make, the menu key, is left out);
// --name-field keeps the game at the name field of a new profile (the
// soak goes from the main menu to the profiles and opens the dialog), so
// that most letters are typed into a text field;
// --module runs another build of the soak module (one of an older version,
// say). The window is 160 x 120 unless --window says otherwise: the game
// lays itself out for any window, and a small one leaves the time to the
// game rather than to the software renderer's filling of pixels. Prints a
// line a seed and a summary: frames reached, screens visited, the resident
// memory of the longest run at its start and end (at its end also against
// the budget of the textures alive, with the free pages glibc keeps and the
// resident memory once malloc_trim handed them back), and each finding
// with its seed and frame and the command that replays it. Exit status: 0 without a
// finding, 1 with one, 2 for bad arguments or a host that cannot be staged.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavformat/version_major.h>
}

#include "tests/fixtures/virtual_display/virtual_display.h"

namespace fs = std::filesystem;

namespace {

// What the build tells the program.
struct Paths {
  std::string host = QVO_SOAK_HOST;
  std::string module = QVO_SOAK_MODULE;
  std::string asanModule = QVO_SOAK_ASAN_MODULE;
  std::string data = QVO_SOAK_DATA;
  std::string stage = QVO_SOAK_STAGE;
  std::string linesTool = QVO_SOAK_LINES_TOOL;
  std::string asanRuntime = QVO_SOAK_ASAN_RUNTIME;
};

struct Options {
  int64_t firstSeed = 1;
  int64_t seeds = 1;
  std::vector<int64_t> chosenSeeds;  // --seed, given once or more: these instead
  int64_t frames = 3000;
  int jobs = 1;
  int width = 160, height = 120;
  bool asan = false;
  bool throughHost = false;
  bool atNameField = false;
  bool keep = false;
  std::string work;
  std::string module;  // empty: the build's soak module of the flavour asked for
};

// A line of output is at least this late: a run that says nothing for
// longer hangs.
constexpr auto kSilenceLimit = std::chrono::seconds(180);
// Resident memory is read every so many frames of a run, the first time
// well after the preloader.
constexpr int64_t kRssEvery = 1000;
// Lines of other output a run keeps (a sanitizer's report fits), and the
// lines of them a finding shows.
constexpr size_t kKeptLines = 400;
// Tries more for a host that never reaches the game's first frame.
constexpr int kStartRetries = 3;
constexpr size_t kShownLines = 40;

// ---- one run of the host --------------------------------------------------------------------

struct RssSample {
  int64_t frame;
  long kilobytes;
};

// The module's memory line (replay::memoryFigures), the figures used here.
struct MemoryFigures {
  long rssKb = -1;
  int64_t textureBytes = -1;
  long glibcFreeKb = -1;
};

MemoryFigures readMemoryFigures(std::istream& in) {
  MemoryFigures figures;
  long hwmKb = 0, textures = 0, anonKb = 0, fileKb = 0, glibcUsedKb = 0;
  in >> figures.rssKb >> hwmKb >> textures >> figures.textureBytes >> anonKb >> fileKb >> glibcUsedKb >>
      figures.glibcFreeKb;
  return in ? figures : MemoryFigures();
}

// What the process may hold with these textures alive: each texture twice
// (the driver's storage and the GL layer's copy kept for a context loss)
// and 40 MB besides.
long budgetKb(const MemoryFigures& figures) { return long(2 * figures.textureBytes / 1024) + 40 * 1024; }

struct HostRun {
  int status = -1;  // wait status
  bool hung = false;
  int64_t startFrame = 0;
  int64_t lastFrame = 0;
  int64_t quitFrame = 0;
  int64_t typed = 0;  // characters typed into text fields
  bool done = false;
  std::set<std::string> screens;
  std::vector<RssSample> rss;
  MemoryFigures atEnd, trimmed;  // the module's at its last frame, and once glibc's free pages went back
  std::deque<std::string> otherLines;  // the last lines that are not the module's
  std::string hangStacks;  // of a hung run: where its threads, and its children's, were
};

long residentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

std::string runCommand(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
    pclose(pipe);
  }
  return output;
}

// The processes a process started and that still run.
std::vector<pid_t> childrenOf(pid_t pid) {
  std::vector<pid_t> children;
  const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : fs::directory_iterator(tasks, error)) {
    std::ifstream list(task.path() / "children");
    for (pid_t child; list >> child;) children.push_back(child);
  }
  return children;
}

// Where each thread of a hung process waits: its stack through gdb where
// gdb can attach, else the kernel's name for the wait. Its children too: a
// process that waits on a child it forked hangs in the child.
std::string stacksOf(pid_t pid) {
  std::ostringstream stacks;
  std::istringstream lines(runCommand("command -v gdb >/dev/null && gdb -nx -batch -p " + std::to_string(pid) +
                                      " -ex 'set print frame-arguments none' -ex 'thread apply all bt 24' 2>/dev/null"));
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("Thread ", 0) == 0 || line.rfind("#", 0) == 0) stacks << line << "\n";
  if (stacks.tellp() == 0) {
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : fs::directory_iterator(tasks, error)) {
      std::string name, wait;
      std::getline(std::ifstream(task.path() / "comm"), name);
      std::getline(std::ifstream(task.path() / "wchan"), wait);
      stacks << "thread " << task.path().filename().string() << " (" << name << "): waits in " << wait << "\n";
    }
  }
  std::string text = "process " + std::to_string(pid) + ":\n" + stacks.str();
  for (pid_t child : childrenOf(pid)) text += stacksOf(child);
  return text;
}

void readLine(const std::string& line, pid_t pid, HostRun& run) {
  if (line.rfind("SOAK: ", 0) != 0) {
    run.otherLines.push_back(line);
    if (run.otherLines.size() > kKeptLines) run.otherLines.pop_front();
    return;
  }
  std::istringstream in(line.substr(6));
  int64_t frame = 0;
  std::string word;
  if (!(in >> frame)) return;  // "start", "no soak.cfg"
  in >> word;
  if (word == "quit") {
    run.quitFrame = frame;
  } else if (word == "done") {
    run.done = true;
  } else if (word == "typed") {
    in >> run.typed;
  } else if (word == "memory") {
    run.atEnd = readMemoryFigures(in);
  } else if (word == "trimmed") {
    run.trimmed = readMemoryFigures(in);
  } else if (word == "screens") {
    std::string screens;
    in >> screens;
    std::stringstream names(screens);
    for (std::string name; std::getline(names, name, '+');) run.screens.insert(name);
  } else {
    if (run.lastFrame == 0) run.startFrame = frame;
    if (frame > run.startFrame && (frame - run.startFrame) % kRssEvery == 0)
      run.rss.push_back({frame, residentKilobytes(pid)});
    run.lastFrame = frame;
  }
}

std::vector<std::string> environmentFor(const Paths& paths, const Options& options, int display) {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable; ++variable) {
    const std::string text = *variable;
    if (text.rfind("DISPLAY=", 0) == 0 || text.rfind("LD_PRELOAD=", 0) == 0 ||
        text.rfind("QVO_DEBUG_OUTPUT=", 0) == 0)
      continue;
    environment.push_back(text);
  }
  environment.push_back("DISPLAY=:" + std::to_string(display));
  // The module's lines (frames, screens, memory) are the debugger output:
  // without this they go to the data folder's log, and a run that says
  // nothing on its pipe looks hung.
  environment.push_back("QVO_DEBUG_OUTPUT=1");
  environment.push_back("SDL_AUDIODRIVER=dummy");
  environment.push_back("QVO_NO_DIALOGS=1");
  // Mesa's software renderer draws on the calling thread: no thread of its
  // own to wait for, in a run that has one core at most.
  environment.push_back("LP_NUM_THREADS=0");
  if (options.asan) {
    // The sanitizer's run time must come first in a host that has none.
    // Loaded so, it starts inside the first library start-up that allocates:
    // without FFmpeg's libraries that is libgpg-error's bindtextdomain, and
    // the sanitizer's start asks dlerror for a message while that call holds
    // gettext's lock for writing. glibc refuses the nested read lock, and its
    // unlock then releases the writer's, leaving the lock one reader short
    // for the rest of the process: the next bindtextdomain, in the start of
    // a library the host loads later (FFmpeg's, through GnuTLS), waits for
    // ever. With FFmpeg's libraries loaded beside it (as when the host
    // linked them), an earlier library start-up allocates and the sanitizer
    // starts outside that lock. The shipped host, without the sanitizer,
    // loads them when it first plays media.
    environment.push_back("LD_PRELOAD=" + paths.asanRuntime + ":libavformat.so." +
                          std::to_string(LIBAVFORMAT_VERSION_MAJOR));
    environment.push_back("ASAN_OPTIONS=detect_leaks=0:allow_user_segv_handler=1");
    environment.push_back("UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1");
  }
  return environment;
}

HostRun runHost(const Paths& paths, const Options& options, const fs::path& bin, const fs::path& data,
                int display) {
  HostRun run;
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return run;
  const std::vector<std::string> environment = environmentFor(paths, options, display);
  std::vector<char*> environmentPointers;
  for (const std::string& text : environment) environmentPointers.push_back(const_cast<char*>(text.c_str()));
  environmentPointers.push_back(nullptr);
  const std::string host = (bin / "qvo_release").string();
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    dup2(pipeEnds[1], STDERR_FILENO);
    if (chdir(data.c_str()) != 0) _exit(126);
    char* arguments[] = {const_cast<char*>(host.c_str()), nullptr};
    execve(host.c_str(), arguments, environmentPointers.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  std::string pending;
  char buffer[65536];
  auto lastOutput = std::chrono::steady_clock::now();
  for (;;) {
    pollfd waiting = {pipeEnds[0], POLLIN, 0};
    const int ready = poll(&waiting, 1, 1000);
    if (ready > 0) {
      const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
      if (got <= 0) break;
      lastOutput = std::chrono::steady_clock::now();
      pending.append(buffer, size_t(got));
      for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
        readLine(pending.substr(0, end), child, run);
    } else if (std::chrono::steady_clock::now() - lastOutput > kSilenceLimit) {
      run.hung = true;
      run.hangStacks = stacksOf(child);
      for (pid_t forked : childrenOf(child)) kill(forked, SIGKILL);
      kill(child, SIGKILL);
      break;
    }
  }
  close(pipeEnds[0]);
  waitpid(child, &run.status, 0);
  return run;
}

// A host that ended quietly before the game's first frame: the window
// system did not come up in time.
bool neverStarted(const HostRun& run) {
  return run.lastFrame == 0 && !run.hung && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
}

// ---- one seed -----------------------------------------------------------------------------

struct SeedResult {
  int64_t seed = 0;
  int64_t frames = 0;  // the last frame reached
  int quits = 0;
  int64_t typed = 0;  // characters typed into text fields
  std::set<std::string> screens;
  // The longest host run: its frames and its resident memory at its first
  // sample, halfway and at its end (a run whose caches fill as it goes
  // shows the middle equal to the end; a leak does not).
  int64_t longestRunFrames = 0;
  long rssStart = -1, rssMiddle = -1, rssEnd = -1;
  // The longest run's last memory line, and the same once malloc_trim
  // handed glibc's free pages back (at the last frame of the seed only).
  MemoryFigures atEnd, trimmed;
  std::string finding;  // empty: none
  fs::path folder;
};

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// What went wrong in a run that neither quit nor finished.
std::string describeFinding(const Paths& paths, const Options& options, const SeedResult& seed, const HostRun& run,
                            const fs::path& data) {
  std::ostringstream text;
  text << "seed " << seed.seed << " at frame " << run.lastFrame << ": ";
  if (run.hung)
    text << "no output for " << kSilenceLimit.count() << " s (a hang)";
  else if (neverStarted(run))
    text << "the host never reached the game's first frame in " << 1 + kStartRetries << " tries";
  else if (WIFEXITED(run.status))
    text << "exit status " << WEXITSTATUS(run.status) << (WEXITSTATUS(run.status) == 2 ? " (a crash)" : "");
  else if (WIFSIGNALED(run.status))
    text << "killed by signal " << WTERMSIG(run.status);
  text << "\n  replay: game_soak --seed " << seed.seed << " --frames " << run.lastFrame << " --window "
       << options.width << "x" << options.height << (options.asan ? " --asan" : "")
       << (options.throughHost ? " --through-host" : "") << (options.atNameField ? " --name-field" : "");
  // The whole kept output goes to a file; the finding shows a sanitizer's
  // report from its start, or else the last lines.
  const fs::path saved = seed.folder / "host_output.txt";
  std::ofstream out(saved);
  for (const std::string& line : run.otherLines) out << line << "\n";
  text << "\n  output (all of it in " << saved.string() << "):\n";
  auto from = run.otherLines.size() > kShownLines ? run.otherLines.end() - kShownLines : run.otherLines.begin();
  for (auto line = run.otherLines.begin(); line != run.otherLines.end(); ++line)
    if (line->find("ERROR: AddressSanitizer") != std::string::npos || line->find("runtime error:") != std::string::npos) {
      from = line;
      break;
    }
  for (size_t shown = 0; from != run.otherLines.end() && shown < kShownLines; ++from, ++shown)
    text << "    " << *from << "\n";
  if (!run.hangStacks.empty()) {
    std::ofstream(seed.folder / "hang_stacks.txt") << run.hangStacks;
    text << "  where it waited (also in " << (seed.folder / "hang_stacks.txt").string() << "):\n";
    std::istringstream lines(run.hangStacks);
    for (std::string line; std::getline(lines, line);) text << "    " << line << "\n";
  }
  for (const auto& entry : fs::directory_iterator(data)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("crashlog-", 0) != 0) continue;
    text << "  " << entry.path().string() << ":\n";
    std::istringstream lines(runCommand("bash " + quoted(paths.linesTool) + " " + quoted(entry.path().string()) +
                                        " 2>&1"));
    for (std::string line; std::getline(lines, line);) text << "    " << line << "\n";
  }
  return text.str();
}

// The settings' window size: the lines that set it are replaced.
bool setWindow(const fs::path& settings, int width, int height) {
  std::ifstream in(settings);
  if (!in) return false;
  std::string text, line;
  while (std::getline(in, line))
    if (line.rfind("WinWidth", 0) != 0 && line.rfind("WinHeight", 0) != 0) text += line + "\n";
  const size_t section = text.find("[QVO]\n");
  if (section == std::string::npos) return false;
  text.insert(section + 6, "WinWidth = " + std::to_string(width) + "\nWinHeight = " + std::to_string(height) + "\n");
  std::ofstream(settings) << text;
  return true;
}

bool prepareSeed(const Paths& paths, const Options& options, const fs::path& folder) {
  std::error_code error;
  fs::remove_all(folder, error);
  fs::create_directories(folder, error);
  const fs::path data = folder / "data";
  fs::copy(paths.data, data, fs::copy_options::recursive, error);
  if (error) return false;
  // No save, download or Steam state of an earlier run.
  for (const char* name : {"saves", "Saves", "steam_client.xml", "steam_overlay", "track_techno_2048.dz",
                           "track_techno_2048.dz.part", "debug_output.log"})
    fs::remove_all(data / name, error);
  for (const auto& entry : fs::directory_iterator(data))
    if (entry.path().filename().string().rfind("crashlog-", 0) == 0) fs::remove(entry.path(), error);
  const std::string& module = !options.module.empty() ? options.module : options.asan ? paths.asanModule : paths.module;
  fs::copy_file(module, data / "tolvane.q86",
                fs::copy_options::overwrite_existing, error);
  return !error && setWindow(data / "qvo.ycf", options.width, options.height);
}

SeedResult runSeed(const Paths& paths, const Options& options, const fs::path& bin, int64_t seed, int display) {
  SeedResult result;
  result.seed = seed;
  result.folder = fs::path(options.work) / ("seed-" + std::to_string(seed));
  if (!prepareSeed(paths, options, result.folder)) {
    result.finding = "seed " + std::to_string(seed) + ": the data folder could not be prepared";
    return result;
  }
  const fs::path data = result.folder / "data";
  for (int64_t first = 1; first <= options.frames;) {
    std::ofstream(data / "soak.cfg") << seed << ' ' << first << ' ' << options.frames << ' ' << options.width << ' '
                                     << options.height << ' ' << (options.throughHost ? 1 : 0) << ' '
                                     << (options.atNameField ? 1 : 0) << '\n';
    // A host that never reached the game's first frame (a window system
    // too slow to start on a busy machine) gets a few more tries.
    HostRun run = runHost(paths, options, bin, data, display);
    for (int retry = 0; retry < kStartRetries && neverStarted(run); ++retry)
      run = runHost(paths, options, bin, data, display);
    result.screens.insert(run.screens.begin(), run.screens.end());
    result.frames = std::max(result.frames, run.lastFrame);
    result.typed += run.typed;
    // Resident memory is known for runs of at least kRssEvery frames.
    const int64_t runFrames = run.lastFrame > 0 ? run.lastFrame - run.startFrame + 1 : 0;
    if (runFrames > result.longestRunFrames) {
      result.longestRunFrames = runFrames;
      result.rssStart = run.rss.empty() ? -1 : run.rss.front().kilobytes;
      result.rssMiddle = run.rss.empty() ? -1 : run.rss[run.rss.size() / 2].kilobytes;
      result.rssEnd = run.rss.empty() ? -1 : run.rss.back().kilobytes;
      result.atEnd = run.atEnd;
      result.trimmed = run.trimmed;
    }
    const bool clean = !run.hung && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
    if (clean && run.done) break;
    if (clean && run.quitFrame > 0) {
      ++result.quits;
      first = run.quitFrame + 1;
      continue;
    }
    result.finding = describeFinding(paths, options, result, run, data);
    break;
  }
  return result;
}

// ---- the workers ---------------------------------------------------------------------------

struct Totals {
  std::mutex lock;
  std::vector<SeedResult> results;
};

// The longest run's end: its resident memory against the budget of the
// textures alive, the free pages glibc keeps, and what is left once
// malloc_trim handed those back.
void printMemory(const SeedResult& r) {
  if (r.atEnd.rssKb < 0) return;
  std::printf("  at its end: rss %ld kB with %lld kB of textures alive (budget %ld kB), %ld kB of it glibc's free "
              "pages",
              r.atEnd.rssKb, static_cast<long long>(r.atEnd.textureBytes / 1024), budgetKb(r.atEnd),
              r.atEnd.glibcFreeKb);
  if (r.trimmed.rssKb >= 0)
    std::printf("; after malloc_trim rss %ld kB (%ld kB of free pages kept)", r.trimmed.rssKb, r.trimmed.glibcFreeKb);
  std::printf("\n");
}

void printSeed(const SeedResult& r, const Options& options) {
  std::string screens;
  for (const std::string& name : r.screens) screens += (screens.empty() ? "" : " ") + name;
  std::printf("seed %lld: %lld/%lld frames, %d quits, %zu screens (%s), %lld characters typed into name fields, "
              "longest run %lld frames, rss %ld -> %ld -> %ld kB%s\n",
              static_cast<long long>(r.seed), static_cast<long long>(r.frames), static_cast<long long>(options.frames),
              r.quits, r.screens.size(), screens.c_str(), static_cast<long long>(r.typed),
              static_cast<long long>(r.longestRunFrames), r.rssStart, r.rssMiddle, r.rssEnd,
              r.finding.empty() ? "" : ": FINDING");
  printMemory(r);
  if (!r.finding.empty()) std::printf("  %s", r.finding.c_str());
  std::fflush(stdout);
}

void worker(const Paths& paths, const Options& options, const fs::path& bin, std::atomic<int64_t>& nextSeed,
            Totals& totals) {
  // The worker's own X server, kept from one reset to the next.
  const qvo::VirtualDisplay server("1024x768x24", {"-noreset"});
  const int display = server.number();
  if (display < 0) {
    std::fprintf(stderr, "game_soak: no virtual X server (Xvfb) could be started\n");
    return;
  }
  for (int64_t index; (index = nextSeed.fetch_add(1)) < options.seeds;) {
    const int64_t seed = options.chosenSeeds.empty() ? options.firstSeed + index : options.chosenSeeds[size_t(index)];
    SeedResult result = runSeed(paths, options, bin, seed, display);
    std::lock_guard<std::mutex> hold(totals.lock);
    printSeed(result, options);
    if (result.finding.empty() && !options.keep) {
      std::error_code ignored;
      fs::remove_all(result.folder, ignored);
    }
    totals.results.push_back(std::move(result));
  }
}

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--asan") {
      options.asan = true;
    } else if (argument == "--keep") {
      options.keep = true;
    } else if (argument == "--through-host") {
      options.throughHost = true;
    } else if (argument == "--name-field") {
      options.atNameField = true;
    } else if (argument == "--seeds" && hasValue) {
      options.seeds = std::atoll(argv[++i]);
    } else if (argument == "--seed" && hasValue) {
      options.chosenSeeds.push_back(std::atoll(argv[++i]));
    } else if (argument == "--first-seed" && hasValue) {
      options.firstSeed = std::atoll(argv[++i]);
    } else if (argument == "--frames" && hasValue) {
      options.frames = std::atoll(argv[++i]);
    } else if (argument == "--jobs" && hasValue) {
      options.jobs = std::atoi(argv[++i]);
    } else if (argument == "--window" && hasValue) {
      if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2) return false;
    } else if (argument == "--module" && hasValue) {
      options.module = argv[++i];
    } else if (argument == "--work" && hasValue) {
      options.work = argv[++i];
    } else {
      return false;
    }
  }
  if (!options.chosenSeeds.empty()) options.seeds = int64_t(options.chosenSeeds.size());
  return options.seeds > 0 && options.frames > 0 && options.jobs > 0 && options.width > 0 && options.height > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  const Paths paths;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: game_soak [--seeds N [--first-seed S] | --seed S [--seed S ...]] [--frames M] [--jobs J] "
                 "[--asan] [--through-host] [--name-field] [--module FILE] [--window WxH] [--work FOLDER] [--keep]\n");
    return 2;
  }
  std::error_code error;
  if (options.work.empty()) {
    char pattern[] = "/tmp/game_soak.XXXXXX";
    if (!mkdtemp(pattern)) return 2;
    options.work = pattern;
  }
  fs::create_directories(options.work, error);
  const fs::path bin = fs::path(options.work) / "host";
  if (std::system(("bash " + quoted(paths.stage) + " " + quoted(paths.host) + " " + quoted(bin.string())).c_str()) != 0) {
    std::fprintf(stderr, "game_soak: the host could not be staged in %s\n", bin.c_str());
    return 2;
  }
  const fs::path staged = bin / "bin";

  const auto started = std::chrono::steady_clock::now();
  std::atomic<int64_t> nextSeed{0};
  Totals totals;
  std::vector<std::thread> workers;
  for (int i = 0; i < std::min<int64_t>(options.jobs, options.seeds); ++i)
    workers.emplace_back(worker, std::cref(paths), std::cref(options), std::cref(staged), std::ref(nextSeed),
                         std::ref(totals));
  for (std::thread& thread : workers) thread.join();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);

  int64_t frames = 0, findings = 0, typed = 0;
  std::set<std::string> screens;
  const SeedResult* longest = nullptr;
  for (const SeedResult& r : totals.results) {
    frames += r.frames;
    typed += r.typed;
    findings += r.finding.empty() ? 0 : 1;
    screens.insert(r.screens.begin(), r.screens.end());
    if (!longest || r.longestRunFrames > longest->longestRunFrames) longest = &r;
  }
  std::string names;
  for (const std::string& name : screens) names += (names.empty() ? "" : " ") + name;
  std::printf("game_soak: %zu seeds (%s build), %lld frames in %lld s, %lld findings, %lld characters typed into "
              "name fields; screens visited: %s\n",
              totals.results.size(), options.asan ? "sanitizer" : "shipped", static_cast<long long>(frames),
              static_cast<long long>(seconds.count()), static_cast<long long>(findings), static_cast<long long>(typed),
              names.c_str());
  if (longest)
    std::printf("game_soak: the longest run (seed %lld, %lld frames): resident memory %ld kB at its start, %ld kB "
                "halfway, %ld kB at its end\n",
                static_cast<long long>(longest->seed), static_cast<long long>(longest->longestRunFrames),
                longest->rssStart, longest->rssMiddle, longest->rssEnd);
  if (totals.results.size() != size_t(options.seeds)) return 1;
  if (!options.keep && findings == 0) fs::remove_all(options.work, error);
  return findings == 0 ? 0 : 1;
}
