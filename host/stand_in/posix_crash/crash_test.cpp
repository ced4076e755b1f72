// Crash reports, each crash in a child process of its own: the child boots
// the parts of the host a crash report uses and crashes inside a guarded
// frame, which ends it; the parent checks its exit, its debugger output and
// the files it left.
#include "host/core/crash/crash.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/boot/subsystem_start.h"
#include "host/core/config/config.h"
#include "host/core/crash/crash_dump_format.h"
#include "host/core/crash/crash_internal.h"
#include "host/core/device/device_core.h"
#include "host/core/error/error.h"
#include "host/core/file/drives/drives.h"
#include "host/core/memory/memory.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/clock/timer_clock.h"
#include "host/core/thread/stack/stack_switch.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/thread/threads/test/thread_test_fixture.h"
#include "host/stand_in/posix_crash/crash_posix.h"

namespace fs = std::filesystem;

namespace {

// ---- application code that crashes ---------------------------------------------------

// The system-layer function "being executed" when the game crashes.
const void* const kApiFunction = reinterpret_cast<const void*>(uintptr_t{0x5a5a1234});

void enterApiFunction() {
  if (qvoThreadDeviceState* state = qvoDeviceThreadState()) state->currentApiFunction = kApiFunction;
}

// Address 0x10, hidden from the compiler's bounds checks.
int* volatile g_badPointer = reinterpret_cast<int*>(uintptr_t{0x10});
volatile bool g_deeper = true;

const char* badPointerMain(const void*) {
  *g_badPointer = 1;
  return nullptr;
}

// The divisions by zero below are the point: no undefined-behaviour check
// may stop them before they trap.
#define QVO_TRAPPING_DIVISION __attribute__((no_sanitize("integer-divide-by-zero")))

QVO_TRAPPING_DIVISION const char* divideByZeroMain(const void*) {
  enterApiFunction();
  volatile int zero = 0;
  volatile int quotient = 7 / zero;
  (void)quotient;
  return nullptr;
}

const char* illegalInstructionMain(const void*) {
  enterApiFunction();
  // ud2, as __builtin_trap gives, but kept inside the function (the
  // compiler moves a trap to a cold section of its own).
  asm volatile("ud2");
  return nullptr;
}

const char* quietMain(const void*) { return nullptr; }

// A host function the game calls through a thunk, which crashes.
QVO_TRAPPING_DIVISION int32_t hostDivide(int32_t divisor) {
  volatile int32_t d = divisor;
  return 7 / d;
}

template <typename Function>
Function thunkOf(Function function) {
  return reinterpret_cast<Function>(qvoStackMakeThunk(reinterpret_cast<void*>(function), 0, 0, 0));
}

const char* callsCrashingHostMain(const void*) {
  thunkOf(hostDivide)(0);
  return nullptr;
}

int32_t badPointerThread(void*) {
  *g_badPointer = 1;
  return 5;
}

// Two calls deep, so that the stack section has known callers to name.
__attribute__((noinline)) void innermostFault() {
  *g_badPointer = 1;
  asm volatile("");  // no tail call: the fault keeps its own frame
}
__attribute__((noinline)) void middleCaller() {
  innermostFault();
  asm volatile("");
}
const char* layeredMain(const void*) {
  middleCaller();
  return nullptr;
}

// A call through a stale function pointer: the jump lands on an address
// where nothing is mapped.
using StaleFunction = void (*)();
StaleFunction volatile g_staleFunction = reinterpret_cast<StaleFunction>(uintptr_t{0x7a0});
__attribute__((noinline)) void callsStaleFunction() {
  g_staleFunction();
  asm volatile("");
}
const char* staleCallMain(const void*) {
  callsStaleFunction();
  return nullptr;
}

// Deep enough to run through any application stack.
int overflow(int depth) {
  volatile char frame[256];
  frame[0] = char(depth);
  return g_deeper ? overflow(depth + 1) + frame[0] : 0;
}

const char* overflowMain(const void*) { return overflow(0) ? nullptr : "unreachable"; }

// ---- the child's side ------------------------------------------------------------------

// A fact the child reports to the parent: one "name value" line.
void tell(const char* name, long long value) { dprintf(STDOUT_FILENO, "%s %lld\n", name, value); }

// The parts of the host the report uses, as while the game's main runs.
void bootHost(const std::vector<std::pair<const char*, const char*>>& settings = {}) {
  qvoLoaderHeapInit();
  if (qvoSubsystemsInit(QVO_SUBSYSTEM_FILE | QVO_SUBSYSTEM_CONFIG | QVO_SUBSYSTEM_TIMER |
                        QVO_SUBSYSTEM_THREAD_CORE | QVO_SUBSYSTEM_EXT) != 0)
    _exit(90);
  if (qvoLoaderSetRamFolder() != 0) _exit(91);
  for (const auto& [name, value] : settings) qvoConfigSetString("qvo", name, value);
  qvoDeviceLoadExceptionSettings();
  qvoErrorRecordingRaise();
  qvoApiLockReleaseAll();
  qvoLoaderSetApplicationRunning(true);
}

// Runs the game's main under the guard; a main that returns tells so.
void runMain(const char* (*main)(const void*)) {
  qvoDeviceBlock().moduleEntry = reinterpret_cast<const void*>(main);
  tell("result", qvoDeviceCallGuarded(reinterpret_cast<const void*>(main)));
}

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

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t countOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The crash log up to its stack section.
std::string crashLogText(const std::string& crashText) {
  return "QVO runtime Crashlog\n"
         "--------------------\n\n"
         "System Information:\n\n"
         "   SDK Version    : 7.0.0 [353650] (QVO ABI v4.36.0)\n"
         "   OS             : WINDOWS (3)\n"
         "   OS Version     : Windows 6.2 (6.2)\n"
         "   Device ID      : Windows (2)\n"
         "   Device Class   :  (3000)\n"
         "\nCrash Information:\n\n" +
         crashText + "\n\nStack:\n\n";
}

// One line of the stack section: "#<n> <object>+0x<offset> <path>", or
// "#<n> 0x<address>" outside every object (object and path empty).
struct StackLine {
  std::string object;
  uint64_t offset = 0;  // or the address
  std::string path;
};

std::vector<StackLine> stackOf(const std::string& log) {
  std::vector<StackLine> lines;
  const size_t title = log.find("\nStack:\n\n");
  if (title == std::string::npos) return lines;
  std::istringstream in(log.substr(title + 9));
  const std::regex inObject(R"(   #(\d+) ([^ ]+)\+0x([0-9a-f]+) (.+))"), bare(R"(   #(\d+) 0x([0-9a-f]{16}))");
  std::string line;
  std::smatch match;
  while (std::getline(in, line)) {
    if (std::regex_match(line, match, inObject)) {
      lines.push_back({match[2], std::stoull(match[3], nullptr, 16), match[4]});
    } else if (std::regex_match(line, match, bare)) {
      lines.push_back({"", std::stoull(match[2], nullptr, 16), ""});
    } else {
      ADD_FAILURE() << "not a stack line: '" << line << "'";
      break;
    }
    EXPECT_EQ(std::stoul(match[1]), lines.size() - 1);
  }
  return lines;
}

// The test program's load address, and its file as the report names it.
uint64_t loadAddress() {
  Dl_info info;
  link_map* map = nullptr;
  if (!dladdr1(reinterpret_cast<void*>(&loadAddress), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP))
    return 0;
  return map->l_addr;
}
std::string programPath() { return fs::canonical("/proc/self/exe").string(); }

// The offset of a function's code in the test program.
uint64_t offsetOf(const void* function) { return reinterpret_cast<uint64_t>(function) - loadAddress(); }

uint64_t hex(const std::string& text) { return std::stoull(text, nullptr, 16); }

struct Dump {
  qvoCrashDumpHeader header;
  std::vector<qvoCrashDumpSection> sections;
  std::string maps;
  bool wellFormed = false;
};

Dump readDump(const fs::path& path) {
  Dump dump{};
  const std::string bytes = readFile(path);
  if (bytes.size() < sizeof dump.header) return dump;
  std::memcpy(&dump.header, bytes.data(), sizeof dump.header);
  size_t at = dump.header.headerSize;
  while (at + sizeof(qvoCrashDumpSection) <= bytes.size()) {
    qvoCrashDumpSection section;
    std::memcpy(&section, bytes.data() + at, sizeof section);
    at += sizeof section;
    if (section.length > bytes.size() - at) return dump;
    if (section.type == QVO_CRASH_DUMP_MAPS) dump.maps = bytes.substr(at, section.length);
    dump.sections.push_back(section);
    at += section.length;
  }
  dump.wellFormed = at == bytes.size();
  return dump;
}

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

// ---- crashes of the game on the engine thread -------------------------------------------

struct CrashCase {
  const char* name;
  const char* (*main)(const void*);
  int32_t kind;
  int32_t code;
  int signal;
  const char* text;  // the crash text, as a pattern
};

const CrashCase kCrashCases[] = {
    {"bad pointer", badPointerMain, 1, 11, SIGSEGV,
     R"(Memory exception \(11\) attempting to access: 0x00000010 \[ip=(0x[0-9a-f]{8,})\])"},
    {"integer division by zero", divideByZeroMain, 2, 8, SIGFPE,
     R"(App caused a floating point exception \(8\) at (0x[0-9a-f]{8,}) which is (0x[0-9a-f]+|0) bytes from its )"
     R"(load address (0x[0-9a-f]{8,}) \(current qvo function address is 0x5a5a1234\) \[ip=(0x[0-9a-f]{8,})\])"},
    {"illegal instruction", illegalInstructionMain, 3, 4, SIGILL,
     R"(App caused an llegal instruction exception \(4\) at (0x[0-9a-f]{8,}) which is (0x[0-9a-f]+|0) bytes )"
     R"(from its load address (0x[0-9a-f]{8,}) \(current qvo function address is 0x5a5a1234\) )"
     R"(\[ip=(0x[0-9a-f]{8,})\])"},
};

class GameCrash : public CrashReport, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(GameCrash, IsReportedLoggedDumpedAndEndsTheProcessAtOnce) {
  const CrashCase& c = GetParam();
  const ChildRun run = runChild([&] {
    bootHost();
    runMain(c.main);
  });
  // Nothing after the crash ran: the process ended with the crash status.
  ASSERT_TRUE(run.exitedWith(2)) << run.waitStatus << run.output;
  EXPECT_EQ(run.fact("result"), -999);

