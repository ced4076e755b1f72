// The text table: lookups with their fallbacks and trailing space, the
// first-use choice of a profile's language, and the language switch.
#include "module/game/screens/localization.h"

#include <string>
#include <vector>

#include "module/game/screens/test/screen_texts.h"
#include "module/game/services/player/test/player_test_fixture.h"

namespace {

int32_t g_steamLanguage = -1;
int32_t steamLanguage() { return g_steamLanguage; }

class LocalizationTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    screenkit::writeTexts();
  }
  void withSteam(int32_t language) {
    g_steamLanguage = language;
    std::vector<void*> steam(10, nullptr);
    steam[8] = reinterpret_cast<void*>(steamLanguage);
    host().registerExtension("HalvikSteam", steam);
  }
  // A table of the given type over the kit's texts, outside the registry.
  static std::string text(int type, const std::string& key) { return Localization(type).getString(key); }
};

TEST_F(LocalizationTest, LookupsCarryOneTrailingSpaceAndFallBackToEnglishOnlyForPlainKeys) {
  struct Case {
    int type;
    std::string key, string, itemName, itemDescription;
  } cases[] = {
      {0, "home_play", "Играть ", " ", " "},
      {2, "home_play", "Spielen ", " ", " "},
      {3, "home_play", "Play ", " ", " "},          // no Italian text: English
      {2, "only_eng", "Only English ", " ", " "},
      {1, "no_such_key", " ", " ", " "},
      {2, "DOWNTOWN", " ", " ", "Die Innenstadt "},  // item names take no English
      {1, "DOWNTOWN", " ", "Downtown ", "The city centre "},
      {0, "DOWNTOWN", " ", "Центр ", " "},
      {9, "home_play", "Play ", " ", " "},  // a damaged type: no code at all
      {-1, "DOWNTOWN", " ", " ", " "},
  };
  for (const Case& c : cases) {
    Localization table(c.type);
    SCOPED_TRACE(std::to_string(c.type) + " " + c.key);
    EXPECT_EQ(table.getString(c.key), c.string);
    EXPECT_EQ(table.getItemName(c.key), c.itemName);
    EXPECT_EQ(table.getItemDescription(c.key), c.itemDescription);
  }
}

TEST_F(LocalizationTest, AnEmptyAttributeFallsBackLikeAMissingOne) {
  EXPECT_EQ(text(4, "options_lang_but"), "English ");
}

TEST_F(LocalizationTest, WithoutTheFileEveryLookupIsABlankAndTheNamesAreEmpty) {
  host().files.erase("localization_all.xml");
  Localization table(1);
  EXPECT_EQ(table.getString("home_play"), " ");
  EXPECT_EQ(table.getItemName("DOWNTOWN"), " ");
  EXPECT_EQ(table.getItemDescription("DOWNTOWN"), " ");
  EXPECT_EQ(table.getLanguageNames(), std::vector<std::string>(8));
  // The file is read again at each lookup, so a late file is found.
  screenkit::writeTexts();
  EXPECT_EQ(table.getString("home_play"), "Play ");
}

TEST_F(LocalizationTest, LanguageNamesAreRawAndLeaveTheLanguageAsItWas) {
  Localization table(2);
  EXPECT_EQ(table.getLanguageNames(), (std::vector<std::string>{"Русский", "English", "Deutsch", "Italiano", "",
                                                                "Español", "Türkçe", ""}));
  EXPECT_EQ(table.getString("home_play"), "Spielen ");
  EXPECT_EQ(table.getType(), 2);
}

TEST_F(LocalizationTest, LanguageNamesSurviveTheCacheDroppingTheDocument) {
  Localization table(1);
  EXPECT_EQ(table.getString("home_play"), "Play ");
  XmlDocumentCache::instance()->remove("localization_all.xml");
  EXPECT_EQ(table.getLanguageNames()[2], "Deutsch");
}

TEST_F(LocalizationTest, SettingTheCodeTracesTheTypeAndIgnoresTypesOutsideTheTable) {
  Localization table(0);
  table.setLanguageCode(8);
  EXPECT_EQ(table.getString("home_play"), "Играть ");
  table.setLanguageCode(2);
  EXPECT_EQ(table.getString("home_play"), "Spielen ");
  std::vector<std::string> lines = logLines();
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"TYPE = 0", "TYPE = 8", "TYPE = 2"}));
}

TEST_F(LocalizationTest, DeviceLanguagesMapToTheTableOrToEnglish) {
  struct Case {
    int32_t device;
    int type;
  } cases[] = {{1, 1}, {3, 2}, {4, 5}, {5, 3}, {6, 7}, {8, 6}, {16, 0}, {2, 1}, {0, 1}, {7, 1}, {17, 1}};
  for (const Case& c : cases) EXPECT_EQ(Localization::typeForDeviceLanguage(c.device), c.type) << c.device;
}

// The first use for a profile: the stored choice S, the Steam language T,
// the device language, and SteamLocal afterwards.
TEST_F(LocalizationTest, TheFirstUseChoosesFromTheRecordSteamAndTheDevice) {
  struct Case {
    int stored, steamStored, steam, device;
    int type, steamAfter;
  } cases[] = {
      {-1, -1, 2, 2, 2, 2},    // new profile, Steam says German
      {-1, -1, -1, 2, 1, -1},  // no Steam, French device: English, nothing stored
      {-1, -1, -1, 16, 0, -1},
      {-1, -1, 9, 3, 2, -1},   // a Steam answer outside the table counts as none
      {0, 1, 5, 1, 5, 5},      // Steam changed: its language for this run
      {0, 5, 5, 1, 0, 5},      // the next run, Steam unchanged: the stored choice
      {3, -1, -1, 16, 3, -1},
  };
  withSteam(-1);  // the extension's -1: no Steam language, as when it is absent
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + "/" + std::to_string(c.steam));
    g_steamLanguage = c.steam;
    restart();
    Localization::destroyAll();
    host().deviceInts[QVO_DEVICE_PROP_LANGUAGE] = c.device;
    user().setLanguage(c.stored);
    user().setSteamLanguage(c.steamStored);
    Localization* table = Localization::instance();
    EXPECT_EQ(table->getType(), c.type);
    EXPECT_EQ(user().getSteamLanguage(), c.steamAfter);
    EXPECT_EQ(user().getLanguage(), c.stored);
  }
}

TEST_F(LocalizationTest, EachProfileKeepsItsOwnTableForTheProcess) {
  withSteam(2);
  Localization* first = Localization::instance();
  EXPECT_EQ(Localization::instance(), first);
  ProfileIndex::instance()->addUser("Second");
  user().setLanguage(0);
  g_steamLanguage = 0;
  Localization* second = Localization::instance();
  EXPECT_NE(second, first);
  ProfileIndex::instance()->switchTo("DemoUser");
  EXPECT_EQ(Localization::instance(), first);
  EXPECT_EQ(first->getType(), 2);
}

TEST_F(LocalizationTest, ChoosingALanguageStoresItInTheRecordAndSwitchesTheTexts) {
  Localization* table = Localization::instance();
  table->setLanguage(0);
  EXPECT_EQ(table->getType(), 0);
  EXPECT_EQ(table->getString("home_play"), "Играть ");
  EXPECT_EQ(user().getLanguage(), 0);
  restart();
  EXPECT_EQ(user().getLanguage(), 0) << "the choice was saved";
}

}  // namespace
