// The settings singleton, its global registry and relays, and the build
// constants.
#include <string>
#include <vector>

#include "module/game/base/build_config.h"
#include "module/game/base/event_dispatcher.h"
#include "module/game/stage/game_settings.h"
#include "module/game/test/build_config_access.h"
#include "module/game/test/game_fixture.h"

namespace {

using GameSettingsTest = GameTest;

// Records each call as this receiver's id with the payload pointer, so a check can tell which
// listener heard a post and with what.
struct Receiver {
  std::vector<std::pair<int, void*>> received;
  int id = 0;
  void onEvent(void* payload) { received.emplace_back(id, payload); }
};

TEST_F(GameSettingsTest, TimeFactorIsTenInSlowMotionAndExactlyOneOtherwise) {
  GameSettings* settings = GameSettings::instance();
  EXPECT_EQ(settings->timeFactor, 1.0f);
  struct Step {
    bool slow;
    float factor;
  } steps[] = {{true, 10.0f}, {true, 10.0f}, {false, 1.0f}, {false, 1.0f}, {true, 10.0f}, {false, 1.0f}};
  // Two slow steps in a row still read 10, not 100, and two normal ones read 1. The setter assigns
  // the factor from the flag rather than scaling the current value.
  for (const Step& step : steps) {
    settings->setTimeFactor(step.slow);
    EXPECT_EQ(settings->timeFactor, step.factor) << step.slow;
  }
}

TEST_F(GameSettingsTest, TrackNamesFoldersAndFileNames) {
  GameSettings* settings = GameSettings::instance();
  // instance() hands back the same pointer on every call.
  EXPECT_EQ(settings, GameSettings::instance());
  EXPECT_EQ(settings->getTrackName(), "");
  // With no track name set, the file name is just the suffix.
  EXPECT_EQ(settings->makeXmlName(), ".xml");
  EXPECT_EQ(settings->getTrackNumber(), 0);
  settings->setTrackName("TECHPARK_STORY_11");
  EXPECT_EQ(settings->getTrackName(), "TECHPARK_STORY_11");
  EXPECT_EQ(settings->makeXmlName(), "TECHPARK_STORY_11.xml");

  // Each actual text is paired with the text it must equal. The last three come from the build
  // configuration, not from the settings.
  const std::pair<std::string, const char*> texts[] = {
      {settings->getLocationPath(), "./Location/"}, {settings->getSoundsPath(), "./Sounds/"},
      {settings->getLandscapesPath(), "./landscapes/"}, {settings->getXmlPath(), "./xml/"},
      {settings->getTexturesPath(), "./Textures/"},     {getShopListFile(), "List_payed.xml"},
      {getShopFile(), "Shop_payed.xml"},                 {getLeaderboardId(), "org.tolvane.leaderboard"},
  };
  for (const auto& [text, expected] : texts) EXPECT_EQ(text, expected);
}

TEST_F(GameSettingsTest, RelaysPostTheirPayloadOnTheGlobalIds) {
  GameSettings* settings = GameSettings::instance();
  Receiver receivers[7];
  // Listeners sit on every id from 0 to 6, including the unused 2, 3 and 4, so a relay that posted
  // on a wrong id would show up as an extra entry somewhere.
  for (int id = 0; id < 7; ++id) {
    receivers[id].id = id;
    settings->addListener(id, EventListener::of<&Receiver::onEvent>(&receivers[id]));
  }
  struct Relay {
    void (GameSettings::*relay)(void*);
    int id;
  } relays[] = {{&GameSettings::relayHelpShown, 0},
                {&GameSettings::relayHelpClosed, 1},
                {&GameSettings::relayTrickShown, 5},
                {&GameSettings::relayTrickHidden, 6}};
  int payload = 0;
  for (const Relay& relay : relays) {
    // Cleared before each relay so the counts below are that relay's alone.
    for (Receiver& receiver : receivers) receiver.received.clear();
    (settings->*relay.relay)(&payload);
    for (int id = 0; id < 7; ++id) {
      // Exactly one entry on the relay's own id, and none on the other six.
      const size_t expected = id == relay.id ? 1 : 0;
      ASSERT_EQ(receivers[id].received.size(), expected) << "relay to " << relay.id << ", listener of " << id;
      if (expected) {
        EXPECT_EQ(receivers[id].received[0].second, &payload);
      }
    }
  }
}

TEST_F(GameSettingsTest, ATriggersLocalPostReachesTheGlobalListenerThroughTheRelay) {
  GameSettings* settings = GameSettings::instance();
  Receiver scene;
  // The scene listens only on the global trick-shown id.
  settings->addListener(kEventTrickShown, EventListener::of<&Receiver::onEvent>(&scene));
  EventDispatcher trigger;
  // The trigger's own ids 0 and 1 are wired to the two trick relays, which repost on global ids 5
  // and 6.
  trigger.addListener(0, EventListener::of<&GameSettings::relayTrickShown>(settings));
  trigger.addListener(1, EventListener::of<&GameSettings::relayTrickHidden>(settings));
  std::string text = "Backflip";
  EXPECT_EQ(trigger.dispatch(0, &text), 0);
  EXPECT_EQ(trigger.dispatch(1, nullptr), 0);
  // Only the shown post reaches the scene, carrying the same pointer the trigger was given. The
  // hidden one went to id 6, where nothing listens here.
  ASSERT_EQ(scene.received.size(), 1u);
  EXPECT_EQ(scene.received[0].second, &text);
}

TEST_F(GameSettingsTest, PreloadNamesAreListedByTheLaunchAndMatchOnlyWhole) {
  const BuildConfig& config = BuildConfig::shared();
  // The list stays empty until loadCommonData fills it.
  EXPECT_TRUE(BuildConfigTestAccess::preloadNames(config).empty());
  EXPECT_FALSE(isPreloadTexture("fog.png")) << "nothing listed before the launch";
  loadCommonData();
  const std::vector<std::string> expected = {
      "fog.png",         "office_urn.png", "office_socket.png", "v_barrel_1_1.png", "v_cone_1.png",
      "v_office_socket.png", "cons_barrel.png", "cons_mixer.png", "vent_bar.png",  "vent_wire1.png",
      "vent_wire2.png"};
  EXPECT_EQ(BuildConfigTestAccess::preloadNames(config), expected) << "these eleven, in order, and no more";

  struct Case {
    const char* name;
    bool listed;
  } cases[] = {{"fog.png", true},       {"vent_wire2.png", true}, {"fog", false},
               {"fog.png ", false},     {"FOG.PNG", false},      {"", false},
               {"xfog.png", false},     {"v_cone_1.png", true}};
  // Only a whole, exact name matches. A missing extension, a trailing space, upper case, an extra
  // leading letter and the empty string are all refused.
  for (const Case& c : cases) EXPECT_EQ(isPreloadTexture(c.name), c.listed) << '"' << c.name << '"';
}

TEST_F(GameSettingsTest, BuildConstantsAreTheDesktopBuildAtHighDetail) {
  loadCommonData();
  // Target 4 is the fourth flag, index 3 in the array below, so only that one reads true.
  EXPECT_EQ(BuildConfig::shared().buildTarget(), 4);
  const bool targets[] = {isBuildTarget1(), isBuildTarget2(), isBuildTarget3(), isBuildTarget4(), isBuildTarget5()};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(targets[i], i == 3) << "target " << i + 1;
  // Detail 2 counts as neither low nor medium.
  EXPECT_EQ(getGraphicsDetail(), 2);
  EXPECT_FALSE(isLowGraphicsDetail());
  EXPECT_FALSE(isMediumGraphicsDetail());
}

TEST_F(GameSettingsTest, TheGraphicsFolderIsTheBaseFolderUntilTheSetIsChosen) {
  // Before selectGraphicsSet runs, the folder is the base one while the suffix already reads
  // _2048.
  EXPECT_EQ(getGraphicsFolder(), "./Graphics/");
  EXPECT_EQ(getGraphicsSuffix(), "_2048");
  EXPECT_EQ(selectGraphicsSet(), 0);
  EXPECT_EQ(getGraphicsFolder(), "./Graphics/content_2048_1536/");
  EXPECT_EQ(getGraphicsSuffix(), "_2048");
  EXPECT_EQ(getGraphicsScale(), 1.0f);
  // A second selection returns the same set and leaves the folder as the first one made it.
  EXPECT_EQ(selectGraphicsSet(), 0) << "chosen once, then cached";
  EXPECT_EQ(getGraphicsFolder(), "./Graphics/content_2048_1536/");
}

TEST_F(GameSettingsTest, FullScreenOnlyWhenTheSettingReadsAsOne) {
  struct Case {
    const char* value;  // null: absent
    bool fullscreen;
  } cases[] = {{"1", true},     {"2", false},   {nullptr, false}, {"0", false}, {"true", true},
               {"on", true},    {"off", false}, {"01", true},     {"-1", false}, {"yes", false}};
  // Only "1", "true", "on" and "01" turn full screen on. "2", "0", "off", "-1", "yes" and an
  // absent setting leave it off.
  for (const Case& c : cases) {
    // Cleared each round so a value from the previous case cannot linger.
    host().settings.clear();
    if (c.value) host().setSetting("MySettings", "isFullscreen", c.value);
    EXPECT_EQ(isFullscreenSetting(), c.fullscreen) << (c.value ? c.value : "(absent)");
  }
  // Two calls give two reads: the setting is looked up each time, not cached.
  host().settingReads.clear();
  isFullscreenSetting();
  isFullscreenSetting();
  EXPECT_EQ(host().settingReads, (std::vector<std::string>{"isFullscreen", "isFullscreen"})) << "read on every call";
}

}  // namespace
