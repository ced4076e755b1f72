// Locations, tracks and shop items against the active profile.
#include <string>

#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/catalogue/lc_star.h"
#include "module/game/services/player/profile_index.h"
#include "module/game/services/player/user_record.h"
#include "module/game/test/game_fixture.h"

namespace {

using Names = std::vector<std::string>;

// The track names in the order the vector holds them.
Names namesOf(const std::vector<TrackData*>& tracks) {
  Names names;
  for (const TrackData* track : tracks) names.push_back(track->getName());
  return names;
}

// A location with three story and two bonus tracks (the story group first)
// and a locked one, each track with three star conditions.
const char kList[] = R"(<LocationList><Locations>
  <Location Name="CITY">
    <Groups>
      <G Name="STORY">
        <T Name="S1">
          <Reward><R Count="1" Coins="50"/><R Count="2" Coins="75"/><R Count="3" Coins="100"/></Reward>
          <Stars><Completed/><Bonuses Mistakes="2"/><Time Max="60000"/></Stars>
        </T>
        <T Name="S2"><Conditions><Stars Required="2" Name="S1" Subject="Track"/></Conditions></T>
        <T Name="S3"/>
      </G>
      <G Name="BONUS"><T Name="B1"/><T Name="B2"/></G>
    </Groups>
  </Location>
  <Location Name="PARK">
    <Conditions><Stars Required="4" Name="CITY"/></Conditions>
    <Groups><G Name="Bonus"><T Name="P1"/></G></Groups>
  </Location>
</Locations></LocationList>)";

// Each test gets the two-location list and a one-item TRICK shop. TearDown drops the catalogue so
// the next test reloads it.
class CatalogueObjectsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    host().files["List_payed.xml"].bytes = kList;
    host().files["Shop_payed.xml"].bytes = R"(<Shop><C Name="TRICK"><I Name="flip" Price="10"/></C></Shop>)";
  }
  void TearDown() override {
    GameCatalogue::destroy();
    GameTest::TearDown();
  }

  static TrackData* track(const char* name) { return GameCatalogue::instance()->findTrack(name); }
  static LocationData* location(const char* name) { return GameCatalogue::instance()->findLocation(name); }

  // The active profile's record; a new profile gives a clean slate.
  static UserRecord& user() { return *UserRecord::current(); }
  // addUser makes the new profile the active one, which the tests rely on for a record with
  // nothing bought and no stars.
  static void newProfile(const char* name) { ProfileIndex::instance()->addUser(name); }
};

// isLocked is false when the object has no conditions, when the active profile bought it, or when
// its conditions hold; callIsLocked tests the conditions alone. S2 needs 2 stars on track S1. PARK
// needs 4 stars over CITY, here S1's 2 plus S3's 2.
TEST_F(CatalogueObjectsTest, LockedUntilBoughtOrTheConditionsHold) {
  EXPECT_FALSE(track("S1")->isLocked()) << "no conditions";
  EXPECT_FALSE(GameCatalogue::instance()->findShopItem("flip")->isLocked());
  EXPECT_TRUE(track("S2")->isLocked()) << "the conditions are not met";
  user().unlockTrack("S2");
  EXPECT_FALSE(track("S2")->isLocked()) << "bought, conditions unmet";
  EXPECT_TRUE(track("S2")->callIsLocked()) << "the conditions alone";
  newProfile("Second");
  EXPECT_TRUE(track("S2")->isLocked()) << "another profile's purchase does not count";
  user().storeStars("S1", 2);
  EXPECT_FALSE(track("S2")->isLocked()) << "the conditions are met";

  EXPECT_TRUE(location("PARK")->isLocked());
  user().unlockLocation("PARK");
  EXPECT_FALSE(location("PARK")->isLocked()) << "a location in the unlocked list";
  EXPECT_TRUE(location("PARK")->callIsLocked());
  newProfile("Third");
  user().storeStars("S1", 2);
  user().unlockLocation("CITY");
  EXPECT_TRUE(location("PARK")->isLocked()) << "another location's unlock does not count";
  user().storeStars("S3", 2);
  EXPECT_FALSE(location("PARK")->isLocked()) << "four stars over the location CITY";
  EXPECT_FALSE(location("PARK")->callIsLocked());

  newProfile("Fourth");
  EXPECT_TRUE(track("S2")->isLocked()) << "a new profile: nothing bought, no stars";
  EXPECT_FALSE(track("S1")->isLocked());
}

