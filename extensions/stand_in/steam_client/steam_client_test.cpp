#include "extensions/stand_in/steam_client/steam_client.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "extensions/stand_in/steam_client/steam_client_test_hooks.h"
#include "host/test_support/temp_data_folder.h"

namespace {

namespace fs = std::filesystem;

// Hears every record the client delivers and writes it into a shared log,
// tagged with its own name.
class Listener {
 public:
  // Several listeners may share one log: the tag tells whose line it is, and the order of lines
  // shows the delivery order.
  Listener(std::vector<std::string>& log, std::string tag = "") : log_(log), tag_(std::move(tag)) {}

  // Lets a test call back into the client from inside a delivery.
  std::function<void()> onReceived;  // runs inside the 1101 handler, when set

 private:
  void note(const std::string& line) { log_.push_back(tag_ + line); }
  void received(UserStatsReceived_t* r) {
    note("1101 game " + std::to_string(r->gameId) + " result " + std::to_string(r->result));
    if (onReceived) onReceived();
  }
  void stored(UserStatsStored_t* r) {
    note("1102 game " + std::to_string(r->gameId) + " result " + std::to_string(r->result));
  }
  void achievementStored(UserAchievementStored_t* r) { note("1103 game " + std::to_string(r->gameId)); }
  void overlay(GameOverlayActivated_t* r) { note("331 active " + std::to_string(r->active)); }

  std::vector<std::string>& log_;
  std::string tag_;
  // Each member registers on construction in declaration order and unregisters on destruction in
  // reverse order, which gives the log "+1101 +1102 +1103 +331" and later "-331 -1103 -1102
  // -1101".
  SteamCallbackMember<Listener, UserStatsReceived_t> received_{this, &Listener::received};
  SteamCallbackMember<Listener, UserStatsStored_t> stored_{this, &Listener::stored};
  SteamCallbackMember<Listener, UserAchievementStored_t> achievementStored_{this, &Listener::achievementStored};
  SteamCallbackMember<Listener, GameOverlayActivated_t> overlay_{this, &Listener::overlay};
};

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SteamClient : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("QVO_STEAM_CLIENT");
    unsetenv("QVO_STEAM_STORE");
    SteamClientTest_ClearRegistrationLog();
  }
  void TearDown() override {
    SteamAPI_Shutdown();
    unsetenv("QVO_STEAM_CLIENT");
    unsetenv("QVO_STEAM_STORE");
  }

  // The records the last pump delivered, joined by "; ".
  std::string pump() {
    log_.clear();
    SteamAPI_RunCallbacks();
    std::string joined;
    for (const std::string& line : log_) joined += (joined.empty() ? "" : "; ") + line;
    return joined;
  }
  // value starts true, so a false result shows that GetAchievement cleared it. SteamUserStats()
  // must be non-null, so the client has to be running.
  static bool achieved(const char* name) {
    bool value = true;
    SteamUserStats()->GetAchievement(name, &value);
    return value;
  }

  qvoTempDataFolder folder_{"steam-client"};
  std::vector<std::string> log_;
};

