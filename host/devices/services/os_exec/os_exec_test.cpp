// OS exec: how a command line is split and classified, and what is really
// started: a test program whose name ends in "exe", and a stand-in for the
// desktop's link opener found on PATH. No shell may ever see the text.
#include "host/devices/services/os_exec/os_exec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/devices/services/os_exec/test/os_exec_access.h"
#include "host/test_support/temp_data_folder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using Kind = qvoOSExecCommand::Kind;

// Each case gives a line and the kind, program and arguments the parser must return. "exe" counts
// in any letter case and needs no dot, so "exe" is a program but "ex" is not. Leading blanks and
// the quotes around a program are dropped, though the blank after a closing quote stays in the
// arguments. An unclosed quote refuses with both fields empty. Only an http or https link with
// something after the scheme and nothing after it is a link.
TEST(OSExecParse, CommandLinesAreSplitAndClassified) {
  const struct Case {
    const char* line;
    Kind kind;
    const char* program;
    const char* arguments;
  } cases[] = {
      {"viewer.exe notes.txt", Kind::kProgram, "viewer.exe", "notes.txt"},
      {"  \"C:\\My Tools\\A.EXE\" x y", Kind::kProgram, "C:\\My Tools\\A.EXE", " x y"},
      {"\"quoted.exe\"", Kind::kProgram, "quoted.exe", ""},
      {"toolexe", Kind::kProgram, "toolexe", ""},  // no dot needed
      {"exe", Kind::kProgram, "exe", ""},
      {"ex", Kind::kRefused, "ex", ""},
      {"\"unclosed.exe x y", Kind::kRefused, "", ""},
      {"https://example.com/page?a=1&b=2", Kind::kLink, "https://example.com/page?a=1&b=2", ""},
      {"  HTTP://EXAMPLE.COM", Kind::kLink, "HTTP://EXAMPLE.COM", ""},
      {"notes.txt", Kind::kRefused, "notes.txt", ""},
      {"file:///etc/passwd", Kind::kRefused, "file:///etc/passwd", ""},
      {"ftp://example.com/x", Kind::kRefused, "ftp://example.com/x", ""},
      {"javascript:alert(1)", Kind::kRefused, "javascript:alert(1)", ""},
      {"https://example.com/ --help", Kind::kRefused, "https://example.com/", "--help"},
      {"https://example.com/\n", Kind::kRefused, "https://example.com/\n", ""},
      {"http://", Kind::kRefused, "http://", ""},
      {"   ", Kind::kRefused, "", ""},
  };
  for (const Case& c : cases) {
    const qvoOSExecCommand command = qvoOSExecParse(c.line);
    EXPECT_EQ(command.kind, c.kind) << c.line;
    EXPECT_EQ(command.program, c.program) << c.line;
    EXPECT_EQ(command.arguments, c.arguments) << c.line;
    // For a link the parser must also fill `link` with the same text as `program`.
    if (c.kind == Kind::kLink) {
      EXPECT_EQ(command.link, c.program) << c.line;
    }
  }
  // A null line is refused just like an empty one.
  EXPECT_EQ(qvoOSExecParse(nullptr).kind, Kind::kRefused);
}

