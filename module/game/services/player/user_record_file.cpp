// The record's file: one XML document per profile, version 5. Numbers are
// written by us ("%d", and "%g" for floats, which pugixml's own float
// writer does not give) and read by the game's base-10 readers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "module/engine/util/notice.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/base/cc_log.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/base/xml_document_cache.h"
#include "module/game/base/xml_elements.h"
#include "module/game/services/player/player_file_writer.h"
#include "module/game/services/player/safe_file.h"
#include "module/game/services/player/string_writer.h"
#include "module/game/services/player/user_record.h"

namespace {

// Written into Root's Version. load compares each file's Version against it and keeps a copy of
// any file from a higher one before reading it.
constexpr int kFileVersion = 5;
// A damaged or hostile Count must not exhaust memory: no player owns this
// many copies of items in all, nor an item whose id is longer than this
// (the catalogue's ids are a few words). Each copy is a string of its own.
constexpr int32_t kMaxCopies = 65535;
constexpr size_t kMaxItemIdLength = 256;

// Sixteen bytes hold the longest %d output of an int32_t, "-2147483648", which is eleven
// characters plus the terminator.
void setInt(pugi::xml_node node, const char* name, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  node.append_attribute(name) = text;
}

// Writes six significant digits. 1234567.0f becomes "1.23457e+06" and reads back as 1234570, while
// 0.3f becomes "0.3"; the file tests pin both forms.
void setFloat(pugi::xml_node node, const char* name, float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(value));
  node.append_attribute(name) = text;
}

// Writes only the words true and false. The reader also takes other spellings such as "1" or
// "yes", so a re-save turns those into these words.
void setBool(pugi::xml_node node, const char* name, bool value) {
  node.append_attribute(name) = value ? "true" : "false";
}

void setText(pugi::xml_node node, const char* name, const std::string& value) {
  node.append_attribute(name) = value.c_str();
}

// A record per track with its one value ("PointsRecord", "StarsRecord").
void appendTrackValues(pugi::xml_node stats, const char* name, const std::map<std::string, int32_t>& values) {
  pugi::xml_node node = stats.append_child(name);
  for (const auto& [track, value] : values) {
    pugi::xml_node record = node.append_child("Record");
    setText(record, "TrackID", track);
    setInt(record, "Value", value);
  }
}

void appendItem(pugi::xml_node group, const std::string& id, int32_t count) {
  pugi::xml_node item = group.append_child("Item");
  setText(item, "ID", id);
  setInt(item, "Count", count);
}

// One Item of Count 1 per element; no group for an empty list.
void appendListGroup(pugi::xml_node shop, const char* id, const std::vector<std::string>& list) {
  if (list.empty()) return;
  pugi::xml_node group = shop.append_child("Group");
  group.append_attribute("ID") = id;
  // The same id may appear several times here. load expands each Item by its Count, so two Count 1
  // Items read back as two copies, just as one Count 2 would.
  for (const std::string& item : list) appendItem(group, item, 1);
}

// One Item per distinct id, in order of first appearance, with its copies.
void appendCountedGroup(pugi::xml_node shop, const char* id, const std::vector<std::string>& list) {
  if (list.empty()) return;
  pugi::xml_node group = shop.append_child("Group");
  group.append_attribute("ID") = id;
  std::vector<std::string> seen;
  for (const std::string& item : list) {
    if (std::find(seen.begin(), seen.end(), item) != seen.end()) continue;
    seen.push_back(item);
    appendItem(group, item, int32_t(std::count(list.begin(), list.end(), item)));
  }
}

// Looks the group up without inserting it, since the table is const. A missing group yields the
// function-local static empty list, whose reference stays valid after the call.
const std::vector<std::string>& listOf(const std::map<std::string, std::vector<std::string>>& table,
                                       const char* group) {
  static const std::vector<std::string> kNone;
  auto it = table.find(group);
  return it == table.end() ? kNone : it->second;
}

