// The extension's objects over the Steam client stand-in, without a host:
// the debugger output is the one host function bound, to a recorder.
#include "extensions/steam/steam_achievements.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "extensions/stand_in/steam_client/steam_client_test_hooks.h"
#include "extensions/steam/halvik_steam_api.h"
#include "extensions/steam/halvik_steam_functions.h"
#include "extensions/steam/steam_callbacks.h"
#include "host/test_support/temp_data_folder.h"

namespace {

// Every string the extension sends to the debugger output, in order; the fixture binds
// recordOutput as that output.
std::vector<std::string> g_output;
void recordOutput(const char* text) { g_output.emplace_back(text); }

class SteamObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared so that a trouble mode set by an earlier test cannot leak in.
    unsetenv("QVO_STEAM_CLIENT");
    unsetenv("QVO_STEAM_STORE");
    hash_ = qvoHashName("qvoDebugOutputString");
    function_ = reinterpret_cast<void*>(&recordOutput);
    // A one-slot record whose only hash is qvoDebugOutputString's, with functions and
    // hostFunctions both pointing at recordOutput.
    record_ = qvoApiRecord{1, nullptr, &hash_, &function_, nullptr, &function_};
    HalvikSteamBindAPI(&record_);  // warns of the other names
    // Cleared after binding so the warnings about the unbound names do not count against any test.
    g_output.clear();
    // Tests fill a copy, so the global table keeps its default names from test to test.
    std::memcpy(table_, g_steamAchievementTable, sizeof table_);
    SteamClientTest_ClearRegistrationLog();
  }
  void TearDown() override {
    // Shut down here as well as in the tests, so a test that stops early still ends the session.
    SteamAPI_Shutdown();
    unsetenv("QVO_STEAM_CLIENT");
  }

  qvoTempDataFolder folder_{"halvik-steam"};
  uint32_t hash_;
  void* function_;
  qvoApiRecord record_;
  SteamAchievementRecord table_[kSteamAchievementCount];
};

TEST_F(SteamObjects, DisplayTextsArriveCutToTheirFields) {
  const std::string longName(300, 'n');
  const std::string longText(300, 'd');
  // SERJEANT gets 300-character texts to test cutting, CAPTAIN gets texts but no Achieved
  // attribute, and LIEUTENANT is absent.
  folder_.write("steam_client.xml", "<SteamClient><Achievement Name=\"SERJEANT\" Achieved=\"true\" DisplayName=\"" +
                                        longName + "\" Description=\"" + longText +
                                        "\" /><Achievement Name=\"CAPTAIN\" DisplayName=\"Hauptmann\" "
                                        "Description=\"Third rank\" /></SteamClient>");
  ASSERT_TRUE(SteamAPI_Init());
  CSteamAchievements achievements(table_, kSteamAchievementCount);
  EXPECT_FALSE(achievements.statsReceived);  // the answer waits for the pump
  SteamAPI_RunCallbacks();
  ASSERT_TRUE(achievements.statsReceived);
  EXPECT_EQ(g_output, std::vector<std::string>{"Received stats and achievements from Steam\n"});

  // 300 characters cut to the field sizes: 127 of 128 and 255 of 256, with the last byte holding
  // the terminator.
  EXPECT_EQ(std::string(table_[0].displayName), longName.substr(0, 127));
  EXPECT_EQ(std::string(table_[0].description), longText.substr(0, 255));
  EXPECT_TRUE(table_[0].achieved);
  EXPECT_STREQ(table_[2].displayName, "Hauptmann");
  EXPECT_STREQ(table_[2].description, "Third rank");
  EXPECT_FALSE(table_[2].achieved);
  // Names Steam does not know read empty and not achieved.
  EXPECT_STREQ(table_[1].displayName, "");
  EXPECT_FALSE(table_[1].achieved);
  EXPECT_EQ(achievements.gameId, 1u);
}

TEST_F(SteamObjects, AnAnswerForAnotherGameOrAFailedOneChangesNothing) {
  folder_.write("steam_client.xml", "<SteamClient><Achievement Name=\"SERJEANT\" Achieved=\"true\" /></SteamClient>");
  const struct {
    const char* trouble;
    std::vector<std::string> output;
  } cases[] = {
      {"other-game", {}},
      {"stats-fail", {"RequestStats - failed, 2\n"}},
      {"logged-off", {}},
  };
  // Each case sets QVO_STEAM_CLIENT: other-game answers for another id and is dropped by the id
  // check, stats-fail answers with result 2 and logs it, and logged-off makes the constructor skip
  // its request; in each case the copied table keeps its default name.
  for (const auto& c : cases) {
    setenv("QVO_STEAM_CLIENT", c.trouble, 1);
    g_output.clear();
    ASSERT_TRUE(SteamAPI_Init());
    {
      CSteamAchievements achievements(table_, kSteamAchievementCount);
      SteamAPI_RunCallbacks();
      EXPECT_FALSE(achievements.statsReceived) << c.trouble;
      EXPECT_EQ(g_output, c.output) << c.trouble;
      EXPECT_STREQ(table_[0].displayName, "Serjeant") << c.trouble;
      EXPECT_FALSE(table_[0].achieved) << c.trouble;
    }
    SteamAPI_Shutdown();
  }
}

TEST_F(SteamObjects, CallbacksAreRegisteredInOrderAndUnregisteredInReverse) {
  ASSERT_TRUE(SteamAPI_Init());
  {
    CSteamAchievements achievements(table_, kSteamAchievementCount);
    CSteamCallbacks callbacks;
  }
  // + marks a registration and - its removal: the three achievement callbacks go in member order,
  // then the overlay one; callbacks, declared later, is destroyed first, and the achievement
  // members come out in reverse.
  EXPECT_EQ(SteamClientTest_RegistrationLog(), "+1101 +1102 +1103 +331 -331 -1103 -1102 -1101 ");
}

TEST(SteamLanguages, NamesMapToTheGamesLanguageTypesByExactName) {
  const struct {
    const char* name;
    int32_t index;
  } cases[] = {
      {"russian", 0}, {"english", 1}, {"german", 2},  {"italian", 3}, {"french", 4},   {"spanish", 5},
      {"turkish", 6}, {"portuguese", 7}, {"French", -1}, {"klingon", -1}, {"", -1}, {nullptr, -1},
  };
  // Matching is exact and case-sensitive, so French, an unknown name, the empty string and null
  // all give -1.
  for (const auto& c : cases) EXPECT_EQ(HalvikSteamLanguageIndex(c.name), c.index) << (c.name ? c.name : "null");
}

TEST(SteamAchievementTable, SixteenEntriesEachAtItsIdWithItsOwnName) {
  std::set<std::string> names;
  for (int i = 0; i < kSteamAchievementCount; ++i) {
    EXPECT_EQ(g_steamAchievementTable[i].id, i);
    names.insert(g_steamAchievementTable[i].apiName);
  }
  EXPECT_EQ(names.size(), size_t(kSteamAchievementCount));
  EXPECT_STREQ(g_steamAchievementTable[0].apiName, "SERJEANT");
  EXPECT_STREQ(g_steamAchievementTable[15].apiName, "DEATHLOVER");
  EXPECT_STREQ(g_steamAchievementTable[11].displayName, "Distance runner");
}

TEST(SteamDevice, IsTheFoldedHashOfTheExtensionsName) { EXPECT_EQ(HalvikSteamDeviceId(), 1082749662); }

}  // namespace
