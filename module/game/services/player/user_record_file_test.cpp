// The record file: what the writer produces, what the reader takes, and
// that a record comes back from its own file unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "module/game/services/player/test/player_test_fixture.h"
#include "module/game/test/user_record_access.h"

namespace {

using Texts = std::vector<std::string>;

// Each test works on the record the fixture has started. loadWith gives it a file to read from,
// and saved returns the bytes it writes.
class UserRecordFileTest : public PlayerTest {
 protected:
  // The active record after a start whose DemoUser file holds `user` as
  // the children of its User element.
  UserRecord& loadWith(const std::string& user, const char* version = "5") {
    // restart comes first so that the files written below are the ones current() reads. The index
    // file names DemoUser as the active user and points it at the .dat file built from the User
    // children.
    restart();
    host().files.clear();
    host().files["./Saves/colgen.rao"].bytes =
        R"(<ActiveUser Name="DemoUser"/><User Name="DemoUser" File="713127305"/>)";
    host().files["./Saves/713127305.dat"].bytes =
        std::string(R"(<?xml version="1.0"?><Root Version=")") + version + R"("><User Name="DemoUser">)" + user +
        "</User></Root>";
    return *UserRecord::current();
  }
  // Saves, then reads the file at the record's own path, so the result is what actually reached
  // disk.
  std::string saved() {
    user().save();
    return file(UserRecordTestAccess::getPath(user()));
  }
  bool savedHas(const std::string& text) { return saved().find(text) != std::string::npos; }
};

TEST_F(UserRecordFileTest, ValuesReadByTheFilesRules) {
  struct Case {
    const char* xml;
    std::function<bool(UserRecord&)> holds;
    const char* expected;
  };
  // Readings are base-10: "0x10" stops at the x and gives 0, 99999999999 saturates at 2147483647,
  // and " -12abc" gives its leading -12. Narrow fields keep their low bits: 70000 - 65536 = 4464,
  // 65535 as int16 is -1, and 300 - 256 = 44 as int8.
  const Case cases[] = {
      {R"(<GameStats><Coins Value="0x10"/></GameStats>)", [](UserRecord& u) { return u.getCoins() == 0; }, "0x10 -> 0"},
      {R"(<GameStats><Coins Value="99999999999"/></GameStats>)",
       [](UserRecord& u) { return u.getCoins() == 2147483647; }, "saturated"},
      {R"(<GameStats><Rating Value=" -12abc"/></GameStats>)", [](UserRecord& u) { return u.getRating() == -12; },
       "leading number"},
      {R"(<Settings CurrentLocal="70000" SteamLocal="65535"/>)",
       [](UserRecord& u) { return u.getLanguage() == 4464 && u.getSteamLanguage() == -1; }, "low 16 bits"},
      {R"(<GameStats><TimeRecord><Record TrackID="T" Minutes="300" Seconds="-1" Miliseconds="99"/></TimeRecord></GameStats>)",
       [](UserRecord& u) { return u.getTime("T") == RecordTime{44, -1, 99}; }, "low 8 bits"},
      {R"(<Settings ShowRating="yes"/>)", [](UserRecord& u) { return u.showRating; }, "yes"},
      {R"(<Settings ShowRating="1"/>)", [](UserRecord& u) { return u.showRating; }, "1"},
      {R"(<Settings ShowRating="false"/>)", [](UserRecord& u) { return !u.showRating; }, "false"},
      {R"(<Settings ShowRating="0"/>)", [](UserRecord& u) { return !u.showRating; }, "0"},
      {R"(<Settings VolMusic="5" VolSound="-2"/>)",
       [](UserRecord& u) { return u.getMusicVolume() == 1.0f && u.getSoundVolume() == 0.0f; }, "clamped"},
      {R"(<Settings VolMusic="nan" VolSound="0.5"/>)",
       [](UserRecord& u) { return u.getMusicVolume() == 1.0f && u.getSoundVolume() == 0.5f; }, "NaN reads 1"},
      {R"(<Settings/>)", [](UserRecord& u) { return u.getMusicVolume() == 0.0f && u.getLanguage() == 0; },
       "missing attributes read 0"},
      {R"(<Statistics><Distance Value="inf"/><Jumps Value="4"/></Statistics>)",
       [](UserRecord& u) { return u.distance == 0.0f && u.jumps == 4; }, "a non-finite distance reads 0"},
      {R"(<ShopData><Group ID="GADGETS"><Item ID="a" Count="0"/><Item ID="b" Count="-1"/><Item ID="c"/><Item ID="d" Count="2"/></Group></ShopData>)",
       [](UserRecord& u) { return u.countGadget("d") == 2 && !u.hasShopItem("a", "GADGETS") &&
                                  !u.hasShopItem("b", "GADGETS") && !u.hasShopItem("c", "GADGETS"); },
       "Count 0, -1, missing append nothing"},
      {R"(<ShopData><Anything ID="LOCATIONS"><X ID="CITY"  Count="1"/></Anything><G ID="TRACKS"><I ID="T1" Count="1"/></G><G ID="locations"><I ID="Z" Count="1"/></G></ShopData>)",
       [](UserRecord& u) { return u.isLocationUnlocked("CITY") && u.isTrackUnlocked("T1") &&
                                  !u.isLocationUnlocked("Z") && u.hasShopItem("Z", "locations"); },
       "any child name; exact LOCATIONS and TRACKS"},
      {R"(<GameStats><StarsRecord><Record TrackID="T" Value="1"/><R TrackID="T" Value="3"/></StarsRecord></GameStats>)",
       [](UserRecord& u) { return u.getStars("T") == 3; }, "a repeated track keeps the last"},
  };
  // loadWith restarts and rewrites the files for each case, so no case sees another's values.
  for (const Case& c : cases) {
    UserRecord& record = loadWith(c.xml);
    EXPECT_TRUE(c.holds(record)) << c.expected << ": " << c.xml;
  }
}

// A lower version is read like the current one, and the log line shows both numbers.
TEST_F(UserRecordFileTest, OtherVersionsReadAlikeAndAreLogged) {
  EXPECT_EQ(loadWith(R"(<GameStats><Coins Value="12"/></GameStats>)", "4").getCoins(), 12);
  const Texts lines = logLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Version - 5, fileVersion - 4"), lines.end());
}

// G, H, G are written as G Count 2 then H Count 1. TRICK keeps both X copies as separate Count 1
// Items, and the OTHER group is not written at all.
TEST_F(UserRecordFileTest, ShopGroupsAreWrittenCountedAndInOrder) {
  user().addShopItem("G", "GADGETS", true);
  user().addShopItem("H", "GADGETS", true);
  user().addShopItem("G", "GADGETS", true);
  user().addShopItem("X", "TRICK", true);
  user().addShopItem("X", "TRICK", true);
  user().addShopItem("Q", "OTHER", true);
  user().unlockTrack("T1");
  EXPECT_TRUE(savedHas("\t\t<ShopData>\n"
                       "\t\t\t<Group ID=\"GADGETS\">\n"
                       "\t\t\t\t<Item ID=\"G\" Count=\"2\" />\n"
                       "\t\t\t\t<Item ID=\"H\" Count=\"1\" />\n"
                       "\t\t\t</Group>\n"
                       "\t\t\t<Group ID=\"TRICK\">\n"
                       "\t\t\t\t<Item ID=\"X\" Count=\"1\" />\n"
                       "\t\t\t\t<Item ID=\"X\" Count=\"1\" />\n"
                       "\t\t\t</Group>\n"
                       "\t\t\t<Group ID=\"TRACKS\">\n"
                       "\t\t\t\t<Item ID=\"T1\" Count=\"1\" />\n"
                       "\t\t\t</Group>\n"
                       "\t\t</ShopData>\n"))
      << saved();
  EXPECT_EQ(saved().find("OTHER"), std::string::npos) << "groups other than the three are not written";
}

// 1234567 is written with six significant digits, so after restart it reads back as 1234570.
TEST_F(UserRecordFileTest, FloatsAreWrittenWithPercentG) {
  user().distance = 1234567.0f;
  EXPECT_TRUE(savedHas(R"(<Distance Value="1.23457e+06" />)"));
  restart();
  EXPECT_EQ(user().distance, 1234570.0f);
  user().setMusicVolume(0.3f);
  EXPECT_TRUE(savedHas(R"(VolMusic="0.3")"));
}

// Saves a record that touches each part of the file, restarts, and requires the reloaded record to
// write the same bytes. The gadget id with <, & and a quote checks escaping in both directions,
// and G added twice as a gadget comes back with two copies.
TEST_F(UserRecordFileTest, ARecordComesBackFromItsFileUnchanged) {
  UserRecord& u = user();
  u.setMusicVolume(0.25f);
  u.setSoundMuted(true);
  u.setLanguage(3);
  u.setSteamLanguage(5);
  u.showRating = true;
  u.addCoins(1234);
  u.addRating(17);
  u.setPoints("B", 900);
  u.setPoints("A", 12);
  u.setTime("A", 1, 2, 3);
  u.storeStars("A", 2);
  u.addShopItem("G", "GADGETS", true);
  u.addShopItem("H", "GADGETS", true);
  u.addShopItem("G", "GADGETS", true);
  u.addShopItem("coat", "CLOTHING", false);
  u.addShopItem("flip", "TRICK", false);
  u.unlockLocation("CITY");
  u.setGadgets({{"G", 0}, {"H <&\"", 2}});
  u.setClothes({"coat"});
  u.distance = 12.5f;
  u.coinsSpent = 40;
  u.deathBoneBreak = 2;
  const std::string before = saved();
  restart();
  UserRecord& back = user();
  EXPECT_EQ(back.serialise(), before);
  EXPECT_EQ(back.getGadgetIds(), (Texts{"G", "H <&\""}));
  EXPECT_EQ(back.countGadget("G"), 2);
  EXPECT_EQ(back.getTime("A"), (RecordTime{1, 2, 3}));
  EXPECT_TRUE(back.isSoundMuted());
  EXPECT_EQ(back.getSteamLanguage(), 5);
}

// The reader takes 0 as false and Y as true; the save writes them back as the words false and
// true.
TEST_F(UserRecordFileTest, QuestFlagsAreKeptAsRead) {
  loadWith(R"(<GameStats><QuestRecord><Record TrackID="T" First="true" Second="0" Third="Y"/></QuestRecord></GameStats>)");
  EXPECT_TRUE(savedHas(R"(<Record TrackID="T" First="true" Second="false" Third="true" />)"));
}

}  // namespace