// Each step checks the call's immediate result and what its pump delivered; records queued by a
// call never appear in that same step.
TEST_F(SteamClient, CallsAnswerAtOnceAndTheirCallbacksAtTheNextPump) {
  Listener listener(log_);
  // call, its result (-1: none), what the call delivered
  struct Step {
    std::string call;
    int result;
    std::string delivered;
  };
  // Results are ints so that bools read 1 or 0 and -1 marks calls that have none.
  const Step steps[] = {
      {"shutdown", -1, ""},  // harmless without Init
      {"pump", -1, ""},      // nothing before Init
      {"request", 0, ""},
      {"init", 1, ""},
      {"request", 1, ""},
      {"pump", -1, "1101 game 1 result 1"},
      {"pump", -1, ""},                   // a record is delivered once
      {"achieved SERJEANT", 0, ""},       // unknown names read false
      {"set SERJEANT", 1, ""},
      {"achieved SERJEANT", 1, ""},
      {"store", 1, ""},
      {"pump", -1, "1102 game 1 result 1; 1103 game 1"},
      {"store", 1, ""},
      {"pump", -1, "1102 game 1 result 1"},  // nothing newly set
      {"set Lazy", 1, ""},
      {"set Lazy", 1, ""},
      {"set SERJEANT", 1, ""},  // set already
      {"store", 1, ""},
      {"pump", -1, "1102 game 1 result 1; 1103 game 1"},
      {"clear Lazy", 1, ""},
      {"clear Nobody", 0, ""},
      {"achieved Lazy", 0, ""},
      {"set Lazy", 1, ""},
      {"clear Lazy", 1, ""},  // cleared before the store: no 1103
      {"store", 1, ""},
      {"pump", -1, "1102 game 1 result 1"},
      {"reset 0", 1, ""},
      {"achieved SERJEANT", 1, ""},
      {"reset 1", 1, ""},
      {"achieved SERJEANT", 0, ""},
      {"pump", -1, ""},  // resets queue nothing
      {"request", 1, ""},
      {"shutdown", -1, ""},  // drops what was queued
      {"init", 1, ""},
      {"pump", -1, ""},
      {"shutdown", -1, ""},
      {"set SERJEANT", 0, ""},
      {"store", 0, ""},
  };
  for (const Step& step : steps) {
    // "reset 1" splits into verb "reset" and name "1"; a call with no space has an empty name.
    const std::string verb = step.call.substr(0, step.call.find(' '));
    const std::string name = step.call.find(' ') == std::string::npos ? "" : step.call.substr(step.call.find(' ') + 1);
    // Fetched before the step runs, so steps after a shutdown see null and their stats calls
    // report 0.
    SteamUserStatsInterface* stats = SteamUserStats();
    int result = -1;
    std::string delivered;
    if (verb == "pump") delivered = pump();
    if (verb == "init") result = SteamAPI_Init();
    if (verb == "shutdown") SteamAPI_Shutdown();
    // stats && turns a missing interface into 0, as the request before init expects.
    if (verb == "request") result = stats && stats->RequestCurrentStats();
    if (verb == "achieved") result = achieved(name.c_str());
    if (verb == "set") result = stats && stats->SetAchievement(name.c_str());
    if (verb == "clear") result = stats && stats->ClearAchievement(name.c_str());
    if (verb == "store") result = stats && stats->StoreStats();
    if (verb == "reset") result = stats && stats->ResetAllStats(name == "1");
    EXPECT_EQ(result, step.result) << step.call;
    EXPECT_EQ(delivered, step.delivered) << step.call;
  }
}

TEST_F(SteamClient, RecordsReachEveryRegisteredObjectInOrderAndQueuedOnesWaitForTheNextPump) {
  Listener first(log_, "A:");
  Listener second(log_, "B:");
  {
    // Registers and unregisters before init, so registration works without a running client.
    Listener gone(log_, "C:");
  }
  ASSERT_TRUE(SteamAPI_Init());
  // A handler that stores: its answer is for the next pump.
  first.onReceived = [] { SteamUserStats()->StoreStats(); };
  // Both listeners get the 1101 in registration order. first's handler stores during that pump,
  // and the resulting 1102 waits for the next pump.
  SteamUserStats()->RequestCurrentStats();
  EXPECT_EQ(pump(), "A:1101 game 1 result 1; B:1101 game 1 result 1");
  EXPECT_EQ(pump(), "A:1102 game 1 result 1; B:1102 game 1 result 1");

  SteamAPI_UnregisterCallback(nullptr);  // not registered: nothing happens
  // Three listeners registered the same four ids. Only gone has been destroyed, and its members
  // unregister in reverse order.
  const std::string each = "+1101 +1102 +1103 +331 ";
  EXPECT_EQ(SteamClientTest_RegistrationLog(), each + each + each + "-331 -1103 -1102 -1101 ");
}

