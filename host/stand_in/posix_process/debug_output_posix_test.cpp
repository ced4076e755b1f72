// Where the debugger output and the notices go: the log in the writable
// folder, standard error on request, and the log's cap.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/core/trace/debug_output.h"
#include "host/core/trace/debugger_platform.h"

namespace {

namespace fs = std::filesystem;

// The log read back whole and in binary, so its bytes compare as written; a missing file reads as
// empty.
std::string readRoutedLog(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class DebugOutputRouteTest : public testing::Test {
 protected:
  void SetUp() override {
    // The variable as the run found it is kept, since the cases set and unset it, and TearDown
    // puts it back.
    const char* kept = std::getenv("QVO_DEBUG_OUTPUT");
    hadVariable_ = kept != nullptr;
    if (kept) variable_ = kept;
    // The process id in the folder's name keeps concurrent runs of the test binary from sharing
    // one log.
    folder_ = fs::temp_directory_path() / ("qvo_debug_output_" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // Unrouting closes the log's descriptor before its folder is removed, and the next test starts
    // on standard error.
    qvoDebugOutputUnroute_platform();
    if (hadVariable_)
      setenv("QVO_DEBUG_OUTPUT", variable_.c_str(), 1);
    else
      unsetenv("QVO_DEBUG_OUTPUT");
    fs::remove_all(folder_);
  }
  // Routes with the variable as given (null: unset), writes one debug line
  // and one notice, and gives back what standard error got.
  std::string writeBoth(const char* variable, size_t limit = qvoDebugOutputLogLimit) {
    if (variable)
      setenv("QVO_DEBUG_OUTPUT", variable, 1);
    else
      unsetenv("QVO_DEBUG_OUTPUT");
    EXPECT_TRUE(qvoDebugOutputRoute_platform(folder_.c_str(), limit));
    // The capture redirects descriptor 2 itself, so the host's write(2) calls to standard error
    // land in it.
    testing::internal::CaptureStderr();
    qvoDebugOutputString("scene2d debug info [SwithcTo name - DemoUser]");
    qvoDebugNotice("Sound: no audio output (no device); the game's sound is silent");
    return testing::internal::GetCapturedStderr();
  }
  std::string log() const { return readRoutedLog(folder_ / qvoDebugOutputLogName); }

  fs::path folder_;
  bool hadVariable_ = false;
  std::string variable_;
};

constexpr char kRoutedDebugLine[] = "scene2d debug info [SwithcTo name - DemoUser]\n";
constexpr char kRoutedNotice[] = "Sound: no audio output (no device); the game's sound is silent\n";

TEST_F(DebugOutputRouteTest, OnlyTheValueOneSendsTheDebugOutputToStandardError) {
  struct Case {
    const char* variable;
    bool toStandardError;
  };
  // Only the exact string "1" counts: unset, empty, "0" and "yes" all leave the debug output going
  // to the log.
  const Case cases[] = {{nullptr, false}, {"0", false}, {"", false}, {"yes", false}, {"1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable ? c.variable : "(unset)");
    // Removed before each case, so the "1" case can show that routing to standard error makes no
    // log at all.
    fs::remove(folder_ / qvoDebugOutputLogName);
    const std::string standardError = writeBoth(c.variable);
    if (c.toStandardError) {
      EXPECT_EQ(standardError, std::string(kRoutedDebugLine) + kRoutedNotice);
      EXPECT_FALSE(fs::exists(folder_ / qvoDebugOutputLogName));
    } else {
      // The notice reaches the terminal; the log tells the whole story.
      EXPECT_EQ(standardError, kRoutedNotice);
      EXPECT_EQ(log(), std::string(kRoutedDebugLine) + kRoutedNotice);
    }
    qvoDebugOutputUnroute_platform();
  }
}

TEST_F(DebugOutputRouteTest, EachStartReplacesTheLog) {
  // A line from an earlier session, which the route's truncating open must wipe.
  std::ofstream(folder_ / qvoDebugOutputLogName) << "a line of the last session\n";
  writeBoth(nullptr);
  EXPECT_EQ(log(), std::string(kRoutedDebugLine) + kRoutedNotice);
}

TEST_F(DebugOutputRouteTest, TheLogStopsAtItsCapAndSaysSoOnce) {
  constexpr size_t kLimit = 1000;
  unsetenv("QVO_DEBUG_OUTPUT");
  ASSERT_TRUE(qvoDebugOutputRoute_platform(folder_.c_str(), kLimit));
  testing::internal::CaptureStderr();
  for (int i = 0; i < 200; ++i) qvoDebugOutputString(("line " + std::to_string(i)).c_str());
  // With the log in use, no debug line reaches standard error.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  const std::string text = log();
  EXPECT_LE(text.size(), kLimit);
  EXPECT_EQ(text.rfind("line 0\nline 1\n", 0), 0u);
  const std::string full = "debug output: the log is full; later lines are not kept\n";
  ASSERT_GE(text.size(), full.size());
  EXPECT_EQ(text.substr(text.size() - full.size()), full);
  // The first match sitting at the end proves the full-log notice was written exactly once.
  EXPECT_EQ(text.find(full), text.size() - full.size());
  // Notices still reach the terminal once the log is full.
  testing::internal::CaptureStderr();
  qvoDebugNotice("Cannot save saves/ach.sou");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot save saves/ach.sou\n");
  // The full log takes no more bytes, not even a second notice.
  EXPECT_EQ(log(), text);
}

TEST_F(DebugOutputRouteTest, FormattedLinesGoWhereTheirPlainFormsGo) {
  unsetenv("QVO_DEBUG_OUTPUT");
  ASSERT_TRUE(qvoDebugOutputRoute_platform(folder_.c_str(), qvoDebugOutputLogLimit));
  testing::internal::CaptureStderr();
  // The formatted debug line goes to the log only, the formatted notice to both standard error and
  // the log.
  qvoDebugTraceFormat("SysStackSize %d is too small", 4096);
  qvoDebugNoticeFormat("Cannot save %s", "saves/ach.sou");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot save saves/ach.sou\n");
  EXPECT_EQ(log(), "SysStackSize 4096 is too small\nCannot save saves/ach.sou\n");
}

TEST_F(DebugOutputRouteTest, AFolderWithoutWriteAccessLeavesTheOutputOnStandardError) {
  const fs::path missing = folder_ / "missing";
  unsetenv("QVO_DEBUG_OUTPUT");
  // The folder does not exist, so the log cannot be opened and routing reports false; the output
  // stays on standard error as TearDown's unroute left it.
  EXPECT_FALSE(qvoDebugOutputRoute_platform(missing.c_str(), qvoDebugOutputLogLimit));
  testing::internal::CaptureStderr();
  qvoDebugOutputString("scene2d debug info [SwithcTo name - DemoUser]");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kRoutedDebugLine);
}

}  // namespace
