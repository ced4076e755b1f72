// The Steam client stand-in's state file: application id, game language,
// achievements and statistics.
//
//   <SteamClient AppId="1" Language="english">
//   	<Achievement Name="SERJEANT" Achieved="true" Time="1718000000" DisplayName="Serjeant" Description="" />
//   	<Stat Name="Runs" Value="3" />
//   </SteamClient>
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct SteamStoredAchievement {
  bool achieved = false;
  int64_t time = 0;  // seconds since the epoch when it was set, 0 while not achieved
  std::string displayName;
  std::string description;
};

class SteamStore {
 public:
  enum class Load { Loaded, Missing, Damaged };

  // Missing leaves the defaults; Damaged says why in `problem`.
  Load load(const std::string& path, std::string& problem);
  // Replaces the file in one step: a new file beside it, flushed, renamed
  // over it. False (with `problem`) leaves the old file as it was.
  bool save(const std::string& path, std::string& problem) const;

  uint32_t appId = 1;
  std::string language = "english";
  std::map<std::string, SteamStoredAchievement> achievements;
  std::map<std::string, std::string> stats;  // name -> value
};
