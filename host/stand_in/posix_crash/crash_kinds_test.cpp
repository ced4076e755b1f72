// How a crash of the game is reported, by its kind: the debugger output,
// the crash log and the dump of a fault in the game's main; none of them
// without exception handling or under a debugger; aborts and escaping
// exceptions, a host crash, and a main that ends well.
#include <gtest/gtest.h>
#include <sys/ucontext.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <regex>
#include <stdexcept>
#include <string>

#include "host/core/crash/crash.h"
#include "host/core/device/device_core.h"
#include "host/stand_in/posix_crash/crash_posix.h"
#include "host/stand_in/posix_crash/test/crash_report_fixture.h"
#include "host/stand_in/posix_crash/test/crashing_mains.h"

namespace crash_test {
namespace {

// ---- crashes of the game on the engine thread -------------------------------------------

struct CrashCase {
  const char* name;
  const char* (*main)(const void*);
  int32_t kind;
  // The number the crash text shows in parentheses, which qvoCrashCodeOfKind gives for the kind
  // (see SignalsMapToKindsAndKindsToCrashCodes).
  int32_t code;
  int signal;
  const char* text;  // the crash text, as a pattern
};

// In each pattern the last capture group is the instruction address. For kinds 2 and 3, groups 1
// to 3 are the address, its distance from the load address (bare "0" when equal) and the load
// address.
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
  // The text must appear exactly once as a whole line, not twice from two report paths.
  EXPECT_EQ(countOf(run.output, text + "\n"), 1u) << run.output;
  // The faulting instruction must lie inside the crashing main, within its first 256 bytes. For
  // example, main at 0x401000 allows an ip from 0x401000 to 0x4010ff.
  const uint64_t ip = hex(match[match.size() - 1]);
  const auto main = reinterpret_cast<uint64_t>(c.main);
  EXPECT_GE(ip, main);
  EXPECT_LT(ip, main + 256);
  // Only kinds other than memory print the position in the module. If ip is main+0x12, the offset
  // must read 0x12 and the load address must be main itself.
  if (c.kind != 1) {
    EXPECT_EQ(hex(match[1]), ip);
    EXPECT_EQ(hex(match[3]), main);  // the module's reference address
    EXPECT_EQ(hex(match[2]), ip - main);
  }

  const auto logs = crashLogs();
  ASSERT_EQ(logs.size(), 1u);
  // The name has no "-1" suffix because the folder held no earlier log.
  EXPECT_TRUE(std::regex_match(logs[0].filename().string(), std::regex(R"(crashlog-\d+\.txt)")));
  const std::string log = readFile(logs[0]);
  EXPECT_EQ(log.substr(0, crashLogText(text).size()), crashLogText(text));
  // The stack starts at the faulting instruction, in the test program.
  const std::vector<StackLine> stack = stackOf(log);
  ASSERT_GE(stack.size(), 2u) << log;
  EXPECT_EQ(stack[0].object, fs::path(programPath()).filename().string());
  EXPECT_EQ(stack[0].path, programPath());
  // The first frame's offset is measured from the test program's load address, not from main.
  EXPECT_EQ(stack[0].offset, ip - loadAddress());

  const auto dumpFiles = dumps();
  ASSERT_EQ(dumpFiles.size(), 1u);
  EXPECT_EQ(dumpFiles[0].filename(), "MiniDump.dmp");
  // The dump is created with mode 0600, so the owner may read and write it and nobody else has any
  // access.
  EXPECT_EQ(fs::status(dumpFiles[0]).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  const Dump dump = readDump(dumpFiles[0]);
  EXPECT_TRUE(dump.wellFormed);
  EXPECT_EQ(std::string(dump.header.magic), "QVODUMP");
  EXPECT_EQ(dump.header.signal, c.signal);
  EXPECT_EQ(dump.header.kind, c.kind);
  EXPECT_EQ(dump.header.instructionAddress, ip);
  EXPECT_EQ(dump.header.registers[REG_RIP], ip);
  EXPECT_EQ(dump.header.moduleEntry, main);
  // The fault address is checked only for memory faults (0x10, the bad pointer). For other kinds
  // the value is compared with itself, which always passes.
  EXPECT_EQ(dump.header.faultAddress, c.kind == 1 ? 0x10u : dump.header.faultAddress);
  // The dump holds the stack section followed by the map of mappings. The stack section starts at
  // the stack pointer because that pointer lay inside the known stack.
  ASSERT_EQ(dump.sections.size(), 2u);
  EXPECT_EQ(dump.sections[0].type, QVO_CRASH_DUMP_STACK);
  EXPECT_EQ(dump.sections[0].address, dump.header.stackPointer);
  EXPECT_NE(dump.maps.find("[stack]"), std::string::npos);
}

TEST_P(GameCrash, WithoutExceptionHandlingKillsTheProcessByItsSignal) {
  const CrashCase& c = GetParam();
  {
    const ChildRun run = runChild([&] {
      // With handling switched off, the handler prints the text and the "not handling" line, then
      // hands the signal to the default action. No log or dump is written.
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

// Test names cannot contain spaces, so "bad pointer" becomes bad_pointer.
INSTANTIATE_TEST_SUITE_P(Kinds, GameCrash, ::testing::ValuesIn(kCrashCases),
                         [](const ::testing::TestParamInfo<CrashCase>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// Under a debugger the handler passes the fault on exactly as it does without exception handling.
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

// Marking the application as not running makes the text say "Runtime caused". The exit status
// stays 2 rather than the kind's number 3.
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
  // A main that does not crash writes nothing at all to the output.
  EXPECT_EQ(run.output, "");
  EXPECT_TRUE(crashLogs().empty());
  EXPECT_TRUE(dumps().empty());
}

// ---- aborts ---------------------------------------------------------------------------------

const char* abortMain(const void*) {
  enterApiFunction();
  // abort raises SIGABRT in this process itself, so the handler treats it as a crash and reports
  // it.
  std::abort();
}

// The exception escapes through the noexcept guarded call, which ends in std::terminate and so in
// SIGABRT.
const char* throwingMain(const void*) { throw std::runtime_error("out of the game's main"); }

TEST_F(CrashReport, AnAbortOrAnEscapingExceptionIsACrashOfKindAnyOtherNamingItsSignal) {
  for (const auto main : {abortMain, throwingMain}) {
    const ChildRun run = runChild([main] {
      bootHost();
      runMain(main);
    });
    ASSERT_TRUE(run.exitedWith(2)) << run.waitStatus << run.output;
    // An abort is kind 0 and shows code 0, so the text has to name the signal for the reader.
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
    // The files are removed so that the next main's check for exactly one log and one dump holds.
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
      // The main waits here until the signal arrives.
      for (;;) pause();
    });
  });
  EXPECT_TRUE(run.killedBy(SIGABRT)) << run.waitStatus << run.output;
  EXPECT_TRUE(crashLogs().empty());
  EXPECT_TRUE(dumps().empty());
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
}  // namespace crash_test
