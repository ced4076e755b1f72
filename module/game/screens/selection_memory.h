// What the player last chose in the menus, per profile, for as long as the
// program runs: the location being browsed, per location the track shown
// on each tab and whether the bonus tab was open, and per shop group the
// item last looked at. Nothing of it is saved.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

class SelectionMemory {
 public:
  // The active profile's record, made on first use of its name; never null.
  static SelectionMemory* instance();
  // Deletes every record (the end of the program, and tests); the table of
  // names stays.
  static void destroyAll();

  // "GADGETS", "TRICK" or "CLOTHING"; any other group is ignored.
  void setShopSelection(const std::string& group, const std::string& item);
  // Locations 0-2; any other is ignored.
  void setTrackSelection(int32_t location, const std::string& storyTrack, const std::string& bonusTrack,
                         bool bonusTab);
  // (story track, bonus track); two empty texts outside 0-2.
  std::pair<std::string, std::string> getTrackSelection(int32_t location) const;
  // The bonus-tab flag; false outside 0-2.
  bool getModeFlag(int32_t location) const;
  std::string getTrickSelection() const { return trickItem; }
  std::string getClothingSelection() const { return clothingItem; }
  std::string getGadgetSelection() const { return gadgetItem; }

  static constexpr int32_t kLocations = 3;

  // Read and written directly by the screens.
  int32_t currentLocation = -1;
  std::string gadgetItem, trickItem, clothingItem;

 private:
  static bool known(int32_t location) { return location >= 0 && location < kLocations; }

  std::array<bool, kLocations> bonusTab_{};
  // Locations 0 and 1 start on a text no track is named; location 2 empty.
  std::array<std::string, kLocations> storyTrack_{"\xFF", "\xFF", ""};
  std::array<std::string, kLocations> bonusTrack_{"\xFF", "\xFF", ""};
};
