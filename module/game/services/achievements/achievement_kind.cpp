/*
 * Looks up a group's Type text in a fixed table of eight names by exact comparison; any text not
 * in the table maps to kAchievementOther.
 */
#include "module/game/services/achievements/achievement_kind.h"

#include <utility>

namespace {

constexpr std::pair<std::string_view, AchievementKind> kTypeNames[] = {
    {"STAR", kAchievementStar},
    {"SPEND_COINS", kAchievementSpendCoins},
    {"RUN_METERS", kAchievementRunMeters},
    {"DIE_SOME_TIMES", kAchievementDieSomeTimes},
    {"ALL_BUY", kAchievementAllBuy},
    {"DOWNTOWN_ACH", kAchievementDowntown},
    {"CONSTRUCT_ACH", kAchievementConstruct},
    {"TECHNO_ACH", kAchievementTechno},
};

}  // namespace

AchievementKind achievementKindFromName(std::string_view type) {
  for (const auto& [name, kind] : kTypeNames)
    if (name == type) return kind;
  return kAchievementOther;
}
