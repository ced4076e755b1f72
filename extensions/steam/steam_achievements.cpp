/*
 * Tracks the user's Steam achievements for one game: construction asks Steam for the current
 * statistics when a user is logged on, and the stats-received callback then reads each table
 * entry's achieved state, display name and description from Steam. Every callback ignores answers
 * whose game id differs from the one read at construction, and the stored callbacks only write to
 * the debugger output.
 */
#include "extensions/steam/steam_achievements.h"

#include <cstdio>

#include "extensions/steam/halvik_steam_api.h"

namespace {

template <size_t Size>
void copyText(char (&field)[Size], const char* text) {
  // snprintf cuts to Size-1 characters and always terminates, so a 300-character name lands in the
  // 128-byte displayName as its first 127 characters; a null text gives an empty field.
  std::snprintf(field, Size, "%s", text ? text : "");
}

}  // namespace

CSteamAchievements::CSteamAchievements(SteamAchievementRecord* table, int32_t count)
    : table(table),
      count(count),
      userStatsReceived_(this, &CSteamAchievements::OnUserStatsReceived),
      userStatsStored_(this, &CSteamAchievements::OnUserStatsStored),
      achievementStored_(this, &CSteamAchievements::OnAchievementStored) {
  if (SteamUtilsInterface* utils = SteamUtils()) gameId = utils->GetAppID();
  SteamUserStatsInterface* stats = SteamUserStats();
  SteamUserInterface* user = SteamUser();
  // Without a logged-on user nothing is requested, so no stats callback arrives and statsReceived
  // stays false.
  if (stats && user && user->BLoggedOn()) stats->RequestCurrentStats();
}

void CSteamAchievements::OnUserStatsReceived(UserStatsReceived_t* callback) {
  if (callback->gameId != gameId) return;
  if (callback->result != kSteamResultOK) {
    // Not asked again: the statistics stay missing until the next start.
    HalvikSteamDebugOutput("RequestStats - failed, %d\n", callback->result);
    return;
  }
  HalvikSteamDebugOutput("Received stats and achievements from Steam\n");
  statsReceived = true;
  SteamUserStatsInterface* stats = SteamUserStats();
  if (!stats) return;
  for (int32_t i = 0; i < count; ++i) {
    SteamAchievementRecord& entry = table[i];
    stats->GetAchievement(entry.apiName, &entry.achieved);
    copyText(entry.displayName, stats->GetAchievementDisplayAttribute(entry.apiName, "name"));
    copyText(entry.description, stats->GetAchievementDisplayAttribute(entry.apiName, "desc"));
  }
}

void CSteamAchievements::OnUserStatsStored(UserStatsStored_t* callback) {
  if (callback->gameId != gameId) return;
  if (callback->result == kSteamResultOK)
    HalvikSteamDebugOutput("Stored stats for Steam\n");
  else
    HalvikSteamDebugOutput("StatsStored - failed, %d\n", callback->result);
}

void CSteamAchievements::OnAchievementStored(UserAchievementStored_t* callback) {
  if (callback->gameId != gameId) return;
  HalvikSteamDebugOutput("Stored Achievement for Steam\n");
}
