// Everything the game keeps about one player profile: sound settings and
// language, coins and rating, what was bought and unlocked, the records of
// every track, the equipped gadgets and clothes and lifetime statistics.
// The profile index owns one per profile; the game reaches the active one
// through current(). Every change is saved at once (see save()), unless a
// ChangeSet gathers one screen action's changes into one save.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class RecordListener;

namespace pugi {
class xml_document;
}

// Whether a parsed record file is whole: it holds the Root element its
// writer always writes.
bool holdsRecord(const pugi::xml_document& document);

struct GadgetEntry {
  std::string itemId;
  int32_t number = 0;  // what the gadget slot panel stores with the gadget

  bool operator==(const GadgetEntry&) const = default;
};

struct RecordTime {
  int8_t minutes = 0;
  int8_t seconds = 0;
  int8_t hundredths = 0;

  bool operator==(const RecordTime&) const = default;
};

// Read from the file and written back unchanged; nothing here sets them.
struct QuestFlags {
  bool first = false;
  bool second = false;
  bool third = false;

  bool operator==(const QuestFlags&) const = default;
};

class UserRecord {
 public:
  // The active profile's record (the profile index is made and loaded on
  // first use); null while no profile is active. Fetch it again for each
  // use: switching profiles changes it.
  static UserRecord* current();
  // The one listener of every record's progress; null: nobody listens.
  static void setListener(RecordListener* listener);

  // `fileName` is the profile's file number and ".dat". A record whose
  // file is missing takes the new-record defaults and is saved at once;
  // one whose file exists takes the same defaults and waits for load().
  UserRecord(std::string fileName, std::string profileName);
  ~UserRecord();
  UserRecord(const UserRecord&) = delete;
  UserRecord& operator=(const UserRecord&) = delete;

  // Reads the file into this freshly made record (user_record_file.cpp).
  // A file from a newer version of the game is copied aside first (see
  // keepNewerVersionCopy).
  void load();
  // Serialises the whole record now and hands the bytes to the player-file
  // writer, which replaces the file safely off the engine thread; the
  // path's parsed document leaves the document cache. Inside a ChangeSet it
  // only marks the record changed.
  void save();
  // The serialised file, as save() writes it.
  std::string serialise() const;

  // Gathers the saves of one screen action (pay and unlock, buy and pay,
  // a run's end) into one save when the outermost set ends, so that no
  // crash can keep half of it. Nests; a null record is allowed.
  class ChangeSet {
   public:
    explicit ChangeSet(UserRecord* record);
    ~ChangeSet();
    ChangeSet(const ChangeSet&) = delete;
    ChangeSet& operator=(const ChangeSet&) = delete;

   private:
    UserRecord* record_;
  };

  const std::string& getName() const { return name_; }

  // ---- settings ----
  float getSoundVolume() const { return soundVolume_; }
  float getMusicVolume() const { return musicVolume_; }
  // Stored and passed to the sound manager only within 0-1 (with a little
  // slack for rounding); anything else changes nothing and saves nothing.
  void setSoundVolume(float volume);
  void setMusicVolume(float volume);
  // The sound manager is not told.
  void setSoundMuted(bool muted);
  void setMusicMuted(bool muted);
  bool isSoundMuted() const { return soundMuted_; }
  bool isMusicMuted() const { return musicMuted_; }
  // Music volume, effects volume, music mute, effects mute, in that order.
  void applySoundSettings();
  int getLanguage() const { return language_; }
  void setLanguage(int type);
  int getSteamLanguage() const { return steamLanguage_; }
  void setSteamLanguage(int index);

  // ---- coins, rating, statistics ----
  int32_t getCoins() const { return coins_; }
  // A spending is reported to the listener before the balance changes.
  // The balance saturates at the 32-bit limits.
  void addCoins(int32_t delta);
  int32_t getRating() const { return rating_; }
  void addRating(int32_t delta);

  // ---- records per track; the getters insert a 0 entry for a new track ----
  int32_t getPoints(std::string trackId);
  void setPoints(std::string trackId, int32_t points);
  int32_t getStars(std::string trackId);
  void storeStars(std::string trackId, int32_t stars);
  RecordTime getTime(std::string trackId);
  void setTime(std::string trackId, int minutes, int seconds, int hundredths);
  // The quest flags of a track; a copy of the whole table for the file.
  const std::map<std::string, QuestFlags>& getQuests() const { return quests_; }

  // ---- shop items, unlocks, gadgets, clothes ----
  bool hasShopItem(std::string itemId, std::string group);
  bool hasTrick(std::string itemId);
  void addShopItem(std::string itemId, std::string group, bool allowDuplicate);
  // How many items the shop group holds.
  size_t countShopItems(const std::string& group) { return groupList(group).size(); }
  int32_t countGadget(std::string itemId);
  void removeGadget(std::string itemId);
  bool isLocationUnlocked(std::string locationName) const;
  bool isTrackUnlocked(std::string trackName) const;
  void unlockLocation(std::string locationName);
  void unlockTrack(std::string trackName);
  std::vector<GadgetEntry> getGadgets() const { return gadgets_; }
  std::vector<std::string> getGadgetIds() const;
  int32_t gadgetEntryValue(std::string itemId) const;
  void setGadgets(std::vector<GadgetEntry> gadgets);
  void removeGadgetEntry(std::string itemId);
  std::vector<std::string> getClothes() const { return clothes_; }
  void setClothes(std::vector<std::string> clothes);

  // Read and set directly by the end-of-run screen.
  bool showRating = false;
  // Lifetime statistics; the achievements read some and add coinsSpent.
  // The distance stays within 0 and kMaxDistance (the achievements count
  // it as a 32-bit number): a file or a run that would take it further
  // stops it there.
  float distance = 0.0f;
  static constexpr float kMaxDistance = 2147483520.0f;  // the largest float below 2^31
  // A distance brought within those limits; not a number gives 0.
  static float clampDistance(double value);
  int32_t jumps = 0, slides = 0, bonuses = 0, statCoins = 0, tricks = 0, deaths = 0, deathsFromHunter = 0,
          deathBoneBreak = 0, killedHunter = 0, glassBroken = 0, coinsSpent = 0;

 private:
  friend struct UserRecordTestAccess;
  void setDefaults();
  // Copies a newer version's file to "<file>.v<version>" (once: not over an
  // identical copy) and says so on standard error. False while no copy
  // could be made: until then nothing is saved over the file.
  bool keepNewerVersionCopy();
  std::vector<std::string>& groupList(const std::string& group) { return shopItems_[group]; }

  std::string path_;
  int32_t rating_ = 0;
  int32_t coins_ = 0;
  int16_t language_ = -10;
  // No Steam language was applied yet: not one of the indexes 0-7.
  int16_t steamLanguage_ = -1;
  std::string name_;
  std::vector<GadgetEntry> gadgets_;
  std::vector<std::string> clothes_;
  float soundVolume_ = 1.0f;
  float musicVolume_ = 1.0f;
  bool soundMuted_ = false;
  bool musicMuted_ = false;
  std::map<std::string, std::vector<std::string>> shopItems_;
  std::vector<std::string> unlockedLocations_;
  std::vector<std::string> unlockedTracks_;
  std::map<std::string, RecordTime> times_;
  std::map<std::string, int32_t> points_;
  std::map<std::string, int32_t> stars_;
  std::map<std::string, QuestFlags> quests_;

  int changeDepth_ = 0;
  bool changedInSet_ = false;
  // The file's version while it is above ours and not yet copied aside.
  int32_t newerFileVersion_ = 0;

};
