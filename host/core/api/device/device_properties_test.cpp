/*
 * Checks the device property table through its public calls: qvoDeviceGetInt, qvoDeviceGetString,
 * qvoDeviceSetInt and qvoDeviceLanguageOfLocale. Each expectation about an error calls takeError
 * right after the call it checks, so that only that call's error is seen. Properties read from the
 * environment are driven by ScopedEnvironment. Properties read from hooks are driven by lambdas
 * over file-level globals, and TearDown puts the default hooks back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "host/core/api/device/device_api.h"
#include "host/core/api/device/device_hooks.h"
#include "host/core/device/device_core.h"
#include "host/core/device/test/device_state_test_fixture.h"

namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
 public:
  // Restores in reverse order. If one name was set twice, the first saved value, which is the one
  // from before the test, is written last.
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }
  void set(const char* name, const char* value) {
    const char* old = getenv(name);
    // A variable that was unset is saved as nullopt, so the destructor unsets it rather than
    // setting it to an empty string.
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class DeviceProperties : public DeviceStateTest {
 protected:
  void TearDown() override {
    // KeyboardValuesTurnWithTheScreen replaces four hooks with lambdas over this file's globals;
    // without this reset, later tests would read those globals.
    qvoDeviceHooksGet() = qvoDeviceHookDefaults;
    DeviceStateTest::TearDown();
  }
  // The DEVICE error a call left, taken.
  int32_t takeError() { return qvoErrorTakeCode(QVO_DEVICE_DEVICE); }
};

// The error return is -1, so the marker must differ from -1 and from every expected value.
constexpr int32_t kNoValue = INT32_MIN;  // the property has no value of this kind
constexpr const char* kNoText = nullptr;

TEST_F(DeviceProperties, FixedValuesAndTheirErrors) {
  struct Case {
    int32_t id;
    int32_t value;     // kNoValue: -1 with DEVICE PARAM
    const char* text;  // kNoText: "" with DEVICE PARAM
  } cases[] = {
      {0, 3, "WINDOWS"},
      {1, 3000, kNoText},
      {2, 2, "Windows"},
      {3, kNoValue, ""},  // an empty text without error
      {8, 9, "X86"},
      {9, 0x42400, "4.36.0"},
      {10, 100, kNoText},
      {11, 0, kNoText},
      {12, kNoValue, kNoText},
      {13, (6 << 16) | 2, "Windows 6.2"},
      {14, kNoValue, "i386"},
      {16, 1, kNoText},
      {19, 0x70000, "7.0.0 [353650]"},
      {21, kNoValue, kNoText},
      {22, 1, kNoText},
      {24, kNoValue, kNoText},
      {27, 0, kNoText},
      {29, kNoValue, kNoText},
      {30, kNoValue, kNoText},
      {32, kNoValue, kNoText},
      {34, 1, kNoText},
      {35, kNoValue, kNoText},
      {-1, kNoValue, kNoText},
  };
  for (const Case& c : cases) {
    const int32_t value = qvoDeviceGetInt(c.id);
    EXPECT_EQ(value, c.value == kNoValue ? -1 : c.value) << c.id;
    EXPECT_EQ(takeError(), c.value == kNoValue ? QVO_ERR_PARAM : QVO_ERR_NONE) << c.id;
    const std::string text = qvoDeviceGetString(c.id);
    EXPECT_EQ(text, c.text ? c.text : "") << c.id;
    EXPECT_EQ(takeError(), c.text ? QVO_ERR_NONE : QVO_ERR_PARAM) << c.id;
  }
  // Every id without a value went through recordNoValue, which records with failure severity.
  EXPECT_EQ(state_->slots[QVO_DEVICE_DEVICE].severity, QVO_SEVERITY_FAILURE);
}

// 6 and 7 are properties 30 and 29 in units of 1024; neither has a value.
TEST_F(DeviceProperties, PropertiesSixAndSevenAnswerMinus1024WithTheError) {
  // Property 6 is qvoDeviceGetInt(30) * 1024. The inner call records PARAM and returns -1, giving
  // -1 * 1024 = -1024. The outer property itself has a value, so no further error is added.
  for (int32_t id : {6, 7}) {
    EXPECT_EQ(qvoDeviceGetInt(id), -1024) << id;
    EXPECT_EQ(takeError(), QVO_ERR_PARAM) << id;
  }
}

TEST_F(DeviceProperties, EngineStateAndThePreviousRunsCodes) {
  qvoDeviceCoreBlock& block = qvoDeviceBlock();
  const int32_t state = qvoEngineState();
  qvoEngineSetState(QVO_ENGINE_PAUSED);
  block.previousExitCode = 0xFF;
  block.previousCrashCode = 11;
  EXPECT_EQ(qvoDeviceGetInt(5), 3);
  EXPECT_EQ(qvoDeviceGetInt(15), 255);  // a byte
  EXPECT_EQ(qvoDeviceGetInt(23), 11);
  EXPECT_EQ(takeError(), QVO_ERR_NONE);
  // Puts the engine state and both codes back, so later tests see the values they had before this
  // test.
  qvoEngineSetState(state);
  block.previousExitCode = block.previousCrashCode = 0;
}

TEST_F(DeviceProperties, OnlyTheExitCodeCanBeSet) {
  qvoDeviceCoreBlock& block = qvoDeviceBlock();
  EXPECT_EQ(qvoDeviceSetInt(15, 7), 0);
  EXPECT_EQ(block.exitCode, 7);
  // 0x12C is 300, and uint8_t(300) keeps the low byte, 0x2C (44).
  EXPECT_EQ(qvoDeviceSetInt(15, 0x12C), 0);
  EXPECT_EQ(block.exitCode, 0x2C);  // kept as a byte
  EXPECT_EQ(takeError(), QVO_ERR_NONE);
  // Whether or not an id has a readable value, every id but the exit code is refused with 1 and
  // PARAM.
  for (int32_t id : {3, 5, 14, 16, -1}) {
    EXPECT_EQ(qvoDeviceSetInt(id, 1), 1) << id;
    EXPECT_EQ(takeError(), QVO_ERR_PARAM) << id;
  }
  EXPECT_EQ(block.exitCode, 0x2C);
  block.exitCode = 0;
}

TEST_F(DeviceProperties, LanguageNumbersOfLocaleTexts) {
  struct Case {
    const char* locale;
    int32_t language;
  } cases[] = {
      {"en_US", 1},  {"de_DE", 3},   {"uk_UA", 21},  {"iw_IL", 47},   {"zu_ZA", 78},  {"xx_YY", 0},
      {"he_IL", 0},  {"zh_CN", 24},  {"zh_TW", 24},  {"zh_tw", 25},   {"zh_hant", 25}, {"zh_cht", 25},
      {"zh_Hant", 24}, {"zh", 24},   {"", 0},
  };
  // Chinese region names are compared case-sensitively. So "zh_TW" and "zh_Hant" give simplified
  // (24), while "zh_tw" gives traditional (25). "zh" is too short for a region and gives 24.
  // "he_IL" gives 0 because only "iw" is listed. "" matches no two-letter code and gives 0.
  for (const Case& c : cases) EXPECT_EQ(qvoDeviceLanguageOfLocale(c.locale), c.language) << c.locale;
}

TEST_F(DeviceProperties, TheLocaleComesFromTheEnvironment) {
  struct Case {
    const char* lcAll;
    const char* lang;
    const char* locale;
    int32_t language;
  } cases[] = {
      {"de_DE.UTF-8", "fr_FR", "de_DE", 3},
      {nullptr, "pt_br.utf8@x", "pt_BR", 6},
      {"zh_TW.UTF-8", nullptr, "zh_TW", 24},  // the host's text reads as simplified
      {"C", "fr_FR", "en_US", 1},             // a locale without a language
      {nullptr, nullptr, "en_US", 1},
  };
  for (const Case& c : cases) {
    ScopedEnvironment environment;
    environment.set("LC_ALL", c.lcAll);
    // LC_MESSAGES is unset so that only LC_ALL and LANG decide. The cases show that LC_ALL wins
    // over LANG, that "pt_br.utf8@x" loses its codeset and modifier and gets a capitalised
    // country, and that "C" falls back to en_US.
    environment.set("LC_MESSAGES", nullptr);
    environment.set("LANG", c.lang);
    EXPECT_STREQ(qvoDeviceGetString(20), c.locale) << c.locale;
    EXPECT_EQ(qvoDeviceGetInt(4), c.language) << c.locale;
  }
  EXPECT_EQ(takeError(), QVO_ERR_NONE);
}

TEST_F(DeviceProperties, ProcessorsFirstFromTheEnvironment) {
  const int32_t online = int32_t(sysconf(_SC_NPROCESSORS_ONLN));
  struct Case {
    const char* variable;
    int32_t expected;
  } cases[] = {{"6", 6}, {"0", online}, {"many", online}, {nullptr, online}};
  // "0" and "many" do not give a count above zero, so processorCount falls back to the online
  // count from the platform.
  for (const Case& c : cases) {
    ScopedEnvironment environment;
    environment.set("NUMBER_OF_PROCESSORS", c.variable);
    EXPECT_EQ(qvoDeviceGetInt(28), c.expected) << (c.variable ? c.variable : "unset");
  }
}

TEST_F(DeviceProperties, TimeZoneNameAndProcessId) {
  struct Case {
    const char* tz;
    const char* name;
  } cases[] = {{"CET-1CEST,M3.5.0,M10.5.0/3", "CEST"}, {"EST5", "EST"}, {"UTC0", "UTC"}};
  for (const Case& c : cases) {
    ScopedEnvironment environment;
    // The CET rule has daylight saving, so its daylight name CEST is given. EST5 and UTC0 have
    // none, so their standard names are given.
    environment.set("TZ", c.tz);
    EXPECT_STREQ(qvoDeviceGetString(31), c.name) << c.tz;
  }
  // The destructor put TZ back in the environment; tzset makes the C library read it again.
  tzset();
  EXPECT_EQ(qvoDeviceGetInt(33), int32_t(getpid()));
}

// The hooks are set from lambdas without captures, so each case's values reach them through these
// globals.
int32_t g_layout[2];
bool g_layoutSet;
int32_t g_blit, g_deviceRotation, g_effectiveRotation;

TEST_F(DeviceProperties, KeyboardValuesTurnWithTheScreen) {
  qvoDeviceHooks& hooks = qvoDeviceHooksGet();
  hooks.keyboardLayoutValue = [](int32_t index, int32_t* value) {
    *value = g_layout[index];
    return g_layoutSet;
  };
  hooks.surfaceBlitDirection = [] { return g_blit; };
  hooks.surfaceDeviceRotation = [] { return g_deviceRotation; };
  hooks.surfaceEffectiveRotation = [] { return g_effectiveRotation; };
  struct Case {
    bool set;
    int32_t values[2];
    int32_t blit, deviceRotation, effectiveRotation;
    int32_t expected[2];  // -1: no value
  } cases[] = {
      {false, {0, 0}, 0, 0, 0, {-1, -1}},
      {true, {1, 2}, 0, 0, 0, {1, 2}},
      {true, {1, 2}, 0, 3, 1, {2, 3}},  // the effective rotation...
      {true, {1, 3}, 4, 3, 1, {0, 2}},  // ...or the device's when the blit follows it
  };
  // Case 3 turns by the effective rotation 1: (1+1)%4 = 2 and (2+1)%4 = 3. Case 4 has blit 4, so
  // it takes the device rotation 3: (1+3)%4 = 0 and (3+3)%4 = 2. Case 1's hook answers false, so
  // both properties give -1 with PARAM.
  for (const Case& c : cases) {
    g_layoutSet = c.set;
    g_layout[0] = c.values[0];
    g_layout[1] = c.values[1];
    g_blit = c.blit;
    g_deviceRotation = c.deviceRotation;
    g_effectiveRotation = c.effectiveRotation;
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(qvoDeviceGetInt(17 + i), c.expected[i]) << i;
      EXPECT_EQ(takeError(), c.set ? QVO_ERR_NONE : QVO_ERR_PARAM);
    }
  }
}

// Texts last until the same thread asks again, whatever other threads do.
TEST_F(DeviceProperties, TextsBelongToTheCallingThread) {
  // Points into this thread's thread_local buffer. The other thread's call writes its own copy, so
  // "WINDOWS" survives until this thread asks again.
  const char* mine = qvoDeviceGetString(0);
  runOnThreadWithoutState([] { qvoDeviceGetString(9); });
  EXPECT_STREQ(mine, "WINDOWS");
  EXPECT_STREQ(qvoDeviceGetString(9), "4.36.0");
  EXPECT_STREQ(mine, "4.36.0");  // the next call of the same thread overwrites it
}

TEST_F(DeviceProperties, SdkVersionText) { EXPECT_STREQ(qvoDeviceSdkVersionText(), "Trevalon v7.0.0 [353650]"); }

}  // namespace
