/*
 * Holds one profile's record in memory and keeps it on disk. Each setter changes a field and calls
 * save(), which serialises the whole record and submits the bytes to the PlayerFileWriter; while a
 * ChangeSet is open it only marks the record changed, and the outermost set saves once. The
 * constructor first sets the defaults, then waits for the writer and runs recoverFile, so an
 * interrupted save is finished before the file's existence decides whether to write a new one.
 * Saves are dropped for files the writer keeps as they are, and a newer-version file must be
 * copied aside first. Progress goes to the one static listener.
 */
#include "module/game/services/player/user_record.h"

#include <algorithm>
#include <limits>

#include "module/engine/api/api_stubs.h"
#include "module/game/base/rounding.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/services/player/player_file_writer.h"
#include "module/game/services/player/profile_index.h"
#include "module/game/services/player/record_listener.h"
#include "module/game/services/player/safe_file.h"
#include "module/game/services/sound/sound_manager.h"

namespace {

// Lets rounding just past the ends pass: 1.000005 is accepted, 1.0001 is not.
constexpr float kVolumeSlack = 0.00001f;

bool contains(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// Not a number fails both comparisons and is refused.
bool volumeInRange(float volume) { return volume > -kVolumeSlack && volume <= 1.0f + kVolumeSlack; }

// Shared by every record; null drops every report.
RecordListener* g_listener = nullptr;

}  // namespace

UserRecord* UserRecord::current() { return ProfileIndex::instance()->currentRecord(); }

void UserRecord::setListener(RecordListener* listener) { g_listener = listener; }

UserRecord::UserRecord(std::string fileName, std::string profileName)
    : path_("./Saves/" + fileName), name_(std::move(profileName)) {
  // Defaults also when the file exists: a file without a readable document
  // leaves them in place.
  setDefaults();
  // A save of this path still in flight lands first, so recovery never reads or renames copies the
  // writer is still producing.
  PlayerFileWriter::instance()->waitIdle();
  // Runs before the existence test, so a missing file whose ".new" or ".bak" is whole is restored
  // rather than overwritten with defaults.
  recoverFile(path_, holdsRecord);
  // Only a file still missing after recovery gets the defaults saved.
  if (!qkapi::qvoFileCheckExists(path_.c_str())) save();
}

UserRecord::~UserRecord() = default;

// Matches the members' initialisers; the constructor calls it so a file that cannot be read leaves
// these values.
void UserRecord::setDefaults() {
  soundVolume_ = musicVolume_ = 1.0f;
  language_ = -10;
  steamLanguage_ = -1;
  rating_ = coins_ = 0;
  soundMuted_ = musicMuted_ = false;
  showRating = false;
}

void UserRecord::save() {
  if (changeDepth_ > 0) {
    changedInSet_ = true;
    return;
  }
  // A later read of the path parses what this save writes, not the
  // document read before it.
  XmlDocumentCache::instance()->remove(path_);
  // A file that cannot be read is never saved over (it was said once).
  if (PlayerFileWriter::instance()->keptAsItIs(path_)) return;
  // Until the newer file is copied aside, the save counts as failed and writes nothing.
  if (newerFileVersion_ != 0 && !keepNewerVersionCopy()) {
    PlayerFileWriter::instance()->noteSaveResult(path_, false);
    return;
  }
  PlayerFileWriter::instance()->submit(path_, serialise());
}

UserRecord::ChangeSet::ChangeSet(UserRecord* record) : record_(record) {
  // A null record makes the set do nothing.
  if (record_) ++record_->changeDepth_;
}

UserRecord::ChangeSet::~ChangeSet() {
  // Only the outermost set saves. Example: outer and inner sets around addCoins and unlockLocation
  // take the depth to 2 and mark the record changed; the inner end returns at depth 1, the outer
  // one clears the flag and saves once.
  if (!record_ || --record_->changeDepth_ > 0 || !record_->changedInSet_) return;
  record_->changedInSet_ = false;
  record_->save();
}

// ---- settings ----

void UserRecord::setSoundVolume(float volume) {
  if (!volumeInRange(volume)) return;
  soundVolume_ = volume;
  // The sound manager hears the new volume at once, unlike the mute setters.
  SoundManager::instance()->setSoundVolume(volume);
  save();
}

void UserRecord::setMusicVolume(float volume) {
  if (!volumeInRange(volume)) return;
  musicVolume_ = volume;
  SoundManager::instance()->setMusicVolume(volume);
  save();
}

void UserRecord::setSoundMuted(bool muted) {
  soundMuted_ = muted;
  save();
}

void UserRecord::setMusicMuted(bool muted) {
  musicMuted_ = muted;
  save();
}

void UserRecord::applySoundSettings() {
  SoundManager* sound = SoundManager::instance();
  sound->setMusicVolume(musicVolume_);
  sound->setSoundVolume(soundVolume_);
  sound->setMusicMuted(musicMuted_);
  sound->setSoundMuted(soundMuted_);
}

void UserRecord::setLanguage(int type) {
  language_ = int16_t(type);
  save();
}

void UserRecord::setSteamLanguage(int index) {
  steamLanguage_ = int16_t(index);
  save();
}

// ---- coins, rating, statistics ----

void UserRecord::addCoins(int32_t delta) {
  if (delta < 0 && g_listener)
    g_listener->onCoinsSpent(delta == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -delta);
  coins_ = saturatedAdd(coins_, delta);
  save();
}

float UserRecord::clampDistance(double value) {
  // Zero, negatives and not a number all give 0.
  if (!(value > 0.0)) return 0.0f;  // negatives and not a number
  // For example 3e9 gives kMaxDistance, 2147483520.
  return value >= double(kMaxDistance) ? kMaxDistance : float(value);
}

void UserRecord::addRating(int32_t delta) {
  rating_ = saturatedAdd(rating_, delta);
  save();
}

// ---- records per track ----

int32_t UserRecord::getPoints(std::string trackId) { return points_[trackId]; }

void UserRecord::setPoints(std::string trackId, int32_t points) {
  points_[std::move(trackId)] = points;
  save();
}

int32_t UserRecord::getStars(std::string trackId) { return stars_[trackId]; }

void UserRecord::storeStars(std::string trackId, int32_t stars) {
  stars_[std::move(trackId)] = stars;
  save();
}

RecordTime UserRecord::getTime(std::string trackId) { return times_[trackId]; }

void UserRecord::setTime(std::string trackId, int minutes, int seconds, int hundredths) {
  times_[std::move(trackId)] = RecordTime{int8_t(minutes), int8_t(seconds), int8_t(hundredths)};
  save();
}

// ---- shop items, unlocks, gadgets, clothes ----

bool UserRecord::hasShopItem(std::string itemId, std::string group) { return contains(groupList(group), itemId); }

bool UserRecord::hasTrick(std::string itemId) { return hasShopItem(std::move(itemId), "TRICK"); }

void UserRecord::addShopItem(std::string itemId, std::string group, bool allowDuplicate) {
  std::vector<std::string>& list = groupList(group);
  // A duplicate changes nothing: no save and no listener call.
  if (!allowDuplicate && contains(list, itemId)) return;
  list.push_back(std::move(itemId));
  save();
  // The listener hears of the purchase after the save is submitted; `group` is not used again, so
  // it can be moved.
  if (g_listener) g_listener->onItemBought(std::move(group));
}

int32_t UserRecord::countGadget(std::string itemId) {
  const std::vector<std::string>& list = groupList("GADGETS");
  // Counts duplicates in the GADGETS group, which addShopItem adds when allowDuplicate is set.
  return int32_t(std::count(list.begin(), list.end(), itemId));
}

void UserRecord::removeGadget(std::string itemId) {
  std::vector<std::string>& list = groupList("GADGETS");
  // Removes one occurrence only; the save happens even when none was found.
  if (auto it = std::find(list.begin(), list.end(), itemId); it != list.end()) list.erase(it);
  save();
}

bool UserRecord::isLocationUnlocked(std::string locationName) const {
  return contains(unlockedLocations_, locationName);
}

bool UserRecord::isTrackUnlocked(std::string trackName) const { return contains(unlockedTracks_, trackName); }

void UserRecord::unlockLocation(std::string locationName) {
  if (contains(unlockedLocations_, locationName)) return;
  // Pushes a copy because the name is moved to the listener next; here the listener hears before
  // the save.
  unlockedLocations_.push_back(locationName);
  if (g_listener) g_listener->onLocationUnlocked(std::move(locationName));
  save();
}

void UserRecord::unlockTrack(std::string trackName) {
  if (contains(unlockedTracks_, trackName)) return;
  unlockedTracks_.push_back(std::move(trackName));
  save();
}

std::vector<std::string> UserRecord::getGadgetIds() const {
  std::vector<std::string> ids;
  ids.reserve(gadgets_.size());
  for (const GadgetEntry& entry : gadgets_) ids.push_back(entry.itemId);
  return ids;
}

int32_t UserRecord::gadgetEntryValue(std::string itemId) const {
  // The first entry with the id decides; -1 when there is none.
  for (const GadgetEntry& entry : gadgets_)
    if (entry.itemId == itemId) return entry.number;
  return -1;
}

void UserRecord::setGadgets(std::vector<GadgetEntry> gadgets) {
  gadgets_ = std::move(gadgets);
  save();
}

void UserRecord::removeGadgetEntry(std::string itemId) {
  auto it = std::find_if(gadgets_.begin(), gadgets_.end(), [&](const GadgetEntry& e) { return e.itemId == itemId; });
  // Erases the first matching entry only; saves either way.
  if (it != gadgets_.end()) gadgets_.erase(it);
  save();
}

void UserRecord::setClothes(std::vector<std::string> clothes) {
  clothes_ = std::move(clothes);
  save();
}
