// Configuration texts written to do harm: lines longer than the parser's
// 1023 characters, whose tails must never be read as lines of their own,
// and stores far larger than a hand-written file, whose values and order
// of precedence must stay as for a small one.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/boot/subsystem_start.h"
#include "host/core/config/config.h"
#include "host/core/error/error.h"
#include "host/core/error/identity.h"
#include "host/core/file/config_load.h"
#include "host/core/file/drives/drives.h"
#include "host/core/memory/memory.h"
#include "host/core/system/subsystems.h"
#include "host/test_support/temp_data_folder.h"

namespace {

using Value = std::optional<std::string>;

class ConfigHostile : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = qvoDesktopGetSize();
    qvoDesktopSetSize({1920, 1080});
    qvoLoaderHeapInit();
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_FILE | QVO_SUBSYSTEM_CONFIG), 0);
    ASSERT_EQ(qvoLoaderSetRamFolder(), 0);
  }
  void TearDown() override {
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    qvoLoaderHeapTerminate();
    qvoDesktopSetSize(saved_);
  }

  // Parses a text in memory; what the parser wrote to the debugger output.
  static std::string parse(const std::string& text) {
    testing::internal::CaptureStderr();
    qvoConfigParseText(text.data(), text.size(), "WINDOWS", "", 2);
    return testing::internal::GetCapturedStderr();
  }

  static Value lookup(const char* section, const char* name) {
    char out[QVO_CONFIG_VALUE_SIZE];
    if (qvoConfigGetString(section, name, out) != 0) return std::nullopt;
    return std::string(out);
  }

  static size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  qvoTempDataFolder data_{"qvo-config-hostile"};
  qvoDesktopSize saved_{};
};

constexpr const char* kCut = "longer than 1023 characters; the rest of the line is ignored";

// 1023 characters of comment, then a tail that would do harm as a line.
std::string padded(const std::string& tail) { return "#" + std::string(1022, '-') + tail; }

TEST_F(ConfigHostile, TheTailOfAnOverlongLineIsDroppedWithOneWarning) {
  struct Case {
    const char* name;
    std::string text;
    int warnings;
  } cases[] = {
      {"a setting in the tail", "[qvo]\n" + padded("injected = yes") + "\nx = 1\n", 1},
      {"a section in the tail", "[qvo]\n" + padded("[elsewhere]") + "\nx = 1\n", 1},
      {"a false condition in the tail", "[qvo]\n" + padded("{OS=NONE}") + "\nx = 1\n", 1},
      {"a long value", "[qvo]\ny = " + std::string(1019, 'v') + "[elsewhere]\nx = 1\n", 1},
      {"a long quoted value", "[qvo]\ny = \"" + std::string(1018, 'v') + "[elsewhere]\"\nx = 1\n", 1},
      {"two long lines", "[qvo]\n" + padded("injected = 1") + "\n" + padded("[elsewhere]") + "\nx = 1", 2},
      {"a tail of many lines' length", "[qvo]\n" + padded(std::string(5000, 'z')) + "\nx = 1\n", 1},
      {"exactly 1023 characters", "[qvo]\n" + padded("") + "\nx = 1\n", 0},
      {"1023 characters and a CR", "[qvo]\r\n" + padded("") + "\r\nx = 1\r\n", 0},
  };
  for (const Case& c : cases) {
    qvoSubsystemsTerminate(QVO_SUBSYSTEM_CONFIG);
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG), 0);
    const std::string output = parse(c.text);
    EXPECT_EQ(lookup("qvo", "x"), "1") << c.name;
    EXPECT_EQ(lookup("qvo", "injected"), std::nullopt) << c.name;
    EXPECT_EQ(lookup("elsewhere", "x"), std::nullopt) << c.name;
    EXPECT_EQ(count(output, kCut), size_t(c.warnings)) << c.name << ": " << output;
  }
}

TEST_F(ConfigHostile, TheWarningNamesTheFileAndTheLine) {
  data_.write("qvo.ycf", "[qvo]\n# fine\n" + padded("injected = yes") + "\n" + "x = 1\n" + padded("") + "+\n");
  data_.write("app.ycf", "[qvo]\ny = 2\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(qvoConfigLoadFiles(), 0);
  const std::string output = testing::internal::GetCapturedStderr();
  EXPECT_EQ(count(output, std::string("qvo.ycf, line 3: ") + kCut), 1u) << output;
  EXPECT_EQ(count(output, std::string("qvo.ycf, line 5: ") + kCut), 1u) << output;
  EXPECT_EQ(count(output, kCut), 2u) << output;
  EXPECT_EQ(lookup("qvo", "x"), "1");
  EXPECT_EQ(lookup("qvo", "y"), "2");
  EXPECT_EQ(lookup("qvo", "injected"), std::nullopt);
}

// Many settings, each key stored again later and many values shared: the
// index must give exactly what a scan of the pairs in order would.
TEST_F(ConfigHostile, ALargeStoreKeepsEveryValueAndTheLastAssignmentWins) {
  constexpr int kSections = 20000;
  std::string first, second;
  for (int i = 0; i < kSections; ++i) {
    first += "[s" + std::to_string(i) + "]\nk = v" + std::to_string(i) + "\nshared = same\n";
    if (i % 3 == 0) second += "[S" + std::to_string(i) + "]\nK = w" + std::to_string(i % 7) + "\n";
  }
  parse(first);
  parse(second);
  for (int i = 0; i < kSections; ++i) {
    const std::string section = "s" + std::to_string(i);
    const std::string expected = i % 3 == 0 ? "w" + std::to_string(i % 7) : "v" + std::to_string(i);
    ASSERT_EQ(lookup(section.c_str(), "k"), expected) << section;
    ASSERT_EQ(lookup(section.c_str(), "SHARED"), "same") << section;
  }
  EXPECT_EQ(lookup("s20000", "k"), std::nullopt);
  // Sections and names run together in the key: [s1]2k is [s12]k.
  EXPECT_EQ(lookup("s1", "2k"), lookup("s12", "k"));
}

}  // namespace
