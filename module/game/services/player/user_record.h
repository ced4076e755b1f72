// Stand-in of the active profile's record until the player data is built:
// it lives in memory, saves nothing and records the calls made on it. No
// profile is active unless a test makes one current, so callers meet the
// null record of a game without a profile.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A gadget set on the gadget panel: its item id and the slot number the
// panel stores with it.
struct GadgetEntry {
  std::string itemId;
  int32_t number = 0;
  bool operator==(const GadgetEntry&) const = default;
};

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

  // The gadgets set on the gadget panel, in slot order (a copy).
  std::vector<GadgetEntry> getGadgets();

  float getSoundVolume() const { return soundVolume; }
  float getMusicVolume() const { return musicVolume; }
  // Only -0.00001 < v <= 1.00001: stored and handed to the sound manager.
  void setSoundVolume(float volume);
  // Stored; the sound manager is not told.
  void setSoundMuted(bool muted);
  void setMusicMuted(bool muted);

  // Adds a finished run's counters to the lifetime totals and saves.
  void addRunStatistics(const RunStatistics& stats);

  // ---- stand-in only ----
  // Makes `record` the active one (null: no profile).
  static void setCurrent(UserRecord* record);
  std::map<std::string, int32_t> stars;
  std::map<std::string, std::vector<std::string>> shopItems;
  std::vector<std::string> unlockedLocations;
  std::vector<std::string> unlockedTracks;
  std::vector<std::string> clothes;
  std::vector<GadgetEntry> gadgets;
  float soundVolume = 1.0f;
  float musicVolume = 1.0f;
  bool soundMuted = false;
  bool musicMuted = false;
  // Each call as "operation argument", in order.
  std::vector<std::string> calls;
};
