/*
 * Tests of how the boot finds, loads and layers its configuration files and exec texts, and what
 * qvoConfigLoadFiles returns and reports. Each test writes files into the fixture's own temporary
 * folder, then either starts File and Config or runs the whole boot. It loads and reads values
 * back through qvoConfigGetString, capturing stderr around the load to get the reports. Results
 * seen here are 0 for a full load, 1 when a file is missing and 2 once memory has run out.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "host/boot/engine.h"
#include "host/boot/subsystem_start.h"
#include "host/core/config/config.h"
#include "host/core/device/thread_state.h"
#include "host/core/error/error.h"
#include "host/core/error/identity.h"
#include "host/core/file/api/file_api.h"
#include "host/core/file/config_load.h"
#include "host/core/file/drives/drives.h"
#include "host/core/memory/memory.h"
#include "host/core/system/subsystems.h"
#include "host/test_support/temp_data_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kNoQvoYcf = "could not find qvo.ycf, either embedded or as an external file";
constexpr const char* kBothFound = "app.ycf and game.ycf both found on device.";

using Value = std::optional<std::string>;

// Each test runs in an empty data folder of its own, with the File and
// Config subsystems up and ram:// at that folder, as the boot has them when
// it loads the configuration.
class ConfigFiles : public ::testing::Test {
 protected:
  // The desktop size feeds the screen settings each load writes: 1920 x 1080 makes SCREENSIZE_NQ
  // 2073600. The previous size is kept for TearDown.
  void SetUp() override {
    saved_ = qvoDesktopGetSize();
    qvoDesktopSetSize({1920, 1080});
    qvoLoaderHeapInit();
  }
  // Stops every subsystem, whether the test started two or ran the whole boot, before the loader
  // heap goes.
  void TearDown() override {
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    qvoLoaderHeapTerminate();
    qvoDesktopSetSize(saved_);
  }

  // Starts only File and Config, not the boot, so the test calls qvoConfigLoadFiles itself and
  // sees its result.
  void startFileAndConfig() {
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_FILE | QVO_SUBSYSTEM_CONFIG), 0);
    ASSERT_EQ(qvoLoaderSetRamFolder(), 0);
  }

  void write(const std::string& name, const std::string& text) { data_.write(name, text); }

  // qvoConfigLoadFiles' result and what it reported.
  std::pair<int, std::string> load() {
    testing::internal::CaptureStderr();
    int result = qvoConfigLoadFiles();
    return {result, testing::internal::GetCapturedStderr()};
  }

  // nullopt when the lookup fails, which keeps a missing setting apart from an empty value.
  static Value lookup(const char* section, const char* name) {
    char out[QVO_CONFIG_VALUE_SIZE];
    if (qvoConfigGetString(section, name, out) != 0) return std::nullopt;
    return std::string(out);
  }

  qvoTempDataFolder data_{"qvo-config"};
  qvoDesktopSize saved_{};
};

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// DisableSocket in qvo.ycf keeps Socket down through the whole boot, and even a later explicit
// init returns 0 without starting it.
TEST_F(ConfigFiles, BootSkipsASubsystemThatQvoYcfDisables) {
  write("qvo.ycf", "[qvo]\nDisableSocket = 1\n");
  write("app.ycf", "[qvo]\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(qvoLoaderBoot(nullptr), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(qvoSubsystemIsActive(QVO_SUBSYSTEM_SOCKET));
  EXPECT_TRUE(qvoSubsystemIsActive(QVO_SUBSYSTEM_CALLBACKS));  // the second group ran
  EXPECT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_SOCKET), 0);
  EXPECT_FALSE(qvoSubsystemIsActive(QVO_SUBSYSTEM_SOCKET));
}

// Same boot with the flag at 0: its value, not its presence, decides.
TEST_F(ConfigFiles, BootStartsTheSubsystemWhenQvoYcfLeavesItOn) {
  write("qvo.ycf", "[qvo]\nDisableSocket = 0\n");
  write("app.ycf", "[qvo]\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(qvoLoaderBoot(nullptr), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(qvoSubsystemIsActive(QVO_SUBSYSTEM_SOCKET));
}

// Without qvo.ycf the load reports it and returns 1, yet game.ycf is still read.
TEST_F(ConfigFiles, MissingQvoYcfIsReportedAndLoadingGoesOn) {
  write("game.ycf", "[qvo]\nFromGame = 5\n");
  startFileAndConfig();
  auto [result, output] = load();
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(contains(output, kNoQvoYcf)) << output;
  EXPECT_EQ(lookup("qvo", "FromGame"), "5");
}

// With both present only app.ycf is read, so OnlyGame never lands, and the report leaves the
// result at 0.
TEST_F(ConfigFiles, AppYcfWinsOverGameYcfWithAReport) {
  write("qvo.ycf", "[qvo]\nBase = 1\n");
  write("app.ycf", "[qvo]\nWhich = app\n");
  write("game.ycf", "[qvo]\nWhich = game\nOnlyGame = 1\n");
  startFileAndConfig();
  auto [result, output] = load();
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(contains(output, kBothFound)) << output;
  EXPECT_FALSE(contains(output, kNoQvoYcf)) << output;
  EXPECT_EQ(lookup("qvo", "Which"), "app");
  EXPECT_EQ(lookup("qvo", "OnlyGame"), std::nullopt);
}

TEST_F(ConfigFiles, GameYcfServesWhenThereIsNoAppYcf) {
  write("qvo.ycf", "[qvo]\nBase = 1\n");
  write("game.ycf", "[qvo]\nWhich = game\n");
  startFileAndConfig();
  auto [result, output] = load();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(output, "");
  EXPECT_EQ(lookup("qvo", "Which"), "game");
}

// Neither app.ycf nor game.ycf: result 1 with no report, while qvo.ycf's values stay stored.
TEST_F(ConfigFiles, NeitherAppNorGameYcfFailsQuietly) {
  write("qvo.ycf", "[qvo]\nBase = 1\n");
  startFileAndConfig();
  auto [result, output] = load();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(output, "");
  EXPECT_EQ(lookup("qvo", "Base"), "1");
}

// Order is prepend text, qvo.ycf, app.ycf, append text, each overriding the ones before: a keeps
// the prepend value, b ends with qvo.ycf's, c with app.ycf's and d with the append text's, whose
// [QVO] reaches the same section as [qvo].
TEST_F(ConfigFiles, TextsOverrideEachOtherInLoadingOrder) {
  write("qvo.ycf", "[qvo]\nb = qvo\nc = qvo\nd = qvo\n");
  write("app.ycf", "[qvo]\nc = app\nd = app\n");
  startFileAndConfig();
  qvoConfigSetExecTexts("[qvo]\na = prepend\nb = prepend\nc = prepend\nd = prepend\n", "[QVO]\nd = append");
  EXPECT_EQ(load().first, 0);
  EXPECT_EQ(lookup("qvo", "a"), "prepend");
  EXPECT_EQ(lookup("qvo", "b"), "qvo");
  EXPECT_EQ(lookup("qvo", "c"), "app");
  EXPECT_EQ(lookup("qvo", "d"), "append");

  // The exec texts serve one load; the next boot gets its own.
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_CONFIG);
  // After a Config restart the load sees no exec texts: a is gone and d falls back to app.ycf.
  ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG), 0);
  EXPECT_EQ(load().first, 0);
  EXPECT_EQ(lookup("qvo", "a"), std::nullopt);
  EXPECT_EQ(lookup("qvo", "d"), "app");
}

// A request of 2^62 bytes fails and sets the out-of-memory state; the load then returns 2, prints
// nothing and stores nothing, not even the screen settings. The state is cleared before the
// lookups.
TEST_F(ConfigFiles, NothingIsReadOnceTheHeapsAreOutOfMemory) {
  write("qvo.ycf", "[qvo]\nBase = 1\n");
  write("app.ycf", "[qvo]\n");
  startFileAndConfig();
  testing::internal::CaptureStderr();
  EXPECT_EQ(qvoMallocOS(size_t{1} << 62, 0), nullptr);
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(qvoMemoryIsOutOfMemory());
  auto [result, output] = load();
  qvoMemoryClearOutOfMemory();
  EXPECT_EQ(result, 2);
  EXPECT_EQ(output, "");
  EXPECT_EQ(lookup("qvo", "Base"), std::nullopt);
  EXPECT_EQ(lookup("qvo", "SCREENSIZE"), std::nullopt);
}

// '#' and 1022 dashes fill the 1023-character line, so "split = yes" starts the dropped tail; the
// junk line, NUL byte included, is ignored, and y is stored though no LF ends it.
TEST_F(ConfigFiles, FilesSplitLinesAsTextsDo) {
  // CRLF line ends, a line of 1500 characters whose last 477 are dropped,
  // and junk.
  const std::string junk("\x01\x02\xff\xfe garbage \0 more\x80", 19);
  std::string text = "[qvo]\r\nx = one\r\n#" + std::string(1022, '-') + "split = yes #" + std::string(464, '-') +
                     "\r\n" + junk + "\r\ny = two";
  write("qvo.ycf", text);
  write("app.ycf", "");
  startFileAndConfig();
  EXPECT_EQ(load().first, 0);
  EXPECT_EQ(lookup("qvo", "x"), "one");
  EXPECT_EQ(lookup("qvo", "split"), std::nullopt);
  EXPECT_EQ(lookup("qvo", "y"), "two");
  EXPECT_EQ(lookup("qvo", "SCREENSIZE_NQ"), "2073600");
}

// A null file handle makes qvoConfigParseFile return 1 and record QVO_ERR_PARAM with its message;
// recording is raised first so it can be read back.
TEST_F(ConfigFiles, ParsingANullFileRecordsAParamError) {
  startFileAndConfig();
  ASSERT_EQ(qvoDeviceThreadInit(), 0);
  qvoErrorRecordingRaise();
  EXPECT_EQ(qvoConfigParseFile(0, "WINDOWS", "", 2), 1);
  EXPECT_EQ(lookup("qvo", "SCREENSIZE"), "2359296");  // written before the check
  EXPECT_EQ(qvoConfigGetError(), QVO_ERR_PARAM);
  EXPECT_TRUE(contains(qvoConfigGetErrorString(), " - Null pointer for Config file.")) << qvoConfigGetErrorString();
  qvoDeviceThreadTerminate();
}

// qvoConfigParseNamedFile takes the open file, reads it into the store and closes it.
TEST_F(ConfigFiles, ParsingANamedFileClosesIt) {
  write("named.ycf", "[qvo]\nnamed = 1\n");
  startFileAndConfig();
  qvoFile file = qvoFileOpen("named.ycf", "rb");
  ASSERT_NE(file, 0);
  EXPECT_EQ(qvoConfigParseNamedFile(file, "named.ycf"), 0);
  EXPECT_EQ(lookup("qvo", "named"), "1");
  EXPECT_EQ(qvoFileClose(file), 1);  // already closed
}

}  // namespace
