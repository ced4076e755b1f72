/*
 * Runs the module's entry against the fake host and checks what the run time does around the
 * game's main: the argument list built from settings, the exit code, the lifetime of the global
 * locks, exit handlers, getenv, and error and trace output. The game's main is a test record whose
 * result and body each case sets, and which records the argc and argv it saw. After each run, the
 * host's count of live allocations shows whether shutdown released everything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/engine/module_entry.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fixture.h"

namespace {

class CrtStartTest : public ModuleTest {
 protected:
  // Looks through the host's log of setting reads, to show that the argument loop never asked for
  // a given key.
  bool wasRead(const std::string& name) {
    for (const std::string& read : host().settingReads)
      if (read == name) return true;
    return false;
  }
};

struct ArgumentRow {
  const char* name;
  std::vector<std::pair<std::string, std::string>> settings;  // section, "name=value"
  std::vector<std::string> argv;
  const char* neverRead;
};

TEST_F(CrtStartTest, ArgumentsComeFromTheSettingsUpToTheFirstGap) {
  std::vector<std::pair<std::string, std::string>> all30;
  std::vector<std::string> expected30 = {"QVO"};
  // Thirty-one keys are set, but only thirty arguments are expected, and argv[31] is never read.
  for (int n = 1; n <= 31; ++n) all30.emplace_back("commandline", "argv[" + std::to_string(n) + "]=a" + std::to_string(n));
  for (int n = 1; n <= 30; ++n) expected30.push_back("a" + std::to_string(n));

  const ArgumentRow rows[] = {
      {"no commandline section", {}, {"QVO"}, "argv[2]"},
      {"the caption", {{"qvo", "SysAppCaption=Tolvane"}, {"commandline", "argv[1]=x"}}, {"Tolvane", "x"}, nullptr},
      {"a gap ends the list",
       {{"commandline", "argv[1]=one"}, {"commandline", "argv[2]=two"}, {"commandline", "argv[4]=four"}},
       {"QVO", "one", "two"},
       "argv[4]"},
      {"thirty keys at most", all30, expected30, "argv[31]"},
      {"an empty value is an argument", {{"commandline", "argv[1]="}}, {"QVO", ""}, nullptr},
  };
  for (const ArgumentRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The host and game-main records are cleared for each row so that no setting or read carries
    // over.
    host().reset();
    testGameMain() = TestGameMain{};
    for (const auto& [section, setting] : row.settings) {
      const size_t equals = setting.find('=');
      // A setting splits at its first equals sign, so argv[1]= gives an empty value.
      host().setSetting(section, setting.substr(0, equals), setting.substr(equals + 1));
    }
    EXPECT_EQ(_QkAppEntry(nullptr), nullptr);
    EXPECT_EQ(testGameMain().argc, int(row.argv.size()));
    EXPECT_EQ(testGameMain().argv, row.argv);
    EXPECT_TRUE(testGameMain().argvEndsWithNull);
    if (row.neverRead) {
      EXPECT_FALSE(wasRead(row.neverRead));
    }
  }
}

// The block freed in main and the argument copies freed after it leave nothing live.
TEST_F(CrtStartTest, TheMainsResultIsTheApplicationsExitCodeAndNothingIsLeftAllocated) {
  host().setSetting("commandline", "argv[1]", "one");
  testGameMain().result = 7;
  testGameMain().body = [] {
    void* block = qkcrt::malloc(100);
    qkcrt::free(block);
  };
  EXPECT_EQ(_QkAppEntry(nullptr), nullptr);
  EXPECT_EQ(host().deviceInts[QVO_DEVICE_PROP_EXIT_CODE], 7);
  EXPECT_FALSE(QkCrtStarted());
  EXPECT_EQ(host().liveCount(), 0u);
}

TEST_F(CrtStartTest, WithTheThreadExtensionTheGlobalLocksLiveAsLongAsTheRun) {
  host().registerThreadExtension();
  const int before = qkfake::fakeThreadLocksInUse();
  int during = 0;
  testGameMain().body = [&] { during = qkfake::fakeThreadLocksInUse(); };
  _QkAppEntry(nullptr);
  // The four global locks and the key table's mutex (the memory-manager
  // record's key is made at start-up).
  EXPECT_EQ(during - before, 5);
  // Shutdown destroys all of them.
  EXPECT_EQ(qkfake::fakeThreadLocksInUse(), before);
  EXPECT_EQ(host().liveCount(), 0u);
}

std::vector<int> g_exitOrder;

TEST_F(CrtStartTest, ExitHandlersRunLastFirstAtShutdownAndOnExit) {
  g_exitOrder.clear();
  testGameMain().body = [] {
    qkcrt::atexit([] { g_exitOrder.push_back(1); });
    qkcrt::atexit([] { g_exitOrder.push_back(2); });
  };
  _QkAppEntry(nullptr);
  EXPECT_EQ(g_exitOrder, (std::vector<int>{2, 1}));

  g_exitOrder.clear();
  QkCrtStartup();
  qkcrt::atexit([] { g_exitOrder.push_back(3); });
  // exit runs the handler registered after a fresh start-up and then asks the host to exit with 5.
  qkcrt::exit(5);
  EXPECT_EQ(g_exitOrder, (std::vector<int>{3}));
  EXPECT_EQ(host().deviceExits, (std::vector<int32_t>{5}));
  // abort reaches the host's exit with 255.
  qkcrt::abort();
  EXPECT_EQ(host().deviceExits.back(), 255);
}

TEST_F(CrtStartTest, GetenvKnowsOnlyHome) {
  QkCrtStartup();
  EXPECT_STREQ(qkcrt::getenv("HOME"), "/");
  EXPECT_EQ(qkcrt::getenv("HOM"), nullptr);
  EXPECT_EQ(qkcrt::getenv("HOMES"), nullptr);
  EXPECT_EQ(qkcrt::getenv("PATH"), nullptr);
  qkcrt::errnoRef() = 0;
  EXPECT_EQ(qkcrt::getenv(nullptr), nullptr);
  EXPECT_EQ(qkcrt::errnoRef(), qkcrt::QK_EINVAL);
}

TEST_F(CrtStartTest, ErrorReportsAndTracesGoToTheHost) {
  QkCrtErrorReport("bad %s %d", "thing", 3);
  // The format here is not empty, so the empty text itself is shown.
  QkCrtErrorReport("%s", "");
  QkCrtErrorReport(nullptr);
  ASSERT_EQ(host().errorShows.size(), 3u);
  EXPECT_EQ(host().errorShows[0], std::make_pair(0, std::string("bad thing 3")));
  EXPECT_EQ(host().errorShows[1].second, "");
  EXPECT_EQ(host().errorShows[2].second, "Error");

  QkCrtTrace("%s", std::string(300, 't').c_str());
  ASSERT_EQ(host().traces.size(), 1u);
  // The trace line is cut to 127 characters.
  EXPECT_EQ(host().traces[0], std::string(127, 't'));
}

}  // namespace
