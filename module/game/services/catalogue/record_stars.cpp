/*
 * Combines the catalogue's tracks with a profile record's stars. Star reads go through the active
 * record when one exists and fall back to the record passed in, while setAllTrackStars writes into
 * the passed record. The zone queries look up a location by name and return false for a name the
 * catalogue lacks. isNextLocationOpen relies on the catalogue's file order.
 */
#include "module/game/services/catalogue/record_stars.h"

#include <algorithm>

#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/player/user_record.h"

namespace {

// The active record, else this one (a record read before any is active).
UserRecord& activeOr(UserRecord& self) {
  UserRecord* active = UserRecord::current();
  return active ? *active : self;
}

// Whether every listed track's stars (read through the active record,
// which inserts 0 entries) pass the test; true for no track.
template <typename Test>
bool everyTrack(const std::vector<TrackData*>& tracks, Test test) {
  UserRecord* active = UserRecord::current();
  return std::all_of(tracks.begin(), tracks.end(), [&](const TrackData* track) {
    // With no active record every track counts 0 stars. all_of is true for an empty list, so a
    // location without story tracks passes.
    return test(active ? active->getStars(track->getName()) : 0);
  });
}

const LocationData* locationNamed(const std::string& name) { return GameCatalogue::instance()->findLocation(name); }

}  // namespace

int32_t locationStars(UserRecord& record, const std::string& locationName) {
  const LocationData* location = locationNamed(locationName);
  if (!location) return 0;
  UserRecord& active = activeOr(record);
  int32_t sum = 0;
  // Stars are kept by track name, so two tracks with the same name, such as SHARED in CITY and
  // PARK, read the same entry.
  for (const TrackData* track : location->getTracks()) sum += active.getStars(track->getName());
  return sum;
}

void setAllTrackStars(UserRecord& record, int32_t stars, bool replace) {
  UserRecord& active = activeOr(record);
  for (const LocationData* location : GameCatalogue::instance()->getLocationList()) {
    for (const TrackData* track : location->getTracks()) {
      const int32_t had = active.getStars(track->getName());
      if (!replace) {
        // Without replace, a track that already has stars is left alone; each new track adds its
        // stars to the rating.
        if (had != 0) continue;
        record.storeStars(track->getName(), stars);
        record.addRating(stars);
      } else {
        // With replace, the rating changes by the difference: a track that had 1 star set to 3
        // adds 2.
        record.addRating(stars - had);
        record.storeStars(track->getName(), stars);
      }
    }
  }
}

bool hasAllOfGroup(UserRecord& record, const std::string& group) {
  // Only the counts are compared. A category the catalogue does not list has size 0, so the result
  // is true when the record holds none of it.
  return record.countShopItems(group) == GameCatalogue::instance()->getCategoryItems(group).size();
}

bool allStoryTracksStarred(std::string locationName) {
  const LocationData* location = locationNamed(locationName);
  return location && everyTrack(location->getStoryTracks(), [](int32_t stars) { return stars != 0; });
}

bool allStoryTracksThreeStars(std::string locationName) {
  const LocationData* location = locationNamed(locationName);
  return location && everyTrack(location->getStoryTracks(), [](int32_t stars) { return stars == 3; });
}

bool allTracksThreeStars(std::string locationName) {
  const LocationData* location = locationNamed(locationName);
  return location && everyTrack(location->getTracks(), [](int32_t stars) { return stars == 3; });
}

bool isNextLocationOpen(std::string locationName) {
  const std::vector<LocationData*>& list = GameCatalogue::instance()->getLocationList();
  // The loop stops one short of the end, so the last location or an unknown name gives false.
  // callIsLocked ignores whether the next location was bought.
  for (size_t i = 0; i + 1 < list.size(); ++i)
    if (list[i]->getName() == locationName) return !list[i + 1]->callIsLocked();
  return false;
}
