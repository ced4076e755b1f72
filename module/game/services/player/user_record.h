// Stand-in of the active profile's record until the player data is built:
// it lives in memory, saves nothing and records the calls made on it. No
// profile is active unless a test makes one current, so callers meet the
// null record of a game without a profile.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class RunStatistics;

class UserRecord {
 public:
  // The active profile's record, or null while none is active.
  static UserRecord* current();

  // Stars earned on the track; 0 for a track without an entry.
  int32_t getStars(std::string trackId);
  // The sum of the stars of every track of the catalogue's location of
  // that name; 0 when the catalogue has no such location.
  int32_t getLocationStars(std::string locationName);

  // Whether the group's list holds the item (exact, case-sensitive).
  bool hasShopItem(std::string itemId, std::string group);
  bool hasTrick(std::string itemId);

  bool isLocationUnlocked(std::string locationName);
  bool isTrackUnlocked(std::string trackName);

  // A copy of the worn clothes, in the order stored.
  std::vector<std::string> getClothes();
  // A finished run's statistics join the lifetime ones.
  void addRunStatistics(const RunStatistics& stats);
  // The sound-effect volume, 0..1.
  float getSoundVolume() const { return soundVolume; }

  // ---- stand-in only ----
  // Makes `record` the active one (null: no profile).
  static void setCurrent(UserRecord* record);
  std::map<std::string, int32_t> stars;
  std::map<std::string, std::vector<std::string>> shopItems;
  std::vector<std::string> unlockedLocations;
  std::vector<std::string> unlockedTracks;
  std::vector<std::string> clothes;
  float soundVolume = 1.0f;
  // Each call as "operation argument", in order.
  std::vector<std::string> calls;
};
