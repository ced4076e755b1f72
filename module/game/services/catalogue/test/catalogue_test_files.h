// The catalogue files of the catalogue's tests and the table of what the
// catalogue must make of them, shared by the fake host's test and the one
// that reads the files from a mounted archive on the real host.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/test/track_data_access.h"

// The list file holds edge cases on purpose. It repeats the location CITY and the star template
// "late", and uses the track name SHARED in two locations. It also has a Coins condition, a group
// named "Bonus", a group element named G, an Other template and a reward template "nope" that does
// not exist.
inline const char kListFile[] = R"(<?xml version="1.0"?>
<LocationList>
  <Templates>
    <Reward Name="std"><R Count="1" Coins="50"/><R Count="2" Coins="75"/><R Count="3" Coins="100"/></Reward>
    <Stars Name="std"><Completed/><Bonuses Mistakes="1"/></Stars>
    <Stars Name="late"><Completed/></Stars>
    <Stars Name="late"><Completed/><Time Max="1000"/><Points/></Stars>
    <Other Name="std"><Completed/><Completed/><Completed/><Completed/></Other>
  </Templates>
  <Locations>
    <Location Name="CITY" UnlockPrice="500" ShopImage="city_shop" TrackImage="city_track">
      <Conditions><Stars Required="3" Name="CITY_1" Subject="Track"/><Coins Required="1"/></Conditions>
      <Groups>
        <Group Name="STORY">
          <Track Name="CITY_1">
            <Tricks><T Name="flip"/><T Name="roll"/></Tricks>
            <Reward Template="std"><R Count="1" Coins="1"/></Reward>
            <Stars Template="std"/>
          </Track>
          <Track Name="SHARED" UnlockPrice="20"/>
          <Track Name="CITY_3">
            <Reward><R Count="1" Coins="5"/><R Count="1" Coins="6"/></Reward>
            <Stars><Completed/><Points/><Unknown/></Stars>
          </Track>
        </Group>
        <Group Name="BONUS"><Track Name="CITY_B1"/><Track Name="CITY_B2"/></Group>
        <Group Name="STORY"><Track Name="CITY_4"/></Group>
        <Group Name="Bonus"><Track Name="CITY_X"/></Group>
      </Groups>
    </Location>
    <Location Name="PARK">
      <Groups>
        <G Name="STORY">
          <Track Name="SHARED" UnlockPrice="30"/>
          <Track Name="PARK_1"><Reward Template="nope"/><Stars Template="late"/></Track>
        </G>
      </Groups>
    </Location>
    <Location Name="CITY" UnlockPrice="7"/>
  </Locations>
</LocationList>
)";

// The shop file repeats the TRICK category and uses "both" in two categories. jacket's Price "-5x"
// is expected to read as -5, and roll has no price, which reads as 0.
inline const char kShopFile[] = R"(<Shop>
  <Category Name="TRICK"><Item Name="flip" Price="100"/><Item Name="both" Price="1"/></Category>
  <Category Name="CLOTHING"><Item Name="both" Price="2"/><Item Name="jacket" Price="-5x" ShopImage="j"/></Category>
  <Category Name="GADGETS"><Item Name="GADGET_FORCEBLASTER" Price="30"/></Category>
  <Category Name="TRICK"><Item Name="roll"/></Category>
</Shop>
)";

inline std::vector<std::string> namesOf(const auto& objects) {
  std::vector<std::string> names;
  for (const auto* object : objects) names.push_back(object->getName());
  return names;
}

