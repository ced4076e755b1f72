// Stand-in of the menus' memory of the player's choices until the
// selection screens are built: one record for the process, holding what
// the end-of-run screen reads and writes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

class SelectionMemory {
 public:
  // The active profile's record; never null.
  static SelectionMemory* instance();
  // Deletes every record (the end of the process, and tests).
  static void destroyAll();

  // For location 0, 1 or 2: the tracks last chosen on the story and bonus
  // tabs and whether the bonus tab was open; other locations are ignored.
  void setTrackSelection(int32_t location, std::string storyTrack, std::string bonusTrack, bool bonusTab);
  // (story track, bonus track) of location 0, 1 or 2; two empty texts
  // for any other.
  std::pair<std::string, std::string> getTrackSelection(int32_t location) const;
  bool getModeFlag(int32_t location) const;

  // The location being browsed, -1 before any.
  int32_t currentLocation = -1;

 private:
  bool bonusTab_[3] = {};
  std::string storyTrack_[3] = {"\xFF", "\xFF", ""};
  std::string bonusTrack_[3] = {"\xFF", "\xFF", ""};
};
