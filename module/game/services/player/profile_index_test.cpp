// The profile index: first start, adding, switching and removing profiles,
// file numbers, and damaged index files.
#include <gtest/gtest.h>

#include "module/engine/test/fake_host_sound.h"
#include "module/game/services/player/test/player_test_fixture.h"
#include "module/game/test/user_record_access.h"

namespace {

using Names = std::vector<std::string>;

const char kDefaultRecord[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root Version="5">
	<User Name="DemoUser">
		<Settings VolMusic="1" VolSound="1" MuteMusic="false" MuteSound="false" CurrentLocal="-10" SteamLocal="-1" ShowRating="false" />
		<GameStats>
			<Rating Value="0" />
			<Coins Value="0" />
			<PointsRecord />
			<TimeRecord />
			<StarsRecord />
			<QuestRecord />
		</GameStats>
		<ShopData />
		<Statistics>
			<Distance Value="0" />
			<Jumps Value="0" />
			<Slides Value="0" />
			<Bonuses Value="0" />
			<Coins Value="0" />
			<Tricks Value="0" />
			<Deaths Value="0" />
			<DeathsFromHunter Value="0" />
			<KilledHunter Value="0" />
			<GlassBroken Value="0" />
			<SpendMoney Value="0" />
			<DeathBoneBreak Value="0" />
		</Statistics>
		<GadgetsData />
		<ClothesData />
	</User>
</Root>
)";

class ProfileIndexTest : public PlayerTest {
 protected:
  // The first call creates and loads the index from whatever the fake host holds at that moment,
  // so each test writes its files before calling this. After restart() the next call loads again.
  static ProfileIndex& index() { return *ProfileIndex::instance(); }
  static Names names() {
    Names list;
    for (const ProfileEntry& entry : index().entries) list.push_back(entry.name);
    return list;
  }
  static std::string activeName() { return index().currentEntry().name; }
  // An index file listing the profiles, the named one active.
  void writeIndex(const std::string& active, const std::vector<std::pair<std::string, std::string>>& users) {
    std::string text = "<?xml version=\"1.0\"?>\n<ActiveUser Name=\"" + active + "\" />\n";
    for (const auto& [name, file] : users) text += "<User Name=\"" + name + "\" File=\"" + file + "\" />\n";
    host().files[kIndexFile].bytes = text;
  }
};

TEST_F(ProfileIndexTest, FirstStartWritesTheIndexAndADefaultRecord) {
  // No files are set up, so the first start makes the folder, writes an index listing only
  // DemoUser, and creates DemoUser's record from the defaults.
  ASSERT_TRUE(UserRecord::current());
  EXPECT_TRUE(host().directories.count("./Saves/"));
  EXPECT_EQ(file(kIndexFile), "<?xml version=\"1.0\"?>\n<ActiveUser Name=\"DemoUser\" />\n"
                              "<User Name=\"DemoUser\" File=\"713127305\" />\n");
  EXPECT_EQ(file("./Saves/713127305.dat"), kDefaultRecord);
  EXPECT_EQ(UserRecordTestAccess::getPath(user()), "./Saves/713127305.dat");
  EXPECT_EQ(index().activeIndex, 0);
  EXPECT_FALSE(exists("./Saves/713127305.dat.new")) << "renamed into place";
  const Names lines = logLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Create name - DemoUser"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "SwithcTo name - DemoUser"), lines.end());
}

TEST_F(ProfileIndexTest, LoadingOpensEveryListedProfileAndActivatesTheNamedOne) {
  writeIndex("B", {{"A", "1"}, {"B", "2"}, {"C", "3"}});
  host().files["./Saves/2.dat"].bytes =
      R"(<Root Version="5"><User Name="B"><GameStats><Coins Value="40"/></GameStats></User></Root>)";
  EXPECT_EQ(names(), (Names{"A", "B", "C"}));
  EXPECT_EQ(activeName(), "B");
  EXPECT_EQ(user().getCoins(), 40);
  for (const char* name : {"A", "B", "C"}) EXPECT_TRUE(index().recordFor(name)) << name;
  EXPECT_TRUE(exists("./Saves/1.dat")) << "missing records are made with defaults";
  const Names lines = logLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), ">>>>> inited -C"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "User"), lines.end()) << "each element's name is logged";
}

TEST_F(ProfileIndexTest, AnEmptyActiveNameListsNothingAndAddsDemoUser) {
  writeIndex("", {{"A", "1"}, {"B", "2"}});
  EXPECT_EQ(names(), (Names{"DemoUser"}));
  // With an empty ActiveUser name, no User element is taken as a profile, so DemoUser is added.
  // The A and B elements are still written back, with DemoUser appended after them.
  EXPECT_EQ(file(kIndexFile),
            "<?xml version=\"1.0\"?>\n<ActiveUser Name=\"DemoUser\" />\n<User Name=\"A\" File=\"1\" />\n"
            "<User Name=\"B\" File=\"2\" />\n<User Name=\"DemoUser\" File=\"713127305\" />\n");
}

