// The game's Steam achievements: one fixed table of 16 entries, filled from
// Steam when the user's statistics arrive.
#pragma once

#include <cstdint>

struct SteamAchievementRecord {
  int32_t id;            // 0-15, the entry's position
  const char* apiName;   // the name Steam knows it by
  char displayName[128];
  char description[256];
  bool achieved;
};

constexpr int32_t kSteamAchievementCount = 16;
extern SteamAchievementRecord g_steamAchievementTable[kSteamAchievementCount];
