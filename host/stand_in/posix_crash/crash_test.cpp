// Crash reports, each crash in a child process of its own: the child boots
// the parts of the host a crash report uses, crashes inside a guarded
// frame, and tells what it saw afterwards; the parent checks its exit, its
// debugger output and the files it left.
#include "host/core/device/crash/crash.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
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

#include "host/core/config/config.h"
#include "host/core/device/crash/crash_dump_format.h"
#include "host/core/device/device_core.h"
#include "host/core/device/error.h"
#include "host/core/file/drives/drives.h"
#include "host/core/memory/memory.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/subsystems.h"
#include "host/stand_in/posix_crash/crash_posix.h"
#include "host/core/thread/stack/stack_switch.h"
#include "host/core/thread/threads/thread_core.h"
#include "host/core/thread/threads/thread_test_fixture.h"
#include "host/core/thread/timers/timer_clock.h"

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

// Host functions the game calls through thunks; the first one crashes.
QVO_TRAPPING_DIVISION int32_t hostDivide(int32_t divisor) {
  volatile int32_t d = divisor;
  return 7 / d;
}
int32_t hostTwice(int32_t value) { return 2 * value; }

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

int32_t g_engineExit = -1;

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
  qvoThreadSetEngineExitHandler([](int32_t exitCode) { g_engineExit = exitCode; });
}

// Runs the game's main under the guard and tells what came of it.
void runMain(const char* (*main)(const void*)) {
  qvoDeviceBlock().moduleEntry = reinterpret_cast<const void*>(main);
  const int result = qvoDeviceCallGuarded(reinterpret_cast<const void*>(main));
  tell("result", result);
  tell("exitCode", qvoDeviceBlock().exitCode);
  tell("crashCode", qvoDeviceBlock().crashCode);
  tell("engineExit", g_engineExit);
}

// ---- the parent's side -----------------------------------------------------------------

