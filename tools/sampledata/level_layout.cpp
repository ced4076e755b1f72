#include "tools/sampledata/level_layout.h"

namespace sampledata {

const std::vector<Location>& sampleLocations() {
  static const std::vector<Location> locations = {
      {"DOWNTOWN", "dt", "downtown.plist", false},
      {"CONSTRUCTION", "cn", "construction.plist", false},
      {"TECHPARK", "tp", "techno.plist", true},
  };
  return locations;
}

const std::vector<TrackLayout>& sampleTracks() {
  const std::vector<Location>& at = sampleLocations();
  using T = Thing;
  static const std::vector<TrackLayout> tracks = {
      // The first track: a wall to jump, taught by the help prompt just
      // before it (the prompt ends where a jump clears the wall), coins in
      // two groups, a bonus, the pursuer told to jump the wall, and a
      // stretch where it can catch a slow runner.
      {"DOWNTOWN_STORY_01", &at[0], "music_downtown", true, "", 0,
       {{1600, {{T::kHelp, 650}, {T::kAiJump, 700}, {T::kWall, 1000}, {T::kSign, 300}}},
        {1600, {{T::kCoins, 200, 3, 1}, {T::kBonus, 800}, {T::kCoins, 1100, 2, 2}, {T::kFlag, 600}}},
        {1200, {{T::kCatch, 0}, {T::kZoomOut, 400}, {T::kSparks, 500}}}}},
      // The second: a trick at its trigger, with the pursuer behind.
      {"DOWNTOWN_STORY_02", &at[0], "music_downtown", true, "TRICK_FLIP", 1,
       {{1600, {{T::kTrick, 600}, {T::kCoins, 1000, 3, 1}}},
        {1600, {{T::kAiJump, 300}, {T::kWall, 600}, {T::kBonus, 1200}, {T::kLift, 1400}}}}},
      // The bonus track: coins, a ramp and no pursuer.
      {"DOWNTOWN_BONUS_01", &at[0], "music_bonus", false, "", 0,
       {{2000, {{T::kCoins, 200, 5, 1}, {T::kRamp, 900}, {T::kCoins, 1500, 4, 2}, {T::kCrate, 1300},
               {T::kBonus, 1900}}}}},
      {"CONSTRUCTION_STORY_01", &at[1], "music_construction", false, "", 0,
       {{1600, {{T::kWall, 700}, {T::kCoins, 1000, 3, 1}}}}},
      {"TECHPARK_STORY_11", &at[2], "music_techpark", false, "", 0,
       {{1600, {{T::kCoins, 300, 3, 1}, {T::kWall, 900}, {T::kSign, 1200}}}}},
  };
  return tracks;
}

}  // namespace sampledata
