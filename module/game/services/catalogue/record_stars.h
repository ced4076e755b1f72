// A profile record read over the catalogue: the stars of a location's
// tracks, whether a shop group was bought whole and whether the next
// location opens. The zone queries read the active record.
#pragma once

#include <cstdint>
#include <string>

class UserRecord;

// The active record's stars (this record's while none is active) over
// every track of the location; 0 for a location the catalogue lacks.
int32_t locationStars(UserRecord& record, const std::string& locationName);
// The developer console's: every track of every location gets `stars` in
// the record; without `replace` only tracks without stars. The rating
// follows.
void setAllTrackStars(UserRecord& record, int32_t stars, bool replace);
// The record holds as many items of the shop group as the catalogue lists.
bool hasAllOfGroup(UserRecord& record, const std::string& group);

bool allStoryTracksStarred(std::string locationName);
bool allStoryTracksThreeStars(std::string locationName);
bool allTracksThreeStars(std::string locationName);
// Whether the location after the named one passes its own conditions.
bool isNextLocationOpen(std::string locationName);
