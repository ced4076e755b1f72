// A track of a location: its trick names, the coins paid for each star
// and the star conditions that rate a finished run.
#pragma once

#include <map>

#include "module/game/services/catalogue/catalogue_templates.h"
#include "module/game/services/catalogue/game_object.h"
#include "module/game/services/conditions/run_result.h"
#include "module/game/services/conditions/star_condition.h"

class LocationData;

class TrackData final : public GameObject {
 public:
  // Reads the track element; a Reward or Stars child with a Template
  // attribute takes the template's children instead of its own.
  TrackData(const pugi::xml_node& element, bool bonus, LocationData* location,
            const CatalogueTemplates& rewardTemplates, const CatalogueTemplates& starTemplates);

  // Unlocked once the profile bought the track; otherwise by conditions.
  bool isLocked() const override;

  LocationData* getLocation() const { return location_; }
  bool isBonus() const { return bonus_; }
  const std::vector<std::string>& getTricks() const { return tricks_; }
  // The active profile's stars on this track (0 without a profile).
  int32_t getUserStars() const;
  // The coins of the reward entry for that star; 0 when there is none.
  int32_t getRewardCoins(int32_t star) const;
  // How many of the track's star conditions the run meets.
  int32_t countStars(RunResult result) const;

 private:
  friend struct TrackDataTestAccess;
  bool bonus_;
  LocationData* location_;
  std::vector<std::string> tricks_;
  std::map<int32_t, int32_t> reward_;
  std::vector<std::unique_ptr<StarCondition>> starConditions_;
};
