/*
 * Reads a star lock from its element and checks it against the active profile on each call. The
 * subject is either the track's own stars or locationStars summed over the tracks of a location.
 */
#include "module/game/services/catalogue/lc_star.h"

#include <cstring>

#include "module/game/base/xml_attributes.h"
#include "module/game/services/catalogue/record_stars.h"
#include "module/game/services/player/user_record.h"

LC_Star::LC_Star(const pugi::xml_node& element)
    : required_(readInt(element.attribute("Required"))),
      trackSubject_(std::strcmp(readText(element.attribute("Subject")), "Track") == 0),
      name_(readText(element.attribute("Name"))) {}

bool LC_Star::isMet() const {
  int32_t stars = 0;
  if (UserRecord* user = UserRecord::current())
    stars = trackSubject_ ? user->getStars(name_) : locationStars(*user, name_);
  // When no profile is active, stars stays 0, so a Required of 0 or less is still met.
  return stars >= required_;
}