// Blanks separate words and quotes group text without being kept, joining any text next to them
// into one word. Backslashes are literal unless a quote follows: `\"` gives a quote, and `\\"`
// gives one backslash and then opens a quote. Shell punctuation is ordinary word text.
TEST(OSExecParse, ArgumentsAreSplitAsTheProgramWouldSplitThem) {
  const struct Case {
    const char* text;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {"  a  b ", {"a", "b"}},
      {"\"y z\" w", {"y z", "w"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\"", {""}},
      {"\\\"quoted\\\"", {"\"quoted\""}},
      {"C:\\dir\\ x", {"C:\\dir\\", "x"}},
      {"\\\\\"a b\"", {"\\a b"}},
      {"$(touch x) ; rm -rf / | cat", {"$(touch", "x)", ";", "rm", "-rf", "/", "|", "cat"}},
  };
  for (const Case& c : cases) EXPECT_EQ(qvoOSExecSplitArguments(c.text), c.words) << c.text;
}

TEST(OSExecParse, AProcessCommandLineMustFitItsBuffer) {
  // '"' program '"' ' ' arguments and a terminator in 32768 characters.
  const std::string program = "tool.exe";
  // The rebuilt line adds two quotes, a blank and a terminator to the program and its arguments.
  // With a size of 32768 and "tool.exe" (8 characters), room is 32768 - 8 - 4 = 32756 'a's, which
  // fits exactly; one more is refused.
  const size_t room = QVO_OS_EXEC_COMMAND_SIZE - program.size() - 4;
  EXPECT_EQ(qvoOSExecParse((program + " " + std::string(room, 'a')).c_str()).kind, Kind::kProgram);
  EXPECT_EQ(qvoOSExecParse((program + " " + std::string(room + 1, 'a')).c_str()).kind, Kind::kRefused);
}

// Counts calls and keeps the last code, so a test can see an exit request without the test process
// ending.
int32_t g_exits = 0;
int32_t g_exitCode = -1;
void recordExit(int32_t code) {
  ++g_exits;
  g_exitCode = code;
}

class OSExecRun : public ::testing::Test {
 protected:
  void SetUp() override {
    outPath_ = folder_.path() / "helper.out";
    // Each test gets a fresh output path in its own temporary folder, so helperRan() stays false
    // until a program really starts.
    setenv("QVO_EXEC_HELPER_OUT", outPath_.c_str(), 1);
    g_exits = 0;
    g_exitCode = -1;
    // recordExit replaces the real end of the application for every test in this fixture.
    qvoOSExecTestAccess::SetExit(recordExit);
  }
  void TearDown() override {
    qvoOSExecTestAccess::SetExit(nullptr);
    qvoOSExecTestAccess::SetWait(0);
    unsetenv("QVO_EXEC_HELPER_OUT");
    // PATH is saved only by useFakeOpener or the no-opener test, so it is restored only when one
    // of them changed it.
    if (!previousPath_.empty()) setenv("PATH", previousPath_.c_str(), 1);
  }

  // The helper's lines: its process id, then its arguments.
  std::vector<std::string> helperLines() {
    // A file that was never written fails to open, and an empty list comes back.
    std::ifstream in(outPath_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool helperRan() { return fs::exists(outPath_); }

  // A link opener of our own first on PATH: the helper under its name.
  void useFakeOpener() {
    const fs::path bin = folder_.path() / "bin";
    fs::create_directory(bin);
    // The runner finds the opener by name on PATH, so this link makes the helper run in its place
    // and record what it was given.
    fs::create_symlink(QVO_EXEC_HELPER, bin / QVO_OS_EXEC_LINK_OPENER);
    // PATH may be unset, and this fallback makes sure TearDown still has a value to put back.
    previousPath_ = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", (bin.string() + ":" + previousPath_).c_str(), 1);
  }

  qvoTempDataFolder folder_{"qvo-exec"};
  fs::path outPath_;
  std::string previousPath_;
};

const std::string kHelper = QVO_EXEC_HELPER;

TEST_F(OSExecRun, AProgramEndingInExeRunsWithItsArgumentsAndNoShell) {
  const std::string line = "\"" + kHelper + "\" first \"second arg\" $(touch pwned) ; touch pwned2 | cat `id` --exit 3";
  // The helper ends with status 3 because of "--exit 3", yet the run still returns 0.
  EXPECT_EQ(qvoOSExecRun(line.c_str(), 0), 0) << "a program that ended in time succeeds, whatever its status";
  const std::vector<std::string> lines = helperLines();
  ASSERT_FALSE(lines.empty());
  // The first line is the helper's process id; after it come argv[0], which is the path as given,
  // and each argument, with every shell word arriving unchanged.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
            (std::vector<std::string>{kHelper, "first", "second arg", "$(touch", "pwned)", ";", "touch", "pwned2", "|",
                                      "cat", "`id`", "--exit", "3"}));
  EXPECT_FALSE(fs::exists(folder_.path() / "pwned"));
  EXPECT_FALSE(fs::exists(folder_.path() / "pwned2"));
  EXPECT_EQ(g_exits, 0);
}

TEST_F(OSExecRun, AProgramStillRunningAfterTheWaitFailsAndGoesOnRunning) {
  // A 200 ms wait against a 20 s sleep: the run must give up and return 1 long before the program
  // ends.
  qvoOSExecTestAccess::SetWait(200);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(qvoOSExecRun(("\"" + kHelper + "\" --sleep-ms 20000").c_str(), 0), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  // On a busy machine the program may not have written its lines yet.
  std::vector<std::string> lines;
  // Polls for about 10 s, 1000 times 10 ms, until the process id and at least two more lines are
  // written.
  for (int i = 0; i < 1000 && lines.size() < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    lines = helperLines();
  }
  ASSERT_FALSE(lines.empty());
  const pid_t pid = pid_t(std::stol(lines[0]));
  // Signal 0 only checks that the process still exists.
  EXPECT_EQ(kill(pid, 0), 0) << "the program goes on";
  // Ends the sleeping helper so that it does not outlive the test.
  kill(pid, SIGTERM);  // the test's own child
}

TEST_F(OSExecRun, NothingIsStartedForRefusedLines) {
  // With a working opener in place, a link that wrongly got through would start the helper and be
  // caught by helperRan().
  useFakeOpener();
  // The arguments alone fill the whole buffer, so the rebuilt line cannot fit.
  const std::string tooLong = "\"" + kHelper + "\" " + std::string(QVO_OS_EXEC_COMMAND_SIZE, 'a');
  for (const std::string& line : {std::string("\"") + kHelper + " unclosed", tooLong, std::string("notes.txt"),
                                  std::string("file:///etc/passwd"), std::string("ftp://example.com/"),
                                  std::string("https://example.com/ ; touch pwned")}) {
    EXPECT_EQ(qvoOSExecRun(line.c_str(), 0), 1) << line.substr(0, 80);
    EXPECT_FALSE(helperRan()) << line.substr(0, 80);
  }
  EXPECT_EQ(qvoOSExecRun("", 0), 1);
  // Even with the exit flag set, a null line does not request an exit.
  EXPECT_EQ(qvoOSExecRun(nullptr, 1), 1);
  EXPECT_EQ(g_exits, 0) << "an empty line fails before anything else";
}

TEST_F(OSExecRun, AWebLinkGoesWholeToTheOpener) {
  useFakeOpener();
  const std::string link = "https://example.com/discover?x=1&y=$(id)";
  // The leading blanks are dropped, and the link's & and $() reach the opener inside one argument.
  EXPECT_EQ(qvoOSExecRun(("  " + link).c_str(), 0), 0);
  const std::vector<std::string> lines = helperLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_THAT(std::vector<std::string>(lines.begin() + 1, lines.end()), ElementsAre(QVO_OS_EXEC_LINK_OPENER, link));
}

TEST_F(OSExecRun, WithoutAnOpenerALinkFails) {
  const fs::path empty = folder_.path() / "empty";
  fs::create_directory(empty);
  previousPath_ = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
  // No opener can be found on a PATH made of one empty folder; previousPath_ is set first so
  // TearDown restores the real PATH.
  setenv("PATH", empty.c_str(), 1);
  EXPECT_EQ(qvoOSExecRun("https://example.com/", 0), 1);
}

TEST_F(OSExecRun, AMissingProgramFails) {
  EXPECT_EQ(qvoOSExecRun("/no/such/folder/tool.exe x", 0), 1);
  // A program that does not exist fails, whether it is a POSIX path or a quoted Windows-style one.
  EXPECT_EQ(qvoOSExecRun("\"C:\\My Tools\\A.EXE\" x", 0), 1);
}

TEST_F(OSExecRun, TheExitFlagEndsTheRunAfterTheCommandWhateverItsResult) {
  // A refused line still ends the run once, with code 0.
  EXPECT_EQ(qvoOSExecRun("notes.txt", 1), 1);
  EXPECT_EQ(g_exits, 1);
  EXPECT_EQ(g_exitCode, 0);
  // Because recordExit returns, the run's own result, 0, still comes back after the exit request.
  EXPECT_EQ(qvoOSExecRun(("\"" + kHelper + "\"").c_str(), 1), 0);
  EXPECT_EQ(g_exits, 2);
  EXPECT_TRUE(helperRan()) << "the command ran before the exit";
}

}  // namespace
