/*
 * Builds a location's tracks from its Groups element and answers questions about locks, groups and
 * the next track. The constructor owns each TrackData in tracks_ and adds the same pointer to its
 * group's list and to allTracks_. Those pointer lists therefore stay valid exactly as long as the
 * location does. isLocked checks the profile's purchase before the conditions.
 */
#include "module/game/services/catalogue/location_data.h"

#include <algorithm>

#include "module/game/base/xml_attributes.h"
#include "module/game/base/xml_elements.h"
#include "module/game/services/catalogue/catalogue_names.h"
#include "module/game/services/player/user_record.h"

LocationData::LocationData(const pugi::xml_node& element, int32_t index, const CatalogueTemplates& rewardTemplates,
                           const CatalogueTemplates& starTemplates)
    : GameObject(element, kLocation), index_(index) {
  for (const pugi::xml_node& groupElement : elementChildren(element.child("Groups"))) {
    const std::string groupName = readText(groupElement.attribute("Name"));
    // operator[] creates the list the first time a group name appears and returns the existing one
    // on a repeat. Two STORY groups therefore give one list: CITY_1, SHARED, CITY_3, CITY_4.
    std::vector<TrackData*>& groupTracks = groups_[groupName];
    // The comparison is exact, so tracks in a group named "Bonus" are not bonus tracks.
    const bool bonus = groupName == kGroupBonus;
    for (const pugi::xml_node& trackElement : elementChildren(groupElement)) {
      tracks_.push_back(std::make_unique<TrackData>(trackElement, bonus, this, rewardTemplates, starTemplates));
      groupTracks.push_back(tracks_.back().get());
      allTracks_.push_back(tracks_.back().get());
      // Each track adds 3, so CITY's 7 tracks give 21.
      maxStars_ += 3;
    }
  }
}

bool LocationData::isLocked() const {
  UserRecord* user = UserRecord::current();
  if (user && user->isLocationUnlocked(getName())) return false;
  return callIsLocked();
}

const std::vector<TrackData*>& LocationData::group(std::string_view name) const {
  // A missing group returns this static empty list, so a reference is always returned.
  static const std::vector<TrackData*> none;
  auto found = groups_.find(name);
  return found == groups_.end() ? none : found->second;
}

const std::vector<TrackData*>& LocationData::getStoryTracks() const { return group(kGroupStory); }

const std::vector<TrackData*>& LocationData::getBonusTracks() const { return group(kGroupBonus); }

TrackData* LocationData::findNextTrack(const TrackData* track) const {
  if (!track) return nullptr;
  // A non-bonus track from a group other than STORY is absent from the story list, so the lookup
  // gives null.
  const std::vector<TrackData*>& list = track->isBonus() ? getBonusTracks() : getStoryTracks();
  auto found = std::find(list.begin(), list.end(), track);
  if (found == list.end() || found + 1 == list.end()) return nullptr;
  return *(found + 1);
}