TEST_F(SteamClient, TheStateFileKeepsAchievementsStatisticsAndTextsOverARestart) {
  // The state file is in place before init, so init loads app id 480 and the language "german"
  // from it.
  folder_.write("steam_client.xml",
                "<SteamClient AppId=\"480\" Language=\"german\">\n"
                "\t<Achievement Name=\"SERJEANT\" Achieved=\"false\" Time=\"0\" DisplayName=\"Serjeant\" "
                "Description=\"First rank\" />\n"
                "\t<Stat Name=\"Runs\" Value=\"7\" />\n"
                "</SteamClient>\n");
  Listener listener(log_);
  ASSERT_TRUE(SteamAPI_Init());
  EXPECT_EQ(SteamUtils()->GetAppID(), 480u);
  EXPECT_STREQ(SteamApps()->GetCurrentGameLanguage(), "german");
  EXPECT_TRUE(SteamUser()->BLoggedOn());
  const struct {
    const char* name;
    const char* key;
    const char* text;
  } attributes[] = {
      {"SERJEANT", "name", "Serjeant"}, {"SERJEANT", "desc", "First rank"},
      {"SERJEANT", "icon", ""},         {"UNKNOWN", "name", ""},
  };
  for (const auto& a : attributes)
    EXPECT_STREQ(SteamUserStats()->GetAchievementDisplayAttribute(a.name, a.key), a.text) << a.name << a.key;

  SteamUserStats()->SetAchievement("SERJEANT");
  // Lazy is not in the file; setting it adds it.
  SteamUserStats()->SetAchievement("Lazy");
  ASSERT_TRUE(SteamUserStats()->StoreStats());
  // One 1103 for each newly set achievement, each for game 480 from the file.
  EXPECT_EQ(pump(), "1102 game 480 result 1; 1103 game 480; 1103 game 480");
  const std::string written = slurp(folder_.path() / "steam_client.xml");
  EXPECT_NE(written.find("<SteamClient AppId=\"480\" Language=\"german\">"), std::string::npos) << written;
  EXPECT_NE(written.find("<Achievement Name=\"SERJEANT\" Achieved=\"true\" Time=\""), std::string::npos) << written;
  EXPECT_NE(written.find("DisplayName=\"Serjeant\" Description=\"First rank\""), std::string::npos) << written;
  EXPECT_NE(written.find("\t<Stat Name=\"Runs\" Value=\"7\" />"), std::string::npos) << written;
  // No ".new" file is left beside the state file.
  EXPECT_FALSE(fs::exists(folder_.path() / "steam_client.xml.new"));

  SteamAPI_Shutdown();
  ASSERT_TRUE(SteamAPI_Init());
  EXPECT_TRUE(achieved("SERJEANT"));
  EXPECT_TRUE(achieved("Lazy"));
  EXPECT_STREQ(SteamUserStats()->GetAchievementDisplayAttribute("SERJEANT", "desc"), "First rank");

  // A reset without achievements keeps them and zeroes the statistics.
  ASSERT_TRUE(SteamUserStats()->ResetAllStats(false));
  // The restart shows that the reset was written to the file, not just held in memory.
  SteamAPI_Shutdown();
  ASSERT_TRUE(SteamAPI_Init());
  EXPECT_TRUE(achieved("SERJEANT"));
  EXPECT_NE(slurp(folder_.path() / "steam_client.xml").find("<Stat Name=\"Runs\" Value=\"0\" />"), std::string::npos);
}