  // The debugger output carries the text, once: no dialog waits for a person.
  std::smatch match;
  ASSERT_TRUE(std::regex_search(run.output, match, std::regex(c.text))) << run.output;
  const std::string text = match[0];
  EXPECT_EQ(countOf(run.output, text + "\n"), 1u) << run.output;
  const uint64_t ip = hex(match[match.size() - 1]);
  const auto main = reinterpret_cast<uint64_t>(c.main);
  EXPECT_GE(ip, main);
  EXPECT_LT(ip, main + 256);
  if (c.kind != 1) {
    EXPECT_EQ(hex(match[1]), ip);
    EXPECT_EQ(hex(match[3]), main);  // the module's reference address
    EXPECT_EQ(hex(match[2]), ip - main);
  }

  const auto logs = crashLogs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_TRUE(std::regex_match(logs[0].filename().string(), std::regex(R"(crashlog-\d+\.txt)")));
  const std::string log = readFile(logs[0]);
  EXPECT_EQ(log.substr(0, crashLogText(text).size()), crashLogText(text));
  // The stack starts at the faulting instruction, in the test program.
  const std::vector<StackLine> stack = stackOf(log);
  ASSERT_GE(stack.size(), 2u) << log;
  EXPECT_EQ(stack[0].object, fs::path(programPath()).filename().string());
  EXPECT_EQ(stack[0].path, programPath());
  EXPECT_EQ(stack[0].offset, ip - loadAddress());

