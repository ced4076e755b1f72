/*
 * Builds a track from its catalogue element and answers later questions about it. The constructor
 * reads three things: trick names, a map from star count to coins, and a list of star conditions.
 * The Reward and Stars children may each be swapped for a named template's children. Lock state
 * and stars earned come from the current user record on each call, so they follow whichever
 * profile is active. Reward lookups and star counting use only what was read at construction.
 */
#include "module/game/services/catalogue/track_data.h"

#include "module/framework/base/cc_log.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/base/xml_elements.h"
#include "module/game/services/player/user_record.h"

namespace {

// The element itself, or the template its Template attribute names (an
// empty node when no template has that name).
pugi::xml_node resolveTemplate(const pugi::xml_node& element, const CatalogueTemplates& templates) {
  const pugi::xml_attribute name = element.attribute("Template");
  if (!name) return element;
  auto found = templates.find(std::string_view(name.value()));
  // An unknown template name gives an empty node, so that section yields nothing rather than the
  // element's own children.
  return found == templates.end() ? pugi::xml_node() : found->second;
}

}  // namespace

TrackData::TrackData(const pugi::xml_node& element, bool bonus, LocationData* location,
                     const CatalogueTemplates& rewardTemplates, const CatalogueTemplates& starTemplates)
    : GameObject(element, kTrack), bonus_(bonus), location_(location) {
  scene2d::ccLog("Track name = %s", getName().c_str());
  for (const pugi::xml_node& trick : elementChildren(element.child("Tricks"))) {
    const char* trickName = readText(trick.attribute("Name"));
    scene2d::ccLog("%s", trickName);
    tricks_.emplace_back(trickName);
  }
  // A later entry with the same Count overwrites an earlier one; with entries for 1 and 3 stars,
  // getRewardCoins(2) returns 0.
  for (const pugi::xml_node& entry : elementChildren(resolveTemplate(element.child("Reward"), rewardTemplates)))
    reward_[readInt(entry.attribute("Count"))] = readInt(entry.attribute("Coins"));
  // Children that are none of the five condition names yield null and are dropped, so there may be
  // fewer conditions than children.
  for (const pugi::xml_node& child : elementChildren(resolveTemplate(element.child("Stars"), starTemplates)))
    if (std::unique_ptr<StarCondition> condition = createStarCondition(child))
      starConditions_.push_back(std::move(condition));
}

bool TrackData::isLocked() const {
  UserRecord* user = UserRecord::current();
  // A profile's unlock overrides the conditions; without a profile only callIsLocked decides.
  if (user && user->isTrackUnlocked(getName())) return false;
  return callIsLocked();
}

int32_t TrackData::getUserStars() const {
  UserRecord* user = UserRecord::current();
  return user ? user->getStars(getName()) : 0;
}

int32_t TrackData::getRewardCoins(int32_t star) const {
  auto entry = reward_.find(star);
  return entry == reward_.end() ? 0 : entry->second;
}

int32_t TrackData::countStars(RunResult result) const { return countStarsEarned(starConditions_, result); }
