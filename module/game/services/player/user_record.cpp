#include "module/game/services/player/user_record.h"

#include <algorithm>

#include "module/game/world/catalogue/game_catalogue.h"
#include "module/game/world/sound/sound_manager.h"
#include "module/game/world/stats/run_statistics.h"
#include "module/game/world/catalogue/location_data.h"
#include "module/game/world/catalogue/track_data.h"

namespace {

UserRecord* activeRecord = nullptr;

bool contains(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace

UserRecord* UserRecord::current() { return activeRecord; }

void UserRecord::setCurrent(UserRecord* record) { activeRecord = record; }

int32_t UserRecord::getStars(std::string trackId) {
  calls.push_back("getStars " + trackId);
  // A track without an entry gets one, as the record keeps it.
  return stars[trackId];
}

int32_t UserRecord::getLocationStars(std::string locationName) {
  calls.push_back("getLocationStars " + locationName);
  const LocationData* location = GameCatalogue::instance()->findLocation(locationName);
  if (!location) return 0;
  int32_t sum = 0;
  for (const TrackData* track : location->getTracks()) sum += stars[track->getName()];
  return sum;
}

bool UserRecord::hasShopItem(std::string itemId, std::string group) {
  calls.push_back("hasShopItem " + itemId + " " + group);
  return contains(shopItems[group], itemId);
}

bool UserRecord::hasTrick(std::string itemId) { return hasShopItem(std::move(itemId), "TRICK"); }

bool UserRecord::isLocationUnlocked(std::string locationName) {
  calls.push_back("isLocationUnlocked " + locationName);
  return contains(unlockedLocations, locationName);
}

bool UserRecord::isTrackUnlocked(std::string trackName) {
  calls.push_back("isTrackUnlocked " + trackName);
  return contains(unlockedTracks, trackName);
}

std::vector<std::string> UserRecord::getClothes() {
  calls.push_back("getClothes");
  return clothes;
}

std::vector<GadgetEntry> UserRecord::getGadgets() {
  calls.push_back("getGadgets");
  return gadgets;
}

void UserRecord::setSoundVolume(float volume) {
  calls.push_back("setSoundVolume " + std::to_string(volume));
  if (!(volume > -0.00001f && volume <= 1.00001f)) return;
  soundVolume = volume;
  SoundManager::instance()->setSoundVolume(volume);
}

void UserRecord::setSoundMuted(bool muted) {
  calls.push_back(std::string("setSoundMuted ") + (muted ? "1" : "0"));
  soundMuted = muted;
}

void UserRecord::setMusicMuted(bool muted) {
  calls.push_back(std::string("setMusicMuted ") + (muted ? "1" : "0"));
  musicMuted = muted;
}

void UserRecord::addRunStatistics(const RunStatistics& stats) {
  calls.push_back("addRunStatistics " + std::to_string(stats.getJumps()) + " " + std::to_string(stats.getDeaths()));
}
