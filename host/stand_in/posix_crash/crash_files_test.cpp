// The crash's files: a log and a dump for each crashed run, never one
// written over an earlier file, and a crash whose files cannot be made
// still reported and ended.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

#include "host/core/thread/clock/timer_clock.h"
#include "host/stand_in/posix_crash/test/crash_report_fixture.h"
#include "host/stand_in/posix_crash/test/crashing_mains.h"

namespace crash_test {
namespace {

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

}  // namespace
}  // namespace crash_test
