// The star lock against the active profile and the catalogue.
#include "module/game/services/catalogue/lc_star.h"

#include <string>

#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/player/profile_index.h"
#include "module/game/services/player/user_record.h"
#include "module/game/test/game_fixture.h"

namespace {

// TearDown destroys the catalogue because the location-subject test loads List_payed.xml through
// it.
class LockConditionTest : public GameTest {
 protected:
  void TearDown() override {
    GameCatalogue::destroy();
    GameTest::TearDown();
  }

  // The XML is parsed into the fixture's document so the node stays valid while
  // createLockCondition reads it. The result is null for any root element other than Stars.
  std::unique_ptr<LockCondition> lock(const std::string& xml) {
    EXPECT_TRUE(document_.load_string(xml.c_str())) << xml;
    return createLockCondition(document_.first_child());
  }

  // The active profile's record (a fresh "DemoUser").
  static UserRecord& user() { return *UserRecord::current(); }
  pugi::xml_document document_;
};

TEST_F(LockConditionTest, OnlyAStarsElementMakesALock) {
  EXPECT_TRUE(lock(R"(<Stars Required="1" Name="a" Subject="Track"/>)"));
  EXPECT_FALSE(lock(R"(<Coins Required="1"/>)"));
  // The element name is compared case-sensitively, so "stars" makes no lock.
  EXPECT_FALSE(lock(R"(<stars Required="1"/>)"));
}

TEST_F(LockConditionTest, TheGettersGiveWhatTheScreensShow) {
  auto condition = lock(R"(<Stars Required="5" Name="CITY_STORY_2" Subject="Track"/>)");
  const auto& star = dynamic_cast<const LC_Star&>(*condition);
  EXPECT_EQ(star.getName(), "CITY_STORY_2");
  EXPECT_EQ(star.getRequired(), 5);
  EXPECT_TRUE(star.isTrackSubject());
  // With no attributes, the lock has an empty name, Required 0 and a location subject.
  auto absent = lock(R"(<Stars/>)");
  const auto& empty = dynamic_cast<const LC_Star&>(*absent);
  EXPECT_EQ(empty.getName(), "");
  EXPECT_EQ(empty.getRequired(), 0);
  EXPECT_FALSE(empty.isTrackSubject());
}

// With Required 2, 1 star fails and 2 stars pass. The stars are read again on every call.
TEST_F(LockConditionTest, ATrackLockOpensOnceTheProfileHoldsTheStars) {
  auto condition = lock(R"(<Stars Required="2" Name="T1" Subject="Track"/>)");
  EXPECT_FALSE(condition->isMet());
  user().storeStars("T1", 1);
  EXPECT_FALSE(condition->isMet());
  user().storeStars("T1", 2);
  EXPECT_TRUE(condition->isMet()) << "asked again on every call, nothing cached";
  user().storeStars("T1", 3);
  EXPECT_TRUE(condition->isMet());
}

// Location T1 has tracks a and b with 1 star each, so 2 stars are summed. Dropping b to 0 gives 1,
// which is below 2; the 9 stars stored under the name T1 itself are never added.
TEST_F(LockConditionTest, AnyOtherSubjectCountsTheStarsOfALocationOfThatName) {
  host().files["List_payed.xml"].bytes = R"(<LocationList><Locations>
      <Location Name="T1"><Groups><G Name="STORY"><Track Name="a"/><Track Name="b"/></G></Groups></Location>
    </Locations></LocationList>)";
  for (const auto& [track, stars] : {std::pair{"T1", 9}, {"a", 1}, {"b", 1}}) user().storeStars(track, stars);
  // Only the exact text "Track" selects a track. Changing the case, adding a trailing space or
  // leaving the subject empty all select a location.
  for (const char* subject : {"track", "Location", "Planet", "Track ", ""}) {
    auto condition = lock(std::string(R"(<Stars Required="2" Name="T1" Subject=")") + subject + "\"/>");
    EXPECT_TRUE(condition->isMet()) << subject;
    user().storeStars("b", 0);
    EXPECT_FALSE(condition->isMet()) << subject << ": the track's own 9 stars do not count";
    user().storeStars("b", 1);
  }
  auto missing = lock(R"(<Stars Required="2" Name="T1"/>)");
  EXPECT_TRUE(missing->isMet()) << "no Subject: a location";
  auto unknown = lock(R"(<Stars Required="1" Name="NOWHERE" Subject="Location"/>)");
  EXPECT_FALSE(unknown->isMet()) << "a name that matches no location gives 0 stars";
}

// Required 0 or -3 passes without any stars. After addUser("Fresh"), the 3 stars written to
// DemoUser's record no longer count, so the lock needing 1 star is unmet.
TEST_F(LockConditionTest, RequiredZeroOrLessIsAlwaysMet) {
  auto zero = lock(R"(<Stars Required="0" Name="NOWHERE" Subject="Track"/>)");
  auto negative = lock(R"(<Stars Required="-3" Name="NOWHERE"/>)");
  EXPECT_TRUE(zero->isMet());
  EXPECT_TRUE(negative->isMet());
  ProfileIndex::instance()->addUser("Fresh");
  EXPECT_TRUE(zero->isMet()) << "also for a profile without stars";
  auto one = lock(R"(<Stars Required="1" Name="T1" Subject="Track"/>)");
  ProfileIndex::instance()->recordFor("DemoUser")->storeStars("T1", 3);
  EXPECT_FALSE(one->isMet()) << "only the active profile's stars count";
}

}  // namespace