// A volume from the file reaches the mixer: keep it within 0-1 (NaN: 1).
float readVolume(const pugi::xml_attribute& attribute) {
  const float volume = readFloat(attribute);
  // Examples: 5 gives 1, -2 gives 0, nan gives 1. A missing attribute reads 0 and stays 0.
  return std::isnan(volume) ? 1.0f : std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace

// Serves as the test for a usable copy when the record's own file is kept as it is: only a
// document with a Root element counts.
bool holdsRecord(const pugi::xml_document& document) { return bool(document.child("Root")); }

// Copies the record's file beside itself under a name ending in .v and the newer version, for
// example .v7 for version 7. If the copy fails it returns false and leaves newerFileVersion_ set.
// On success it clears it, and prints a notice only when copyFileAside reports a name through
// madeAs.
bool UserRecord::keepNewerVersionCopy() {
  std::string madeAs;
  if (!copyFileAside(path_, path_ + ".v" + std::to_string(newerFileVersion_), madeAs)) return false;
  if (!madeAs.empty())
    QkNotice("%s was written by a newer version of the game (file version %d): a copy is kept as %s, and "
             "this version reads what it knows of it\n",
             path_.c_str(), int(newerFileVersion_), madeAs.c_str());
  newerFileVersion_ = 0;
  return true;
}

// Builds the whole document in memory and returns its bytes. The element and attribute names here
// are the ones load reads, including the spelling Miliseconds, so changing only one side makes
// that value read as 0.
std::string UserRecord::serialise() const {
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = document.append_child("Root");
  setInt(root, "Version", kFileVersion);
  pugi::xml_node user = root.append_child("User");
  setText(user, "Name", name_);

  pugi::xml_node settings = user.append_child("Settings");
  setFloat(settings, "VolMusic", musicVolume_);
  setFloat(settings, "VolSound", soundVolume_);
  setBool(settings, "MuteMusic", musicMuted_);
  setBool(settings, "MuteSound", soundMuted_);
  setInt(settings, "CurrentLocal", language_);
  setInt(settings, "SteamLocal", steamLanguage_);
  setBool(settings, "ShowRating", showRating);

  pugi::xml_node stats = user.append_child("GameStats");
  // GameStats Coins holds the balance. It is separate from the lifetime statCoins, which is
  // written under Statistics.
  setInt(stats.append_child("Rating"), "Value", rating_);
  setInt(stats.append_child("Coins"), "Value", coins_);
  appendTrackValues(stats, "PointsRecord", points_);
  pugi::xml_node timesNode = stats.append_child("TimeRecord");
  for (const auto& [track, time] : times_) {
    pugi::xml_node record = timesNode.append_child("Record");
    setText(record, "TrackID", track);
    setInt(record, "Minutes", time.minutes);
    setInt(record, "Seconds", time.seconds);
    // The hundredths field goes under Miliseconds, the name load reads it from.
    setInt(record, "Miliseconds", time.hundredths);
  }
  appendTrackValues(stats, "StarsRecord", stars_);
  pugi::xml_node questsNode = stats.append_child("QuestRecord");
  for (const auto& [track, quest] : quests_) {
    pugi::xml_node record = questsNode.append_child("Record");
    setText(record, "TrackID", track);
    setBool(record, "First", quest.first);
    setBool(record, "Second", quest.second);
    setBool(record, "Third", quest.third);
  }

  pugi::xml_node shop = user.append_child("ShopData");
  // Only these three shop groups are written from shopItems_. Any other group id, whether it came
  // from a file or from addShopItem, is dropped on save. GADGETS is the only one written with
  // counts.
  appendListGroup(shop, "CLOTHING", listOf(shopItems_, "CLOTHING"));
  appendCountedGroup(shop, "GADGETS", listOf(shopItems_, "GADGETS"));
  appendListGroup(shop, "TRICK", listOf(shopItems_, "TRICK"));
  // Locations and tracks are also written as shop groups, and load routes the LOCATIONS and TRACKS
  // ids back to their own lists.
  appendListGroup(shop, "LOCATIONS", unlockedLocations_);
  appendListGroup(shop, "TRACKS", unlockedTracks_);

  pugi::xml_node statistics = user.append_child("Statistics");
  setFloat(statistics.append_child("Distance"), "Value", distance);
  // Names and order match the table in load, which reads each value back through a pointer to the
  // same field.
  const std::pair<const char*, int32_t> counts[] = {
      {"Jumps", jumps},           {"Slides", slides},
      {"Bonuses", bonuses},       {"Coins", statCoins},
      {"Tricks", tricks},         {"Deaths", deaths},
      {"DeathsFromHunter", deathsFromHunter}, {"KilledHunter", killedHunter},
      {"GlassBroken", glassBroken}, {"SpendMoney", coinsSpent},
      {"DeathBoneBreak", deathBoneBreak},
  };
  for (const auto& [name, value] : counts) setInt(statistics.append_child(name), "Value", value);

  pugi::xml_node gadgetsNode = user.append_child("GadgetsData");
  for (const GadgetEntry& entry : gadgets_) {
    pugi::xml_node item = gadgetsNode.append_child("Item");
    setText(item, "First", entry.itemId);
    setInt(item, "Second", entry.number);
  }
  pugi::xml_node clothesNode = user.append_child("ClothesData");
  for (const std::string& id : clothes_) setText(clothesNode.append_child("Item"), "ID", id);

  StringWriter writer;
  // Tab indentation with format_indent gives the layout that the file tests compare byte by byte.
  document.save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
  return std::move(writer.bytes);
}

// Fills the record from its file on top of what it already holds. Map entries are set per track,
// so a later record for the same track wins. Lists are appended to and never cleared. Missing
// elements or attributes read as 0, false or empty.
void UserRecord::load() {
  // Reads only what the writer has put on disk.
  PlayerFileWriter::instance()->waitIdle();
  // A file kept as it is (it cannot be read) leaves what its copies hold.
  const std::string source =
      PlayerFileWriter::instance()->keptAsItIs(path_) ? wholeCopyOf(path_, holdsRecord) : path_;
  // No usable copy was found, so the record is left as it was.
  if (source.empty()) return;
  const pugi::xml_node root = XmlDocumentCache::instance()->getDocument(source).child("Root");
  // A document without a Root element also leaves the record untouched.
  if (!root) return;
  const int32_t version = readInt(root.attribute("Version"));
  // Logged on every load, including same-version and older files; the tests look for this line.
  scene2d::ccLog("Version - %d, fileVersion - %d", kFileVersion, version);
  // What this version does not know would be lost with the first save.
  if (version > kFileVersion) {
    newerFileVersion_ = version;
    keepNewerVersionCopy();
  }

  const pugi::xml_node user = root.child("User");
  name_ = readText(user.attribute("Name"));
  const pugi::xml_node settings = user.child("Settings");
  musicVolume_ = readVolume(settings.attribute("VolMusic"));
  soundVolume_ = readVolume(settings.attribute("VolSound"));
  musicMuted_ = readBool(settings.attribute("MuteMusic"));
  soundMuted_ = readBool(settings.attribute("MuteSound"));
  // Only the low 16 bits survive: 70000 reads as 4464 and 65535 reads as -1.
  language_ = int16_t(readInt(settings.attribute("CurrentLocal")));
  steamLanguage_ = int16_t(readInt(settings.attribute("SteamLocal")));
  showRating = readBool(settings.attribute("ShowRating"));

  const pugi::xml_node stats = user.child("GameStats");
  rating_ = readInt(stats.child("Rating").attribute("Value"));
  coins_ = readInt(stats.child("Coins").attribute("Value"));
  for (const pugi::xml_node& record : elementChildren(stats.child("PointsRecord")))
    points_[readText(record.attribute("TrackID"))] = readInt(record.attribute("Value"));
  // Each part keeps only its low 8 bits, so Minutes 300 reads as 44.
  for (const pugi::xml_node& record : elementChildren(stats.child("TimeRecord")))
    times_[readText(record.attribute("TrackID"))] =
        RecordTime{int8_t(readInt(record.attribute("Minutes"))), int8_t(readInt(record.attribute("Seconds"))),
                   int8_t(readInt(record.attribute("Miliseconds")))};
  for (const pugi::xml_node& record : elementChildren(stats.child("StarsRecord")))
    stars_[readText(record.attribute("TrackID"))] = readInt(record.attribute("Value"));
  for (const pugi::xml_node& record : elementChildren(stats.child("QuestRecord")))
    quests_[readText(record.attribute("TrackID"))] =
        QuestFlags{readBool(record.attribute("First")), readBool(record.attribute("Second")),
                   readBool(record.attribute("Third"))};

  // A single budget of copies is shared by all groups and items. Each item takes at most what is
  // left, so once a Count of 70000 has taken all 65535, every later item gets 0.
  int32_t copiesLeft = kMaxCopies;
  bool cut = false;
  for (const pugi::xml_node& group : elementChildren(user.child("ShopData"))) {
    const std::string id = readText(group.attribute("ID"));
    // Group ids are matched exactly, so "locations" becomes a shop group of its own. Any element
    // name is accepted for a group or an item.
    std::vector<std::string>& target = id == "LOCATIONS" ? unlockedLocations_
                                       : id == "TRACKS"  ? unlockedTracks_
                                                         : shopItems_[id];
    for (const pugi::xml_node& item : elementChildren(group)) {
      const std::string_view itemId = readText(item.attribute("ID"));
      // A negative or missing Count gives 0 and adds nothing, without marking the load as cut.
      // Only a Count above the remaining budget or an over-long id does that.
      const int32_t count = std::clamp(readInt(item.attribute("Count")), 0, copiesLeft);
      cut = cut || count < readInt(item.attribute("Count")) || itemId.size() > kMaxItemIdLength;
      // An over-long id is skipped entirely and uses none of the budget.
      if (itemId.size() > kMaxItemIdLength) continue;
      copiesLeft -= count;
      target.insert(target.end(), size_t(count), std::string(itemId));
    }
  }
  if (cut) scene2d::ccLog("%s: items beyond what a record can hold were left out", path_.c_str());

  const pugi::xml_node statistics = user.child("Statistics");
  const float readDistance = readFloat(statistics.child("Distance").attribute("Value"));
  // Infinities and NaN read as 0; a finite value goes through clampDistance.
  distance = std::isfinite(readDistance) ? clampDistance(readDistance) : 0.0f;
  const std::pair<const char*, int32_t*> counts[] = {
      {"Jumps", &jumps},           {"Slides", &slides},
      {"Bonuses", &bonuses},       {"Coins", &statCoins},
      {"Tricks", &tricks},         {"Deaths", &deaths},
      {"DeathsFromHunter", &deathsFromHunter}, {"KilledHunter", &killedHunter},
      {"GlassBroken", &glassBroken}, {"SpendMoney", &coinsSpent},
      {"DeathBoneBreak", &deathBoneBreak},
  };
  // Same names as in serialise; here Coins is statCoins, not the balance.
  for (const auto& [name, field] : counts) *field = readInt(statistics.child(name).attribute("Value"));

  // First holds the gadget id and Second its number. Entries keep the file's order, duplicates
  // included.
  for (const pugi::xml_node& item : elementChildren(user.child("GadgetsData")))
    gadgets_.push_back(GadgetEntry{readText(item.attribute("First")), readInt(item.attribute("Second"))});
  for (const pugi::xml_node& item : elementChildren(user.child("ClothesData")))
    clothes_.emplace_back(readText(item.attribute("ID")));
}