TEST_F(SteamClient, EachSwitchPlaysItsTrouble) {
  struct Case {
    const char* value;
    bool init;
    bool loggedOn;
    bool request;
    const char* received;
    bool store;
    const char* stored;
  } cases[] = {
      {"", true, true, true, "1101 game 1 result 1", true, "1102 game 1 result 1"},
      {"absent", false, false, false, "", false, ""},
      {"logged-off", true, false, false, "", true, "1102 game 1 result 1"},
      {"stats-fail", true, true, true, "1101 game 1 result 2", true, "1102 game 1 result 1"},
      {"other-game", true, true, true, "1101 game 2 result 1", true, "1102 game 1 result 1"},
      {"store-fail", true, true, true, "1101 game 1 result 1", false, "1102 game 1 result 2"},
      {"no-such-trouble", true, true, true, "1101 game 1 result 1", true, "1102 game 1 result 1"},
  };
  Listener listener(log_);
  for (const Case& c : cases) {
    // The "" case sets the variable empty, which plays Normal. The state file is removed so each
    // case stores from nothing, and the checks then expect game id 1.
    setenv("QVO_STEAM_CLIENT", c.value, 1);
    fs::remove(folder_.path() / "steam_client.xml");
    EXPECT_EQ(SteamAPI_Init(), c.init) << c.value;
    EXPECT_EQ(SteamUserStats() != nullptr, c.init) << c.value;
    if (c.init) {
      EXPECT_EQ(SteamUser()->BLoggedOn(), c.loggedOn) << c.value;
      // logged-off refuses the request but still stores successfully; other-game answers for game
      // 2.
      EXPECT_EQ(SteamUserStats()->RequestCurrentStats(), c.request) << c.value;
      EXPECT_EQ(pump(), c.received) << c.value;
      EXPECT_EQ(SteamUserStats()->StoreStats(), c.store) << c.value;
      EXPECT_EQ(pump(), c.stored) << c.value;
      // The file exists only when the store wrote it, so store-fail leaves none.
      EXPECT_EQ(fs::exists(folder_.path() / "steam_client.xml"), c.store) << c.value;
    }
    SteamAPI_Shutdown();
  }
}

TEST_F(SteamClient, EachPumpTakesTheOverlayFile) {
  Listener listener(log_);
  const fs::path overlay = folder_.path() / "steam_overlay";
  folder_.write("steam_overlay", "1\n");
  SteamAPI_RunCallbacks();  // not started: the file waits
  EXPECT_TRUE(fs::exists(overlay));
  ASSERT_TRUE(SteamAPI_Init());
  const struct {
    const char* text;
    const char* delivered;
  } cases[] = {{"1\n", "331 active 1"}, {"0", "331 active 0"}, {"maybe", ""}, {"", ""}};
  // Whatever the text, the pump deletes the file; "maybe" and empty text queue nothing.
  for (const auto& c : cases) {
    folder_.write("steam_overlay", c.text);
    EXPECT_EQ(pump(), c.delivered) << c.text;
    EXPECT_FALSE(fs::exists(overlay)) << c.text;
  }
  // With no file, a pump delivers nothing.
  EXPECT_EQ(pump(), "");
}

TEST_F(SteamClient, ADamagedStateFileRefusesTheStartAndIsLeftAlone) {
  // An unfinished element, a wrong root element and an empty file each count as damaged.
  for (const char* text : {"<SteamClient AppId=\"1\"", "<Other />", ""}) {
    folder_.write("steam_client.xml", text);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SteamAPI_Init()) << text;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("damaged"), std::string::npos) << text;
    EXPECT_EQ(SteamUserStats(), nullptr);
    // The damaged file must come through byte for byte unchanged.
    EXPECT_EQ(slurp(folder_.path() / "steam_client.xml"), text);
  }
}

TEST_F(SteamClient, TheStoreCanLiveElsewhereAndAFailedWriteIsAFailedStore) {
  Listener listener(log_);
  // A relative name is resolved against the working folder, so the file lands there in place of
  // steam_client.xml.
  setenv("QVO_STEAM_STORE", "elsewhere.xml", 1);
  ASSERT_TRUE(SteamAPI_Init());
  SteamUserStats()->SetAchievement("SERJEANT");
  ASSERT_TRUE(SteamUserStats()->StoreStats());
  EXPECT_TRUE(fs::exists(folder_.path() / "elsewhere.xml"));
  EXPECT_FALSE(fs::exists(folder_.path() / "steam_client.xml"));
  SteamAPI_Shutdown();

  // The named folder does not exist, so every write fails.
  setenv("QVO_STEAM_STORE", "no-such-folder/state.xml", 1);
  ASSERT_TRUE(SteamAPI_Init());
  SteamUserStats()->SetAchievement("SERJEANT");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SteamUserStats()->StoreStats());
  // A failed reset reports the same message but queues nothing.
  EXPECT_FALSE(SteamUserStats()->ResetAllStats(true));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("not stored"), std::string::npos);
  // Only the failed store's record comes through, carrying result 2.
  EXPECT_EQ(pump(), "1102 game 1 result 2");
}

}  // namespace
