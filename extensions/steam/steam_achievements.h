// The achievements' side of the Steam session: asks for the user's
// statistics when it is made and fills the achievement table when they
// arrive; reports stores to the debugger output. Lives from a successful
// start to the stop, on the OS thread.
#pragma once

#include <cstdint>

#include "extensions/stand_in/steam_client/steam_client.h"
#include "extensions/steam/steam_achievement_record.h"

class CSteamAchievements {
 public:
  CSteamAchievements(SteamAchievementRecord* table, int32_t count);
  CSteamAchievements(const CSteamAchievements&) = delete;
  CSteamAchievements& operator=(const CSteamAchievements&) = delete;

  uint64_t gameId = 0;  // the application id in the low 32 bits
  SteamAchievementRecord* table;
  int32_t count;
  bool statsReceived = false;

 private:
  void OnUserStatsReceived(UserStatsReceived_t* callback);
  void OnUserStatsStored(UserStatsStored_t* callback);
  void OnAchievementStored(UserAchievementStored_t* callback);

  // Registered in this order and, as members end in reverse, unregistered
  // in the reverse one.
  SteamCallbackMember<CSteamAchievements, UserStatsReceived_t> userStatsReceived_;
  SteamCallbackMember<CSteamAchievements, UserStatsStored_t> userStatsStored_;
  SteamCallbackMember<CSteamAchievements, UserAchievementStored_t> achievementStored_;
};
