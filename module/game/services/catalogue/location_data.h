// A location: its tracks in named groups ("STORY", "BONUS", and others
// that count as story), its place in the catalogue and the stars its
// tracks can give.
#pragma once

#include "module/game/services/catalogue/catalogue_templates.h"
#include "module/game/services/catalogue/game_object.h"
#include "module/game/services/catalogue/track_data.h"

class LocationData final : public GameObject {
 public:
  // Reads the location element and builds its tracks, group by group in
  // file order; a group name met twice adds to the same group.
  LocationData(const pugi::xml_node& element, int32_t index, const CatalogueTemplates& rewardTemplates,
               const CatalogueTemplates& starTemplates);

  // Unlocked once the profile bought the location; otherwise by conditions.
  bool isLocked() const override;

  // Every track in reading order.
  const std::vector<TrackData*>& getTracks() const { return allTracks_; }
  const std::vector<TrackData*>& getStoryTracks() const;
  const std::vector<TrackData*>& getBonusTracks() const;
  int32_t getIndex() const { return index_; }
  // Three per track.
  int32_t getMaxStars() const { return maxStars_; }
  // The track after the given one in its group ("BONUS" for a bonus
  // track, else "STORY"); none when it is the last or not in that group.
  TrackData* findNextTrack(const TrackData* track) const;

 private:
  const std::vector<TrackData*>& group(std::string_view name) const;

  std::vector<std::unique_ptr<TrackData>> tracks_;
  std::map<std::string, std::vector<TrackData*>, std::less<>> groups_;
  std::vector<TrackData*> allTracks_;
  int32_t maxStars_ = 0;
  int32_t index_;
};