TEST_F(CatalogueObjectsTest, TheScreensReadTheFirstConditionOfALockedObject) {
  const auto& conditions = track("S2")->getConditions();
  ASSERT_EQ(conditions.size(), 1u);
  // S2's single condition is a star condition whose Subject="Track" attribute makes isTrackSubject
  // true.
  const auto* star = dynamic_cast<const LC_Star*>(conditions[0].get());
  ASSERT_TRUE(star);
  EXPECT_EQ(star->getName(), "S1");
  EXPECT_EQ(star->getRequired(), 2);
  EXPECT_TRUE(star->isTrackSubject());
}

// The maximum is 3 stars per track: CITY's 5 tracks give 15, and PARK's 1 gives 3. The group name
// "Bonus" matches neither STORY nor BONUS exactly, so P1 is in neither list yet still counts
// toward PARK.
TEST_F(CatalogueObjectsTest, ALocationCountsThreeStarsPerTrackAndKeepsReadingOrder) {
  const LocationData* city = location("CITY");
  EXPECT_EQ(city->getMaxStars(), 15);
  EXPECT_EQ(namesOf(city->getTracks()), (Names{"S1", "S2", "S3", "B1", "B2"}));
  EXPECT_TRUE(city->isLocation());
  EXPECT_FALSE(city->isTrack());
  EXPECT_TRUE(track("S1")->isTrack());
  EXPECT_FALSE(track("S1")->isLocation());
  EXPECT_EQ(track("B2")->getLocation(), city);
  const LocationData* park = location("PARK");
  EXPECT_FALSE(track("P1")->isBonus()) << "\"Bonus\" is no bonus group";
  EXPECT_TRUE(park->getBonusTracks().empty());
  EXPECT_TRUE(park->getStoryTracks().empty()) << "nor the story group";
  EXPECT_EQ(park->getMaxStars(), 3);
}

TEST_F(CatalogueObjectsTest, TheNextTrackIsTheFollowingOneOfItsGroup) {
  const LocationData* city = location("CITY");
  struct Case {
    const TrackData* from;
    const TrackData* next;
  };
  // The next track comes from the same group of the same location. The last of a group, a track of
  // another location, and null all give null.
  const Case cases[] = {
      {track("S1"), track("S2")}, {track("S2"), track("S3")}, {track("S3"), nullptr},  // the last story track
      {track("B1"), track("B2")}, {track("B2"), nullptr},                              // the bonus list
      {track("P1"), nullptr},                                                          // another location's track
      {nullptr, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(city->findNextTrack(c.from), c.next) << (c.from ? c.from->getName() : "none");
  EXPECT_EQ(location("PARK")->findNextTrack(track("P1")), nullptr) << "a track of neither named group";
}

TEST_F(CatalogueObjectsTest, RewardsAndStars) {
  const TrackData* s1 = track("S1");
  // Coins come from the Reward entry whose Count matches, and a count with no entry, such as 0 or
  // 4, gives 0.
  EXPECT_EQ(s1->getRewardCoins(2), 75);
  EXPECT_EQ(s1->getRewardCoins(4), 0);
  EXPECT_EQ(s1->getRewardCoins(0), 0);
  EXPECT_EQ(track("S2")->getRewardCoins(1), 0);

  RunResult result;
  result.completed = 1;
  result.bonusesTotal = 10;
  result.bonusesTaken = 8;
  result.timeMs = 60001;
  // One star per met condition. Completed counts; 8 of 10 bonuses is 2 missed, within
  // Mistakes="2"; but 60001 exceeds Max="60000", giving 2. At exactly 60000 all three hold. Not
  // completed with 3 missed leaves only the time star, giving 1.
  EXPECT_EQ(s1->countStars(result), 2);
  result.timeMs = 60000;
  EXPECT_EQ(s1->countStars(result), 3);
  result.completed = 0;
  result.bonusesTaken = 7;
  EXPECT_EQ(s1->countStars(result), 1);
  EXPECT_EQ(track("S2")->countStars(result), 0) << "a track without conditions gives none";

  EXPECT_EQ(s1->getUserStars(), 0);
  user().storeStars("S1", 3);
  EXPECT_EQ(s1->getUserStars(), 3);
  newProfile("Other");
  EXPECT_EQ(s1->getUserStars(), 0) << "the active profile's stars";
}

}  // namespace