struct ChildRun {
  int waitStatus = 0;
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
         crashText + "\n";
}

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
    ChildRun run;
    for (;;) {
      if (waitpid(child, &run.waitStatus, 0) != child) break;
      if (!WIFSTOPPED(run.waitStatus)) break;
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
  std::vector<fs::path> dumps() const { return filesIn(root_, "MiniDump"); }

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

TEST_P(GameCrash, IsReportedLoggedDumpedAndEndsTheRunWithItsKind) {
  const CrashCase& c = GetParam();
  {
    const ChildRun run = runChild([&] {
      bootHost();
      runMain(c.main);
    });
    // The process went on after the guarded call.
    ASSERT_TRUE(run.exitedWith(0)) << run.output;
    EXPECT_EQ(run.fact("finished"), 1);
    EXPECT_EQ(run.fact("result"), c.kind);
    EXPECT_EQ(run.fact("exitCode"), c.kind);
    EXPECT_EQ(run.fact("crashCode"), c.code);
    EXPECT_EQ(run.fact("engineExit"), c.kind);  // the engine thread left through qvoThreadExit

    // The debugger output and the error report both carry the text.
    std::smatch match;
    ASSERT_TRUE(std::regex_search(run.output, match, std::regex(c.text))) << run.output;
    const std::string text = match[0];
    EXPECT_EQ(countOf(run.output, text + "\n"), 2u) << run.output;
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
    EXPECT_EQ(readFile(logs[0]), crashLogText(text));

    const auto dumpFiles = dumps();
    ASSERT_EQ(dumpFiles.size(), 1u);
    EXPECT_EQ(dumpFiles[0].filename(), "MiniDump.dmp");
    EXPECT_EQ(fs::status(dumpFiles[0]).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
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

TEST_F(CrashReport, AQuitAfterTimeKeepsTheTextOutOfTheErrorReportButLogsIt) {
  const ChildRun run = runChild([] {
    bootHost({{"SysQuitAfterTime", "5000"}});
    runMain(badPointerMain);
  });
  ASSERT_TRUE(run.exitedWith(0)) << run.output;
  EXPECT_EQ(countOf(run.output, "Memory exception (11) attempting to access: 0x00000010"), 1u) << run.output;
  EXPECT_EQ(crashLogs().size(), 1u);
}

TEST_F(CrashReport, TwoCrashesInARowLeaveTwoSetsOfFiles) {
  const ChildRun run = runChild([] {
    bootHost();
    runMain(badPointerMain);
    runMain(divideByZeroMain);
  });
  ASSERT_TRUE(run.exitedWith(0)) << run.output;
  EXPECT_EQ(run.fact("exitCode"), 2);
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
  std::ofstream(root_ / "MiniDump.dmp") << "an earlier dump";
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
  ASSERT_TRUE(run.exitedWith(0)) << run.output;
  EXPECT_EQ(readFile(root_ / "MiniDump.dmp"), "an earlier dump");
  EXPECT_TRUE(fs::exists(root_ / "MiniDump-1.dmp"));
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

TEST_F(CrashReport, FilesThatCannotBeMadeAreReportedAndTheReportGoesOn) {
  const ChildRun run = runChild([] {
    bootHost();
    // No descriptor is left: neither the log nor "../MiniDump.dmp" can be made.
    const int lowestFree = dup(STDIN_FILENO);
    close(lowestFree);
    const rlimit limit = {rlim_t(lowestFree), rlim_t(lowestFree)};
    setrlimit(RLIMIT_NOFILE, &limit);
    runMain(badPointerMain);
  });
  ASSERT_TRUE(run.exitedWith(0)) << run.output;
  EXPECT_NE(run.output.find("Unhandled exception occurred. Couldn't open dump file ../MiniDump.dmp\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(countOf(run.output, "Memory exception (11) attempting to access: 0x00000010"), 2u) << run.output;
  EXPECT_EQ(run.fact("exitCode"), 1);
  EXPECT_TRUE(crashLogs().empty());
  EXPECT_TRUE(dumps().empty());
}

TEST_F(CrashReport, AnOverflowedApplicationStackIsNamedAsItsGuardedRegion) {
  const ChildRun run = runChild([] {
    bootHost();
    qvoDeviceBlock().moduleEntry = reinterpret_cast<const void*>(overflowMain);
    const int32_t result = qvoStackRunOnNewStack(
        [](void*) { return int32_t(qvoDeviceCallGuarded(reinterpret_cast<const void*>(overflowMain))); }, nullptr,
        64 * 1024, nullptr);
    tell("result", result);
  });
  ASSERT_TRUE(run.exitedWith(0)) << run.output;
  EXPECT_EQ(run.fact("result"), 1);
  EXPECT_TRUE(std::regex_search(run.output,
                                std::regex(R"(Memory exception \(11\) attempting to access 0x[0-9a-f]{8,} which in )"
                                           R"(or around guarded region 'Stack' \[ip=0x[0-9a-f]{8,}\])")))
      << run.output;
  EXPECT_EQ(crashLogs().size(), 1u);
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
  EXPECT_EQ(run.fact("finished"), -999);
  EXPECT_TRUE(std::regex_search(run.output, std::regex(R"(Runtime caused an llegal instruction exception \(4\) \[ip=0x)")))
      << run.output;
  EXPECT_EQ(crashLogs().size(), 1u);
  EXPECT_EQ(dumps().size(), 1u);
}

TEST_F(CrashReport, AGuardedMainThatDoesNotCrashLeavesNoTrace) {
  const ChildRun run = runChild([] {
    bootHost();
    runMain(quietMain);
    // Faults outside every guarded frame are not the report's: the process
    // dies by them as it would without the host.
    *g_badPointer = 1;
  });
  EXPECT_TRUE(run.killedBy(SIGSEGV)) << run.output;
  EXPECT_EQ(run.fact("result"), 0);
  EXPECT_EQ(run.fact("exitCode"), 0);
  EXPECT_EQ(run.output, "");
  EXPECT_TRUE(crashLogs().empty());
  EXPECT_TRUE(dumps().empty());
}

TEST_F(CrashReport, ACrashInsideAHostCallLeavesTheGameAbleToCallTheHostAgain) {
  // With stack switching the host function runs on the thread's own stack,
  // entered through a thunk that took the API lock: after the report the
  // game is back on its stack, outside any host call, without the lock.
  const ChildRun run = runChild([] {
    bootHost();
    qvoStackSwitchLoadSettings();
    qvoDeviceBlock().moduleEntry = reinterpret_cast<const void*>(callsCrashingHostMain);
    const int32_t result = qvoStackRunOnNewStack(
        [](void*) {
          const int32_t guarded = qvoDeviceCallGuarded(reinterpret_cast<const void*>(callsCrashingHostMain));
          tell("twice", thunkOf(hostTwice)(21));
          tell("lockHeld", qvoApiLockOwnedByCaller());
          tell("onHostStack", qvoStackThreadRecord()->onHostStack);
          return guarded;
        },
        nullptr, 256 * 1024, nullptr);
    tell("result", result);
    tell("stackSwitch", qvoStackSwitchEnabled());
  });
  ASSERT_TRUE(run.exitedWith(0)) << run.output;
  EXPECT_EQ(run.fact("stackSwitch"), 1);
  EXPECT_EQ(run.fact("result"), 2);
  EXPECT_EQ(run.fact("twice"), 42);
  EXPECT_EQ(run.fact("lockHeld"), 0);
  EXPECT_EQ(run.fact("onHostStack"), 0);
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
  EXPECT_EQ(crashLogs().size(), 1u);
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
    ASSERT_TRUE(run.exitedWith(0)) << run.waitStatus << run.output;
    EXPECT_EQ(run.fact("result"), 0);
    EXPECT_EQ(run.fact("exitCode"), 0);
    EXPECT_EQ(run.fact("crashCode"), 0) << "kind 0 leaves the crash code as it was";
    EXPECT_EQ(run.fact("engineExit"), 0);
    const std::regex text(R"(App caused an exception \(0\) at 0x[0-9a-f]{8,} which is .* \[ip=0x[0-9a-f]{8,}\] )"
                          R"(\[signal=SIGABRT\])");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(run.output, match, text)) << run.output;
    EXPECT_EQ(countOf(run.output, match[0].str() + "\n"), 2u) << run.output;
    const auto logs = crashLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(readFile(logs[0]), crashLogText(match[0]));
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
      int32_t value = -1;
      tell("join", thread_test::join(thread, &value));
      tell("value", value);
      tell("exitCode", qvoDeviceBlock().exitCode);
      tell("crashCode", qvoDeviceBlock().crashCode);
      // The crashed thread cancelled the others, the engine thread among them.
      tell("engineCancelled", qvoThreadGetCurrent()->cancelled);
    });
    ASSERT_TRUE(run.exitedWith(0)) << run.output;
    EXPECT_EQ(run.fact("switching"), stackSwitch[0] - '0');
    EXPECT_EQ(run.fact("join"), 0);
    EXPECT_EQ(run.fact("value"), 1);
    EXPECT_EQ(run.fact("exitCode"), 1);
    EXPECT_EQ(run.fact("crashCode"), 11);
    EXPECT_EQ(run.fact("engineCancelled"), 1);
    EXPECT_EQ(countOf(run.output, "Memory exception (11) attempting to access: 0x00000010 [ip=0x"), 2u) << run.output;
    const std::vector<fs::path> logs = crashLogs(), dumpFiles = dumps();
    EXPECT_EQ(logs.size(), 1u);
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
