/*
 * Tests the setting readers against a running CONFIG subsystem. The Settings fixture starts the
 * loader heap, the CONFIG subsystem and the thread's device state before each test and stops them
 * in reverse order afterwards. The parser test needs no fixture, since parsing touches no store.
 * The other tests cover key case folding, replacing a value, truncation on copy, fallbacks, list
 * walking, recorded errors and lookups while CONFIG is stopped.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/boot/subsystem_start.h"
#include "host/core/config/config.h"
#include "host/core/device/thread_state.h"
#include "host/core/error/error.h"
#include "host/core/memory/memory.h"
#include "host/core/system/subsystems.h"

namespace {

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    qvoLoaderHeapInit();
    ASSERT_EQ(qvoSubsystemsInit(QVO_SUBSYSTEM_CONFIG), 0);
    ASSERT_EQ(qvoDeviceThreadInit(), 0);
    qvoErrorRecordingRaise();  // as while application code runs
  }
  void TearDown() override {
    qvoDeviceThreadTerminate();
    qvoSubsystemsTerminate(QVO_SUBSYSTEMS_ALL);
    qvoLoaderHeapTerminate();
  }
};

TEST(ConfigParseInt, ReadsWordsAndIntegers) {
  // Each value starts at -99, so the failing cases check that the parser leaves *out untouched.
  struct Case {
    const char* text;
    int result;
    int32_t value;
  } cases[] = {
      {"true", 0, 1},   {"ON", 0, 1},     {"onion", 0, 1},   {"False", 0, 0},      {"offset", 0, 0},
      {"0x10", 0, 16},  {"010", 0, 8},    {"-5", 0, -5},     {"  42abc", 0, 42},   {"+7", 0, 7},
      {"abc", 1, -99},  {"", 1, -99},     {"-", 1, -99},     {"\t\n 3", 0, 3},
  };
  for (const Case& c : cases) {
    int32_t value = -99;
    EXPECT_EQ(qvoConfigParseInt(c.text, &value), c.result) << '"' << c.text << '"';
    EXPECT_EQ(value, c.value) << '"' << c.text << '"';
  }
}

TEST_F(Settings, KeysFoldCaseAndJoinSectionAndName) {
  qvoConfigSetString("MySettings", "Speed", "3");
  char out[QVO_CONFIG_VALUE_SIZE];
  ASSERT_EQ(qvoConfigGetString("mysettings", "SPEED", out), 0);
  EXPECT_STREQ(out, "3");
  // Nothing separates section from name.
  qvoConfigSetString("AB", "C", "joined");
  // The key hashes section and name as one folded run of characters, so "AB"+"C" and "a"+"bc" give
  // the same key.
  ASSERT_EQ(qvoConfigGetString("a", "bc", out), 0);
  EXPECT_STREQ(out, "joined");
  // A lookup by hash uses exactly the key that qvoConfigKey builds.
  ASSERT_EQ(qvoConfigGetStringHash(qvoConfigKey("ab", "c"), out), 0);
  EXPECT_STREQ(out, "joined");
}

TEST_F(Settings, ReplacingAValueKeepsOnlyTheNewOne) {
  qvoConfigSetString("qvo", "WinWidth", "320");
  // Differs only in case, so it lands on the same key and replaces the 320.
  qvoConfigSetString("QVO", "winwidth", "640");
  EXPECT_EQ(qvoSettingGetIntDefault("WinWidth", 0), 640);
}

TEST_F(Settings, LookupCopiesAtMost255Characters) {
  // The full 400 characters are stored; only the copy out is bounded.
  std::string longValue(400, 'v');
  qvoConfigSetString("qvo", "Long", longValue.c_str());
  char out[QVO_CONFIG_VALUE_SIZE + 8];
  std::fill(std::begin(out), std::end(out), '#');
  ASSERT_EQ(qvoSettingGetString("Long", out), 0);
  EXPECT_EQ(std::string(out), std::string(255, 'v'));
  // The copy ends within QVO_CONFIG_VALUE_SIZE bytes including its NUL, 255 characters here, and
  // the '#' fill shows nothing past that size was written.
  EXPECT_EQ(out[QVO_CONFIG_VALUE_SIZE], '#');
}

TEST_F(Settings, ReadersFallBackToTheirDefaults) {
  // "none" matches none of the words and gives "%i" no digits, so it cannot parse.
  qvoConfigSetString("qvo", "Bad", "none");
  qvoConfigSetString("qvo", "Wide", "256");
  qvoConfigSetString("qvo", "Odd", "257");
  EXPECT_EQ(qvoSettingGetIntDefault("Missing", 0x8000), 0x8000);
  EXPECT_EQ(qvoSettingGetIntDefault("Bad", 7), 7);
  int32_t value = 11;
  // A parse failure returns 1 and leaves the caller's 11 untouched.
  EXPECT_EQ(qvoSettingGetInt("Bad", &value), 1);
  EXPECT_EQ(value, 11);
  // Booleans look at the low eight bits only.
  EXPECT_FALSE(qvoSettingGetBoolDefault("Wide", true));
  EXPECT_TRUE(qvoSettingGetBoolDefault("Odd", false));
  // A missing boolean takes its fallback even when that fallback is true.
  EXPECT_TRUE(qvoSettingGetBoolDefault("Missing", true));
}

TEST_F(Settings, EitherTakesTheFirstSectionThatHasTheSetting) {
  qvoConfigSetString("Loader", "gameExecutable", "second");
  char out[QVO_CONFIG_VALUE_SIZE];
  // "QVO" lacks the setting, so the second section answers.
  ASSERT_EQ(qvoConfigGetStringEither("QVO", "Loader", "gameExecutable", out), 0);
  EXPECT_STREQ(out, "second");
  qvoConfigSetString("QVO", "gameExecutable", "first");
  // Once both sections hold it, the first listed wins.
  ASSERT_EQ(qvoConfigGetStringEither("QVO", "Loader", "gameExecutable", out), 0);
  EXPECT_STREQ(out, "first");
  EXPECT_EQ(qvoConfigGetStringEither("QVO", "Loader", "absent", out), 1);
}

TEST_F(Settings, ListsThatRunOutKeepTheirLastEntry) {
  qvoConfigSetString("CORE", "MemSize3", "4096");
  const char* sections[] = {"qvo", "CORE", nullptr};
  const char* names[] = {"MemSize3", nullptr};
  int32_t value = 0;
  // The names list runs out after one entry, so MemSize3 is reused with CORE.
  ASSERT_EQ(qvoConfigGetIntFromLists(sections, names, &value), 0);
  EXPECT_EQ(value, 4096);
}

TEST_F(Settings, FailedLookupsRecordTheirErrors) {
  char out[QVO_CONFIG_VALUE_SIZE];
  EXPECT_EQ(qvoConfigGetString("MySettings", "Nope", out), 1);
  // The error kind is read back from the CONFIG error state after the failed lookup.
  EXPECT_EQ(qvoConfigGetError(), QVO_ERR_NOT_FOUND);
  EXPECT_NE(std::string(qvoConfigGetErrorString()).find(" - Configuration setting [MySettings] [Nope] not found"),
            std::string::npos);

  // A null section is reported as a parameter error, not as a missing setting.
  EXPECT_EQ(qvoConfigGetString(nullptr, "x", out), 1);
  EXPECT_EQ(qvoConfigGetError(), QVO_ERR_PARAM);
  EXPECT_NE(std::string(qvoConfigGetErrorString()).find(" - Null ptr"), std::string::npos);

  qvoConfigSetString("MySettings", "Text", "abc");
  int32_t value = 5;
  // The text "abc" is found but fails to parse, so the read returns 1, keeps the 5 and records a
  // parse error.
  EXPECT_EQ(qvoConfigGetInt("MySettings", "Text", &value), 1);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(qvoConfigGetError(), QVO_CONFIG_ERR_PARSE);
  EXPECT_NE(std::string(qvoConfigGetErrorString())
                .find("QVO_CONFIG_ERR_PARSE in 0x")
                , std::string::npos);
  EXPECT_NE(std::string(qvoConfigGetErrorString())
                .find(" - Config ([MySettings]Text) value (abc) could not be parsed as an integer"),
            std::string::npos);

  // Lookups by hash name the key in hex in their message.
  EXPECT_EQ(qvoConfigGetStringHash(0x1234, out), 1);
  EXPECT_NE(std::string(qvoConfigGetErrorString()).find("Configuration setting [hash=0x1234] not found"),
            std::string::npos);
}

TEST_F(Settings, LookupsAnswerNothingWhileConfigIsStopped) {
  qvoConfigSetString("qvo", "Here", "1");
  // Only CONFIG stops here. A value set while it ran can no longer be read, and setting a value
  // fails too.
  qvoSubsystemsTerminate(QVO_SUBSYSTEM_CONFIG);
  char out[QVO_CONFIG_VALUE_SIZE];
  EXPECT_EQ(qvoConfigGetString("qvo", "Here", out), 1);
  EXPECT_EQ(qvoConfigGetError(), 0);  // nothing recorded
  EXPECT_EQ(qvoConfigSetString("qvo", "Here", "2"), 1);
}

}  // namespace