// Each case starts from profiles A, B and C with files 1 to 3. Removing the active profile moves
// to the next one in the list, or to the one before when the last is removed.
TEST_F(ProfileIndexTest, RemovingKeepsOrMovesTheActiveProfile) {
  struct Case {
    const char* active;
    const char* removed;
    const char* activeAfter;
    Names left;
  };
  const Case cases[] = {
      {"C", "A", "C", {"B", "C"}},
      {"A", "A", "B", {"B", "C"}},
      {"B", "B", "A", {"A", "C"}},
      {"C", "C", "B", {"A", "B"}},
  };
  for (const Case& c : cases) {
    restart();
    host().files.clear();
    writeIndex(c.active, {{"A", "1"}, {"B", "2"}, {"C", "3"}});
    ASSERT_TRUE(index().removeUser(c.removed)) << c.removed;
    EXPECT_EQ(names(), c.left) << c.removed;
    EXPECT_EQ(activeName(), c.activeAfter) << c.active << " active, " << c.removed << " removed";
    EXPECT_EQ(UserRecord::current(), index().recordFor(c.activeAfter));
    EXPECT_FALSE(index().recordFor(c.removed));
    // Turns the removed letter into its file number: 'A' gives "1", 'B' gives "2", 'C' gives "3".
    const std::string number = std::string(1, char('1' + (c.removed[0] - 'A')));
    EXPECT_FALSE(exists("./Saves/" + number + ".dat")) << c.removed;
    EXPECT_NE(file(kIndexFile).find("<ActiveUser Name=\"" + std::string(c.activeAfter) + "\" />"), std::string::npos);
  }
}

TEST_F(ProfileIndexTest, RemovingAnUnknownOrTheOnlyProfileChangesNothing) {
  // Forces the first start, so the index and DemoUser's file exist before the snapshot that both
  // refusals must leave unchanged.
  index();
  const std::string before = file(kIndexFile);
  const uint64_t written = saves();
  EXPECT_FALSE(index().removeUser("Nobody"));
  EXPECT_FALSE(index().removeUser("DemoUser")) << "the only profile stays";
  EXPECT_EQ(saves(), written);
  EXPECT_EQ(file(kIndexFile), before);
  EXPECT_TRUE(exists("./Saves/713127305.dat"));
}

TEST_F(ProfileIndexTest, NamesDifferingInCaseGetFilesOfTheirOwn) {
  index().addUser("Bob");
  index().addUser("bob");
  // The names differ only in case, so both start from the same number. "bob" takes the next
  // number, because "Bob" already holds the first.
  EXPECT_EQ(index().entries[1], (ProfileEntry{"Bob", "193487480"}));
  EXPECT_EQ(index().entries[2], (ProfileEntry{"bob", "193487481"}));
  index().recordFor("Bob")->addCoins(7);
  ASSERT_TRUE(index().removeUser("bob"));
  EXPECT_TRUE(exists("./Saves/193487480.dat")) << "Bob's file stays";
  EXPECT_FALSE(exists("./Saves/193487481.dat"));
  restart();
  EXPECT_EQ(index().recordFor("Bob")->getCoins(), 7);
}

TEST_F(ProfileIndexTest, AddingAListedNameOnlySwitches) {
  index().addUser("A");
  index().addUser("DemoUser");
  EXPECT_EQ(names(), (Names{"DemoUser", "A"}));
  EXPECT_EQ(activeName(), "DemoUser");
  index().switchTo("Nobody");
  EXPECT_EQ(activeName(), "DemoUser") << "an unknown name changes nothing";
}

TEST_F(ProfileIndexTest, AFileNumberThatIsNoNumberIsMadeFromTheName) {
  struct Case {
    const char* file;
    const char* used;
  };
  // The hash of "A" (folded to "a") is 177670.
  const Case cases[] = {
      {"", "177670"}, {"../x", "177670"}, {"12a", "177670"}, {"99999999999", "177670"},
      {"4294967296", "177670"}, {"42", "42"}, {"4294967295", "4294967295"},
  };
  for (const Case& c : cases) {
    restart();
    host().files.clear();
    writeIndex("A", {{"A", c.file}});
    EXPECT_EQ(index().currentEntry().file, c.used) << c.file;
    EXPECT_EQ(UserRecordTestAccess::getPath(user()), "./Saves/" + std::string(c.used) + ".dat") << c.file;
    EXPECT_NE(file(kIndexFile).find("File=\"" + std::string(c.used) + "\""), std::string::npos) << c.file;
  }
}

// Only the first A element is kept. Its file 1 becomes the record, and the second element's
// File="3" is not written back.
TEST_F(ProfileIndexTest, ARepeatedProfileIsListedOnce) {
  writeIndex("A", {{"A", "1"}, {"B", "2"}, {"A", "3"}});
  EXPECT_EQ(names(), (Names{"A", "B"}));
  EXPECT_EQ(UserRecordTestAccess::getPath(user()), "./Saves/1.dat");
  EXPECT_EQ(file(kIndexFile).find("File=\"3\""), std::string::npos);
}

TEST_F(ProfileIndexTest, ARemovedProfileMadeAgainStartsFromDefaults) {
  index().addUser("Ann");
  user().addCoins(50);
  user().setClothes({"hat"});
  index().switchTo("DemoUser");
  ASSERT_TRUE(index().removeUser("Ann"));
  index().addUser("Ann");
  EXPECT_EQ(user().getCoins(), 0);
  EXPECT_TRUE(user().getClothes().empty());
  restart();
  // The removed record file was deleted, so switching after restart reads the file made by the
  // second add, with 0 coins.
  index().switchTo("Ann");
  EXPECT_EQ(user().getCoins(), 0) << "the new file, not the removed one";
}

TEST_F(ProfileIndexTest, SwitchingAppliesTheProfilesSoundSettings) {
  index().addUser("Quiet");
  user().setMusicVolume(0.25f);
  index().switchTo("DemoUser");
  // The expected values fit a scale of 256: DemoUser's default music volume of 1 shows as 256, and
  // 0.25 shows as 64.
  EXPECT_EQ(qkfake::audioPlayer().volumes.back(), 256);
  index().switchTo("Quiet");
  EXPECT_EQ(qkfake::audioPlayer().volumes.back(), 64);
}

}  // namespace