  const auto dumpFiles = dumps();
  ASSERT_EQ(dumpFiles.size(), 1u);
  EXPECT_EQ(dumpFiles[0].filename(), "MiniDump.dmp");
  EXPECT_EQ(fs::status(dumpFiles[0]).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  const Dump dump = readDump(dumpFiles[0]);
  EXPECT_TRUE(dump.wellFormed);
  EXPECT_EQ(std::string(dump.header.magic), "QVODUMP");
  EXPECT_EQ(dump.header.signal, c.signal);
  EXPECT_EQ(dump.header.kind, c.kind);
  EXPECT_EQ(dump.header.instructionAddress, ip);
  EXPECT_EQ(dump.header.registers[REG_RIP], ip);
  EXPECT_EQ(dump.header.moduleEntry, main);
  EXPECT_EQ(dump.header.faultAddress, c.kind == 1 ? 0x10u : dump.header.faultAddress);
  ASSERT_EQ(dump.sections.size(), 2u);
  EXPECT_EQ(dump.sections[0].type, QVO_CRASH_DUMP_STACK);
  EXPECT_EQ(dump.sections[0].address, dump.header.stackPointer);
  EXPECT_NE(dump.maps.find("[stack]"), std::string::npos);
}

TEST_P(GameCrash, WithoutExceptionHandlingKillsTheProcessByItsSignal) {
  const CrashCase& c = GetParam();
  {
    const ChildRun run = runChild([&] {
      bootHost({{"SysHandleCpuExceptions", "0"}});
      runMain(c.main);
    });
    EXPECT_TRUE(run.killedBy(c.signal)) << run.waitStatus << run.output;
    std::smatch match;
    EXPECT_TRUE(std::regex_search(run.output, match, std::regex(std::string(c.text) +
                                                                "\nQVO runtime is not handling this exception\n")))
        << run.output;
    EXPECT_TRUE(crashLogs().empty());
    EXPECT_TRUE(dumps().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, GameCrash, ::testing::ValuesIn(kCrashCases),
                         [](const ::testing::TestParamInfo<CrashCase>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

TEST_F(CrashReport, WithADebuggerAttachedTheExceptionIsPassedOn) {
  const ChildRun run = runChild([] {
    bootHost();
    runMain(badPointerMain);
  }, true);
  EXPECT_TRUE(run.killedBy(SIGSEGV)) << run.waitStatus << run.output;
  EXPECT_NE(run.output.find("QVO runtime is not handling this exception\n"), std::string::npos) << run.output;
  EXPECT_TRUE(crashLogs().empty());
  EXPECT_TRUE(dumps().empty());
}

// ---- the stack section ------------------------------------------------------------------

TEST_F(CrashReport, TheStackNamesEachCallerByItsOffsetInItsFile) {
  const ChildRun run = runChild([] {
    bootHost();
    runMain(layeredMain);
  });
  ASSERT_TRUE(run.exitedWith(2)) << run.waitStatus << run.output;
  ASSERT_EQ(crashLogs().size(), 1u);
  const std::string log = readFile(crashLogs()[0]);
  const std::vector<StackLine> stack = stackOf(log);
  ASSERT_GE(stack.size(), 4u) << log;
  // The fault, then the return addresses into each caller, all in the test
  // program at the offsets addr2line reads.
  struct Expected {
    const void* function;
    uint64_t within;
  } expected[] = {{reinterpret_cast<const void*>(&innermostFault), 64},
                  {reinterpret_cast<const void*>(&middleCaller), 64},
                  {reinterpret_cast<const void*>(&layeredMain), 64}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(stack[i].path, programPath());
    const uint64_t start = offsetOf(expected[i].function);
    EXPECT_GT(stack[i].offset, start) << log;
    EXPECT_LT(stack[i].offset, start + expected[i].within) << log;
  }
  // Further up: the host's guarded frame, in the same program.
  EXPECT_EQ(stack[3].path, programPath());
}

TEST_F(CrashReport, ACallThroughAStalePointerNamesTheBadAddressAndItsCaller) {
  const ChildRun run = runChild([] {
    bootHost();
    runMain(staleCallMain);
  });
  ASSERT_TRUE(run.exitedWith(2)) << run.waitStatus << run.output;
  EXPECT_NE(run.output.find("Memory exception (11) attempting to access: 0x000007a0 [ip=0x000007a0]"),
            std::string::npos)
      << run.output;
  ASSERT_EQ(crashLogs().size(), 1u);
  const std::string log = readFile(crashLogs()[0]);
  const std::vector<StackLine> stack = stackOf(log);
  ASSERT_GE(stack.size(), 3u) << log;
  EXPECT_EQ(stack[0].object, "");
  EXPECT_EQ(stack[0].offset, 0x7a0u);
  const uint64_t caller = offsetOf(reinterpret_cast<const void*>(&callsStaleFunction));
  EXPECT_EQ(stack[1].path, programPath());
  EXPECT_GT(stack[1].offset, caller) << log;
  EXPECT_LT(stack[1].offset, caller + 64) << log;
  const uint64_t main = offsetOf(reinterpret_cast<const void*>(&staleCallMain));
  EXPECT_GT(stack[2].offset, main) << log;
  EXPECT_LT(stack[2].offset, main + 64) << log;
}

// ---- files ---------------------------------------------------------------------------------

TEST_F(CrashReport, TwoCrashedRunsInOneFolderLeaveTwoSetsOfFiles) {
  for (const auto main : {badPointerMain, divideByZeroMain}) {
    const ChildRun run = runChild([main] {
      bootHost();
      runMain(main);
    });
    ASSERT_TRUE(run.exitedWith(2)) << run.output;
  }
  const auto logs = crashLogs();
  ASSERT_EQ(logs.size(), 2u);
  const std::string both = readFile(logs[0]) + readFile(logs[1]);
  EXPECT_NE(both.find("Memory exception (11)"), std::string::npos);
  EXPECT_NE(both.find("App caused a floating point exception (8)"), std::string::npos);
  const auto dumpFiles = dumps();
  ASSERT_EQ(dumpFiles.size(), 2u);
  EXPECT_EQ(dumpFiles[0].filename(), "MiniDump-1.dmp");
  EXPECT_EQ(dumpFiles[1].filename(), "MiniDump.dmp");
  EXPECT_EQ(readDump(dumpFiles[1]).header.signal, SIGSEGV);
  EXPECT_EQ(readDump(dumpFiles[0]).header.signal, SIGFPE);
}

TEST_F(CrashReport, ExistingFilesAreNeverOverwritten) {
  std::ofstream(data() / "MiniDump.dmp") << "an earlier dump";
  const ChildRun run = runChild([] {
    bootHost();
    // Every log name this crash could take at its millisecond, taken: the
    // host's clock counts from the process's start, which the other tests
    // of this program may have left far behind.
    const long long now = static_cast<long long>(qvoTimerGetMs());
    for (long long ms = now; ms < now + 2000; ++ms) {
      char name[64];
      std::snprintf(name, sizeof name, "crashlog-%lld.txt", ms);
      std::ofstream(name) << "an earlier log";
    }
    runMain(badPointerMain);
  });
  ASSERT_TRUE(run.exitedWith(2)) << run.output;
  EXPECT_EQ(readFile(data() / "MiniDump.dmp"), "an earlier dump");
  EXPECT_TRUE(fs::exists(data() / "MiniDump-1.dmp"));
  size_t earlier = 0, fresh = 0;
  for (const fs::path& log : crashLogs()) {
    const std::string text = readFile(log);
    if (text == "an earlier log") {
      ++earlier;
    } else {
      ++fresh;
      EXPECT_TRUE(std::regex_match(log.filename().string(), std::regex(R"(crashlog-\d+-1\.txt)"))) << log;
    }
  }
  EXPECT_EQ(earlier, 2000u);
  EXPECT_EQ(fresh, 1u);
}

TEST_F(CrashReport, FilesThatCannotBeMadeAreReportedAndTheProcessStillEnds) {
  const ChildRun run = runChild([] {
    bootHost();
    // No descriptor is left: neither the log nor the dump can be made.
    const int lowestFree = dup(STDIN_FILENO);
    close(lowestFree);
    const rlimit limit = {rlim_t(lowestFree), rlim_t(lowestFree)};
    setrlimit(RLIMIT_NOFILE, &limit);
    runMain(badPointerMain);
  });
  ASSERT_TRUE(run.exitedWith(2)) << run.output;
  EXPECT_NE(run.output.find("Unhandled exception occurred. Couldn't open dump file " +
                            (data() / "MiniDump.dmp").string() + "\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(countOf(run.output, "Memory exception (11) attempting to access: 0x00000010"), 1u) << run.output;
  EXPECT_TRUE(crashLogs().empty());
  EXPECT_TRUE(dumps().empty());
}

TEST_F(CrashReport, AnOverflowedApplicationStackIsNamedAsItsGuardedRegion) {
  const ChildRun run = runChild([] {
    bootHost();
    qvoDeviceBlock().moduleEntry = reinterpret_cast<const void*>(overflowMain);
    qvoStackRunOnNewStack(
        [](void*) { return int32_t(qvoDeviceCallGuarded(reinterpret_cast<const void*>(overflowMain))); }, nullptr,
        64 * 1024, nullptr);
  });
  ASSERT_TRUE(run.exitedWith(2)) << run.output;
  EXPECT_TRUE(std::regex_search(run.output,
                                std::regex(R"(Memory exception \(11\) attempting to access 0x[0-9a-f]{8,} which in )"
                                           R"(or around guarded region 'Stack' \[ip=0x[0-9a-f]{8,}\])")))
      << run.output;
  ASSERT_EQ(crashLogs().size(), 1u);
  // The overflow's frames, as deep as the section goes.
  const std::vector<StackLine> stack = stackOf(readFile(crashLogs()[0]));
  EXPECT_EQ(stack.size(), size_t(QVO_CRASH_MAX_FRAMES));
  ASSERT_EQ(dumps().size(), 1u);
  EXPECT_TRUE(readDump(dumps()[0]).wellFormed);
}

TEST_F(CrashReport, AHostCrashEndsTheProcessWithTheCrashStatus) {
  const ChildRun run = runChild([] {
    bootHost();
    qvoLoaderSetApplicationRunning(false);
    runMain(illegalInstructionMain);
  });
  EXPECT_TRUE(run.exitedWith(2)) << "not the kind (3): " << run.waitStatus << run.output;
  EXPECT_TRUE(std::regex_search(run.output, std::regex(R"(Runtime caused an llegal instruction exception \(4\) \[ip=0x)")))
      << run.output;
  EXPECT_EQ(crashLogs().size(), 1u);
  EXPECT_EQ(dumps().size(), 1u);
}

TEST_F(CrashReport, AGuardedMainThatDoesNotCrashLeavesNoTrace) {
  const ChildRun run = runChild([] {
    bootHost();
    runMain(quietMain);
  });
  EXPECT_TRUE(run.exitedWith(0)) << run.waitStatus << run.output;
  EXPECT_EQ(run.fact("result"), 0);
  EXPECT_EQ(run.output, "");
  EXPECT_TRUE(crashLogs().empty());
  EXPECT_TRUE(dumps().empty());
}

// ---- crashes off the game's threads -------------------------------------------------------

// Two calls deep on a thread of its own, none of the host's frames around.
__attribute__((noinline)) void innermostForeignFault() {
  *g_badPointer = 1;
  asm volatile("");
}
void* foreignThreadMain(void*) {
  innermostForeignFault();
  asm volatile("");
  return nullptr;
}

// Runs entry() on a thread of its own, one the host did not start, and
// waits for it.
void runOnForeignThread(void* (*entry)(void*)) {
  pthread_t thread;
  if (pthread_create(&thread, nullptr, entry, nullptr) != 0) _exit(93);
  pthread_join(thread, nullptr);
}

// A child's body that installs the crash handlers, lets the game's main run
// and return, then calls crash(): a child still alive after it tells
// "survived".
template <typename Crash>
auto afterMain(Crash crash) {
  return [crash] {
    qvoDeviceCrashHandlersInstall();
    bootHost();
    runMain(quietMain);
    crash();
    tell("survived", 1);
  };
}

// Where the fault comes from: a thread that neither the host nor the game
// started (a driver's), and the engine thread outside every guarded frame
// (the host's own code once the game's main has returned).
enum class Where { ForeignThread, EngineThreadUnguarded };

TEST_F(CrashReport, ACrashOnAnyThreadOfTheProcessIsReportedWithThatThreadsStack) {
  for (const Where where : {Where::ForeignThread, Where::EngineThreadUnguarded}) {
    SCOPED_TRACE(where == Where::ForeignThread ? "a thread the host did not start" : "the engine thread");
    const ChildRun run = runChild(afterMain([where] {
      if (where == Where::EngineThreadUnguarded) {
        innermostForeignFault();
      } else {
        runOnForeignThread(foreignThreadMain);
      }
    }));
    ASSERT_FALSE(run.hung) << run.output;
    ASSERT_TRUE(run.exitedWith(2)) << run.waitStatus << run.output;
    EXPECT_EQ(run.fact("survived"), -999);
    EXPECT_EQ(countOf(run.output, "Memory exception (11) attempting to access: 0x00000010 [ip=0x"), 1u) << run.output;
    const std::vector<fs::path> logs = crashLogs(), dumpFiles = dumps();
    ASSERT_EQ(logs.size(), 1u);
    // The crashing thread's own stack: the faulting function, then its caller.
    const std::vector<StackLine> stack = stackOf(readFile(logs[0]));
    ASSERT_GE(stack.size(), 2u) << readFile(logs[0]);
    const uint64_t innermost = offsetOf(reinterpret_cast<const void*>(&innermostForeignFault));
    EXPECT_GE(stack[0].offset, innermost);
    EXPECT_LT(stack[0].offset, innermost + 64);
    if (where == Where::ForeignThread) {
      const uint64_t caller = offsetOf(reinterpret_cast<const void*>(&foreignThreadMain));
      EXPECT_GE(stack[1].offset, caller);
      EXPECT_LT(stack[1].offset, caller + 64);
    }
    ASSERT_EQ(dumpFiles.size(), 1u);
    const Dump dump = readDump(dumpFiles[0]);
    EXPECT_TRUE(dump.wellFormed);
    EXPECT_EQ(dump.header.signal, SIGSEGV);
    // The dump holds the crashing thread's stack, from its stack pointer.
    ASSERT_FALSE(dump.sections.empty());
    EXPECT_EQ(dump.sections[0].type, QVO_CRASH_DUMP_STACK);
    EXPECT_EQ(dump.sections[0].address, dump.header.stackPointer);
    for (const fs::path& file : logs) fs::remove(file);
    for (const fs::path& file : dumpFiles) fs::remove(file);
  }
}

void* terminatingThreadMain(void*) { std::terminate(); }

TEST_F(CrashReport, TerminateOnAThreadTheHostDidNotStartIsACrash) {
  const ChildRun run = runChild(afterMain([] { runOnForeignThread(terminatingThreadMain); }));
  ASSERT_FALSE(run.hung) << run.output;
  ASSERT_TRUE(run.exitedWith(2)) << run.waitStatus << run.output;
  EXPECT_EQ(run.fact("survived"), -999);
  EXPECT_NE(run.output.find("[signal=SIGABRT]"), std::string::npos) << run.output;
  EXPECT_EQ(crashLogs().size(), 1u);
  EXPECT_EQ(dumps().size(), 1u);
}

TEST_F(CrashReport, ACrashInsideAHostCallNamesTheHostFunction) {
  // With stack switching the host function runs on the thread's own stack,
  // entered through a thunk that took the API lock.
  const ChildRun run = runChild([] {
    bootHost();
    qvoStackSwitchLoadSettings();
    tell("stackSwitch", qvoStackSwitchEnabled());
    qvoDeviceBlock().moduleEntry = reinterpret_cast<const void*>(callsCrashingHostMain);
    qvoStackRunOnNewStack(
        [](void*) { return int32_t(qvoDeviceCallGuarded(reinterpret_cast<const void*>(callsCrashingHostMain))); },
        nullptr, 256 * 1024, nullptr);
  });
  ASSERT_TRUE(run.exitedWith(2)) << run.output;
  EXPECT_EQ(run.fact("stackSwitch"), 1);
  std::smatch match;
  ASSERT_TRUE(std::regex_search(run.output, match,
                                std::regex(R"(App caused a floating point exception \(8\) at (0x[0-9a-f]+) .*)"
                                           R"(\(current qvo function address is (0x[0-9a-f]+)\))")))
      << run.output;
  const uint64_t ip = hex(match[1]);
  const auto host = reinterpret_cast<uint64_t>(hostDivide);
  EXPECT_EQ(hex(match[2]), host);
  EXPECT_GE(ip, host);
  EXPECT_LT(ip, host + 64);
  ASSERT_EQ(crashLogs().size(), 1u);
  const std::vector<StackLine> stack = stackOf(readFile(crashLogs()[0]));
  ASSERT_FALSE(stack.empty());
  EXPECT_EQ(stack[0].offset, ip - loadAddress());
}

// ---- whatever other threads do ------------------------------------------------------------

// Holds the API lock and never lets it go, as a thread stuck inside a host
// call would; never ends, as the game's save writer waiting for work.
std::atomic<bool> g_holding{false};
int32_t holdsTheApiLockForever(void*) {
  qvoApiLock();
  g_holding = true;
  for (;;) pause();
}

TEST_F(CrashReport, ACrashEndsTheProcessWhileAnotherThreadHoldsLocksAndNeverEnds) {
  const ChildRun run = runChild([] {
    bootHost();
    runMain([](const void*) -> const char* {
      thread_test::create(holdsTheApiLockForever);
      while (!g_holding) usleep(1000);
      tell("holding", 1);
      *g_badPointer = 1;
      return nullptr;
    });
  });
  ASSERT_FALSE(run.hung) << run.output;
  ASSERT_TRUE(run.exitedWith(2)) << run.waitStatus << run.output;
  EXPECT_EQ(run.fact("holding"), 1);
  EXPECT_EQ(crashLogs().size(), 1u);
  EXPECT_EQ(dumps().size(), 1u);
}

int32_t crashesAfterOthersStart(void* raw) {
  auto* started = static_cast<std::atomic<int>*>(raw);
  started->fetch_add(1);
  while (started->load() < 2) {
  }
  *g_badPointer = 1;
  return 0;
}

TEST_F(CrashReport, TwoThreadsCrashingTogetherLeaveOneReport) {
  const ChildRun run = runChild([] {
    bootHost();
    static std::atomic<int> started{0};
    thread_test::create(crashesAfterOthersStart, &started);
    thread_test::create(crashesAfterOthersStart, &started);
    for (;;) pause();
  });
  ASSERT_FALSE(run.hung) << run.output;
  ASSERT_TRUE(run.exitedWith(2)) << run.waitStatus << run.output;
  EXPECT_EQ(countOf(run.output, "Memory exception (11) attempting to access: 0x00000010"), 1u) << run.output;
  EXPECT_EQ(crashLogs().size(), 1u);
  EXPECT_EQ(dumps().size(), 1u);
}

// ---- aborts ---------------------------------------------------------------------------------

const char* abortMain(const void*) {
  enterApiFunction();
  std::abort();
}

const char* throwingMain(const void*) { throw std::runtime_error("out of the game's main"); }

TEST_F(CrashReport, AnAbortOrAnEscapingExceptionIsACrashOfKindAnyOtherNamingItsSignal) {
  for (const auto main : {abortMain, throwingMain}) {
    const ChildRun run = runChild([main] {
      bootHost();
      runMain(main);
    });
    ASSERT_TRUE(run.exitedWith(2)) << run.waitStatus << run.output;
    const std::regex text(R"(App caused an exception \(0\) at 0x[0-9a-f]{8,} which is .* \[ip=0x[0-9a-f]{8,}\] )"
                          R"(\[signal=SIGABRT\])");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(run.output, match, text)) << run.output;
    EXPECT_EQ(countOf(run.output, match[0].str() + "\n"), 1u) << run.output;
    const auto logs = crashLogs();
    ASSERT_EQ(logs.size(), 1u);
    const std::string log = readFile(logs[0]);
    EXPECT_EQ(log.substr(0, crashLogText(match[0]).size()), crashLogText(match[0]));
    ASSERT_EQ(dumps().size(), 1u);
    EXPECT_EQ(readDump(dumps()[0]).header.signal, SIGABRT);
    for (const fs::path& file : logs) fs::remove(file);
    for (const fs::path& file : dumps()) fs::remove(file);
  }
}

TEST_F(CrashReport, AnAbortSentByAnotherProcessIsPassedOn) {
  const ChildRun run = runChild([] {
    bootHost();
    runMain([](const void*) -> const char* {
      // As `kill -ABRT` from outside: sent, not raised by the game.
      if (fork() == 0) {
        kill(getppid(), SIGABRT);
        _exit(0);
      }
      for (;;) pause();
    });
  });
  EXPECT_TRUE(run.killedBy(SIGABRT)) << run.waitStatus << run.output;
  EXPECT_TRUE(crashLogs().empty());
  EXPECT_TRUE(dumps().empty());
}

// ---- crashes on threads the game created ------------------------------------------------

TEST_F(CrashReport, ACrashOnACreatedThreadIsHandledLikeOneOnTheEngineThread) {
  // On the thread's own stack, and on an application stack of its own.
  for (const char* stackSwitch : {"0", "1"}) {
    SCOPED_TRACE(testing::Message() << "SysStackSwitch " << stackSwitch);
    const ChildRun run = runChild([stackSwitch] {
      bootHost({{"SysStackSwitch", stackSwitch}});
      if (qvoSubsystemsInit(QVO_SUBSYSTEM_FIBRE) != 0) _exit(92);
      qvoApiLock();
      qvoStackSwitchLoadSettings();
      qvoApiLockReleaseAll();
      tell("switching", qvoStackSwitchEnabled());
      qvoDeviceBlock().moduleEntry = reinterpret_cast<const void*>(badPointerThread);
      const int32_t thread = thread_test::create(badPointerThread);
      tell("join", thread_test::join(thread, nullptr));
    });
    ASSERT_TRUE(run.exitedWith(2)) << run.output;
    EXPECT_EQ(run.fact("switching"), stackSwitch[0] - '0');
    EXPECT_EQ(run.fact("join"), -999);
    EXPECT_EQ(countOf(run.output, "Memory exception (11) attempting to access: 0x00000010 [ip=0x"), 1u) << run.output;
    const std::vector<fs::path> logs = crashLogs(), dumpFiles = dumps();
    ASSERT_EQ(logs.size(), 1u);
    const std::vector<StackLine> stack = stackOf(readFile(logs[0]));
    ASSERT_FALSE(stack.empty());
    const uint64_t thread = offsetOf(reinterpret_cast<const void*>(&badPointerThread));
    EXPECT_GE(stack[0].offset, thread);
    EXPECT_LT(stack[0].offset, thread + 64);
    ASSERT_EQ(dumpFiles.size(), 1u);
    EXPECT_EQ(readDump(dumpFiles[0]).header.signal, SIGSEGV);
    for (const fs::path& file : logs) fs::remove(file);
    for (const fs::path& file : dumpFiles) fs::remove(file);
  }
}

// ---- kinds and codes --------------------------------------------------------------------------

TEST(CrashKinds, SignalsMapToKindsAndKindsToCrashCodes) {
  struct Case {
    int signal;
    int32_t kind;
    uint8_t code;
  } cases[] = {{SIGSEGV, 1, 11}, {SIGBUS, 1, 11}, {SIGFPE, 2, 8}, {SIGILL, 3, 4}, {SIGABRT, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(qvoCrashKindOfSignal(c.signal), c.kind) << c.signal;
    EXPECT_EQ(qvoCrashCodeOfKind(c.kind), c.code) << c.signal;
  }
}

}  // namespace
