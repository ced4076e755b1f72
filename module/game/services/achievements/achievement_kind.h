// The kinds of achievement definitions: the "Type" of a group in
// "Achievements.xml". Kinds below kAchievementDowntown are repeatable
// (reported whenever their condition holds again); the others are reached
// once and remembered.
#pragma once

#include <cstdint>
#include <string_view>

enum AchievementKind : int32_t {
  kAchievementStar = 0,          // "STAR": profile rating to reach
  kAchievementSpendCoins = 1,    // "SPEND_COINS": total coins spent to reach
  kAchievementRunMeters = 2,     // "RUN_METERS": distance to reach, in hundreds
  kAchievementDieSomeTimes = 3,  // "DIE_SOME_TIMES": exact number of deaths
  kAchievementAllBuy = 4,        // "ALL_BUY": the text value names a shop group
  kAchievementDowntown = 5,      // "DOWNTOWN_ACH": zone code for "DOWNTOWN"
  kAchievementConstruct = 6,     // "CONSTRUCT_ACH": zone code for "CONSTRUCTION"
  kAchievementTechno = 7,        // "TECHNO_ACH": zone code for "TECHPARK"
  kAchievementBuiltIn = 8,       // the counter and named achievements of the code
  kAchievementOther = 9,         // any other Type: kept, never tested
};

// The kind of a group's Type text, compared exactly (case-sensitive).
AchievementKind achievementKindFromName(std::string_view type);

inline bool isRepeatable(AchievementKind kind) { return kind < kAchievementDowntown; }