// Everything the catalogue must make of the two files above.
inline void expectTheCatalogueOfTheTestFiles() {
  using Names = std::vector<std::string>;
  // The catalogue is loaded by this first call, from whichever host files the calling test
  // provided.
  GameCatalogue* catalogue = GameCatalogue::instance();
  const auto& locations = catalogue->getLocationList();
  ASSERT_EQ(namesOf(locations), (Names{"CITY", "PARK", "CITY"}));
  // The index is the file position 0, 1, 2, even for the repeated CITY.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(locations[size_t(i)]->getIndex(), i);

  // Lookups by name: the first in walking order, exact bytes.
  struct Lookup {
    const char* what;
    const GameObject* found;
    const GameObject* expected;
  };
  const LocationData* city = locations[0];
  const LocationData* park = locations[1];
  const auto& tricks = catalogue->getTricks();
  const auto& clothing = catalogue->getCategoryItems("CLOTHING");
  ASSERT_EQ(namesOf(tricks), (Names{"flip", "both", "roll"})) << "a repeated category appends, in file order";
  ASSERT_EQ(namesOf(clothing), (Names{"both", "jacket"}));
  // Each lookup returns the first match in walking order and compares bytes exactly, so "city" and
  // "CITY " find nothing. Categories are walked as CLOTHING, GADGETS, TRICK, so "both" resolves to
  // the CLOTHING item; CITY_X is city's seventh track.
  const Lookup lookups[] = {
      {"findLocation CITY: the first of two", catalogue->findLocation("CITY"), city},
      {"findLocation PARK", catalogue->findLocation("PARK"), park},
      {"findLocation city", catalogue->findLocation("city"), nullptr},
      {"findLocation 'CITY '", catalogue->findLocation("CITY "), nullptr},
      {"findTrack SHARED: the earlier location's", catalogue->findTrack("SHARED"), city->getTracks()[1]},
      {"findTrack PARK_1", catalogue->findTrack("PARK_1"), park->getTracks()[1]},
      {"findTrack CITY_X", catalogue->findTrack("CITY_X"), city->getTracks()[6]},
      {"findTrack nothing", catalogue->findTrack("NONE"), nullptr},
      {"findShopItem both: CLOTHING before TRICK", catalogue->findShopItem("both"), clothing[0]},
      {"findShopItem roll", catalogue->findShopItem("roll"), tricks[2]},
      {"findShopItem Roll", catalogue->findShopItem("Roll"), nullptr},
      {"findTrick both", catalogue->findTrick("both"), tricks[1]},
      {"findTrick jacket: another category's", catalogue->findTrick("jacket"), nullptr},
  };
  for (const Lookup& lookup : lookups) EXPECT_EQ(lookup.found, lookup.expected) << lookup.what;
  EXPECT_TRUE(catalogue->hasTrick("flip"));
  // A gadget is not in TRICK, so hasTrick is false for it.
  EXPECT_FALSE(catalogue->hasTrick("GADGET_FORCEBLASTER"));
  EXPECT_TRUE(catalogue->getCategoryItems("HATS").empty());
  EXPECT_EQ(namesOf(catalogue->getCategoryItems("GADGETS")), Names{"GADGET_FORCEBLASTER"});

  // Attributes.
  EXPECT_EQ(city->getUnlockPrice(), 500);
  EXPECT_EQ(city->getShopImage(), "city_shop");
  EXPECT_EQ(city->getTrackImage(), "city_track");
  // The Coins element makes no lock, so only the Stars condition remains.
  EXPECT_EQ(city->getConditions().size(), 1u) << "an unknown condition element is skipped";
  // The second CITY keeps its own price even though findLocation returns the first one.
  EXPECT_EQ(locations[2]->getUnlockPrice(), 7);
  // SHARED resolves to CITY's track, whose price is 20, not PARK's 30.
  EXPECT_EQ(catalogue->findTrack("SHARED")->getUnlockPrice(), 20);
  EXPECT_EQ(tricks[0]->getPrice(), 100);
  EXPECT_EQ(tricks[2]->getPrice(), 0);
  EXPECT_EQ(clothing[1]->getPrice(), -5);
  EXPECT_EQ(clothing[1]->getShopImage(), "j");

  // Groups and tracks.
  EXPECT_EQ(namesOf(city->getTracks()),
            (Names{"CITY_1", "SHARED", "CITY_3", "CITY_B1", "CITY_B2", "CITY_4", "CITY_X"}));
  EXPECT_EQ(namesOf(city->getStoryTracks()), (Names{"CITY_1", "SHARED", "CITY_3", "CITY_4"}))
      << "a repeated group adds to the same list";
  EXPECT_EQ(namesOf(city->getBonusTracks()), (Names{"CITY_B1", "CITY_B2"}));
  // Seven tracks, including the bonus and "Bonus" ones, at 3 stars each give 21.
  EXPECT_EQ(city->getMaxStars(), 21);
  EXPECT_TRUE(park->getBonusTracks().empty());
  // A location with no Groups has no tracks and 0 maximum stars.
  EXPECT_TRUE(locations[2]->getTracks().empty());
  EXPECT_EQ(locations[2]->getMaxStars(), 0);
  EXPECT_FALSE(catalogue->findTrack("CITY_X")->isBonus()) << "only the group named exactly BONUS";
  EXPECT_TRUE(catalogue->findTrack("CITY_B1")->isBonus());
  // A track points back to the location that built it.
  EXPECT_EQ(catalogue->findTrack("PARK_1")->getLocation(), park);

  // Tricks, rewards and stars, with the templates.
  struct TrackCase {
    const char* track;
    Names tricks;
    std::vector<int32_t> coins;  // of stars 1, 2, 3
    size_t starConditions;
  };
  // CITY_1 takes only the std template: its own Count 1 reward is ignored, and Completed and
  // Bonuses give 2 conditions, so the Other template is not read as stars. CITY_3 keeps its last
  // Count 1 reward (6) and skips Unknown. PARK_1 finds no "nope" template, and the later "late"
  // template has 3 conditions.
  const TrackCase trackCases[] = {
      {"CITY_1", {"flip", "roll"}, {50, 75, 100}, 2},  // the template only, never its own children
      {"SHARED", {}, {0, 0, 0}, 0},
      {"CITY_3", {}, {6, 0, 0}, 2},  // a repeated Count keeps the last; an unknown star element is skipped
      {"PARK_1", {}, {0, 0, 0}, 3},  // no such reward template; the later star template of a name
  };
  for (const TrackCase& c : trackCases) {
    const TrackData* track = catalogue->findTrack(c.track);
    ASSERT_TRUE(track) << c.track;
    EXPECT_EQ(track->getTricks(), c.tricks) << c.track;
    // getRewardCoins is asked for 1, 2 and 3 stars; a count with no reward gives 0.
    EXPECT_EQ((std::vector<int32_t>{track->getRewardCoins(1), track->getRewardCoins(2), track->getRewardCoins(3)}),
              c.coins)
        << c.track;
    // The star conditions are private, so the test reads them through TrackDataTestAccess.
    EXPECT_EQ(TrackDataTestAccess::getStarConditions(*track).size(), c.starConditions) << c.track;
  }
}
