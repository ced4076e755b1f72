/*
 * Holds the tracker singleton and the hooks through which the game reports progress. On first use
 * it reads the names already reached, then the definitions, dropping one-shot ones already
 * reached. It builds the built-in counter slots from those same names. Each hook reads the active
 * UserRecord, tests thresholds, counts or zone conditions, and reports matches to Steam; one-shot
 * matches are also appended to activatedNames, and the whole list is resubmitted to the file
 * writer. A file-scope RecordHooks object registers itself as the record listener when constructed
 * and forwards coin, purchase and location events.
 */
#include "module/game/services/achievements/achievements.h"

#include <algorithm>
#include <pugixml.hpp>
#include <string_view>
#include <utility>

#include "module/engine/api/api_stubs.h"
#include "module/engine/ext/ext_stubs.h"
#include "module/framework/base/cc_log.h"
#include "module/game/base/rounding.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/base/xml_file.h"
#include "module/game/services/catalogue/record_stars.h"
#include "module/game/services/player/player_file_writer.h"
#include "module/game/services/player/safe_file.h"
#include "module/game/services/player/record_listener.h"
#include "module/game/services/player/string_writer.h"
#include "module/game/services/player/user_record.h"

using scene2d::ccLog;

namespace {

constexpr char kActivatedPath[] = "./Saves/ach.sou";
constexpr char kDefinitionsPath[] = "Achievements.xml";

// The moves whose start spoils a clean run.
constexpr const char* kCollisionMoves[] = {
    "WallCollisionFromSlide",
    "WallCollisionFromRun",
    "WallCollisionFromLow",
    "WallCollisionFromLowEarly",
    "WallCollisionFromLowEarlyAndJump100",
    "WallCollisionFromLowEarlyAndJump400",
    "WallCollisionFromRoll41-42",
    "CornerClingMiddle",
    "CornerClingHigh",
    "CornerClingHighFlyUp",
    "CornerClingHighFlyMiddle",
    "CornerClingFlyMiddle",
    "LongTableCollision",
    "TableCollision",
    "FlyCollision",
};

// The one-shot kind of each location's zone achievements.
constexpr std::pair<std::string_view, AchievementKind> kZoneKinds[] = {
    {"DOWNTOWN", kAchievementDowntown},
    {"CONSTRUCTION", kAchievementConstruct},
    {"TECHPARK", kAchievementTechno},
};

// Buying a location completes the one before it: its "next location open"
// zone achievements (code 4) are reached.
constexpr std::pair<std::string_view, AchievementKind> kCompletedByPurchase[] = {
    {"CONSTRUCTION", kAchievementDowntown},
    {"TECHPARK", kAchievementConstruct},
};
// Code 4 selects kZoneTests[3], which is isNextLocationOpen.
constexpr int32_t kNextLocationOpen = 4;

// The zone tests of the active record, by condition code 1-4.
using ZoneTest = bool (*)(std::string);
// The table is indexed by code - 1; checkZone rejects codes outside 1 to 4 before indexing.
constexpr ZoneTest kZoneTests[] = {
    allStoryTracksStarred,
    allStoryTracksThreeStars,
    allTracksThreeStars,
    isNextLocationOpen,
};

// A linear search that returns a pointer into the static table, or null for an unlisted name.
template <size_t N>
const AchievementKind* kindOf(const std::pair<std::string_view, AchievementKind> (&table)[N], std::string_view name) {
  for (const auto& [key, kind] : table)
    if (key == name) return &kind;
  return nullptr;
}

// The report's answer is not used: a lost report is not retried.
void report(const std::string& apiName) { HalvikSteamSetAchievement(apiName.c_str()); }

Achievements* g_achievements = nullptr;

// The profile records report their progress here from the start of the
// process to its end.
class RecordHooks final : public RecordListener {
 public:
  // Registration happens when the global below is constructed; a forwarded event may be what first
  // builds the tracker.
  RecordHooks() { UserRecord::setListener(this); }
  ~RecordHooks() override { UserRecord::setListener(nullptr); }
  void onCoinsSpent(int32_t amount) override { Achievements::onCoinsSpent(amount); }
  void onItemBought(std::string group) override { Achievements::onItemBought(std::move(group)); }
  void onLocationUnlocked(std::string locationName) override {
    Achievements::onLocationUnlocked(std::move(locationName));
  }
};
RecordHooks g_recordHooks;

}  // namespace

Achievements* Achievements::instance() {
  if (!g_achievements) g_achievements = new Achievements;
  return g_achievements;
}

// The next instance() call reads both files again.
void Achievements::destroy() {
  delete g_achievements;
  g_achievements = nullptr;
}

// loadActivated must come first, because loadDefinitions and counter both consult activatedNames;
// a counter already reached gets an empty slot.
Achievements::Achievements() {
  loadActivated();
  loadDefinitions();
  boneBreakAchievements = {counter("Bonebreaker", 50), counter("BREAKER", 25), counter("KAMIKAZE", 10)};
  cleanRunAchievement = counter("Pure", 0);
  glassAchievements = {counter("Rebel", 50), counter("CLUMSY", 10), counter("BADLUCK", 25)};
  collisionMoves.assign(std::begin(kCollisionMoves), std::end(kCollisionMoves));
}

// ---- files ----

void Achievements::loadActivated() {
  // Runs before the file is tested, so writes already submitted to the writer are awaited first.
  PlayerFileWriter::instance()->waitIdle();
  // A damaged file is set aside (and a whole earlier copy put back) before
  // its existence is tested, so it is never silently written over.
  recoverFile(
      kActivatedPath, [](const pugi::xml_document& document) { return bool(document.child("Activated")); },
      pugi::encoding_auto);
  // With no file, the folder is made and an empty Activated list is written, leaving
  // activatedNames empty.
  if (!qkapi::qvoFileCheckExists(kActivatedPath)) {
    qkapi::qvoFileMakeDirectory(kSavesFolder);
    save();
    return;
  }
  pugi::xml_document document;
  loadXmlFile(document, kActivatedPath, kXmlParseDefault, pugi::encoding_auto);
  // Non-element children are skipped; an element's name is not checked, and only its value
  // attribute is read.
  for (pugi::xml_node child : document.child("Activated").children()) {
    if (child.type() == pugi::node_element) activatedNames.emplace_back(readText(child.attribute("value")));
  }
}

void Achievements::loadDefinitions() {
  pugi::xml_document document;
  loadXmlFile(document, kDefinitionsPath);
  for (pugi::xml_node group : document.child("Achievements").children("Group")) {
    const AchievementKind kind = achievementKindFromName(readText(group.attribute("Type")));
    // operator[] creates the kind's list even when every line is skipped, so getDefinitions then
    // returns an empty list, not null. Several groups of one Type share one list.
    std::vector<AchievementDef>& list = definitions[kind];
    for (pugi::xml_node line : group.children()) {
      if (line.type() != pugi::node_element) continue;
      std::string apiName = readText(line.attribute("API_NAME"));
      // One-shot lines already reached are never loaded, so the lists hold only what is still
      // pending.
      if (!isPending(kind, apiName)) continue;
      // The value is kept both as a number and as its text; ALL_BUY compares the text to a shop
      // group.
      list.push_back(AchievementDef{readInt(line.attribute("value")), readText(line.attribute("value")),
                                    readText(line.attribute("ID")), std::move(apiName)});
    }
  }
}

// Rebuilds the whole file from activatedNames, tab-indented, and hands the bytes to the writer
// instead of writing here.
void Achievements::save() const {
  pugi::xml_document document;
  pugi::xml_node root = document.append_child("Activated");
  for (const std::string& name : activatedNames)
    root.append_child("Achievement").append_attribute("value") = name.c_str();
  StringWriter writer;
  document.save(writer, "\t");
  PlayerFileWriter::instance()->submit(kActivatedPath, std::move(writer.bytes));
}

// ---- bookkeeping ----

bool Achievements::isPending(AchievementKind kind, const std::string& apiName) const {
  return isRepeatable(kind) || std::find(activatedNames.begin(), activatedNames.end(), apiName) == activatedNames.end();
}

// unlock makes no pending test of its own; unlockNamed makes it first.
void Achievements::unlock(const std::string& apiName) {
  report(apiName);
  activatedNames.push_back(apiName);
  save();
}

void Achievements::unlockNamed(const char* apiName) {
  Achievements* self = instance();
  if (self->isPending(kAchievementBuiltIn, apiName)) self->unlock(apiName);
}

// value is the target count, or for Pure the clean-run flag, starting clean at 0.
std::optional<AchievementDef> Achievements::counter(const char* apiName, int32_t value) const {
  if (!isPending(kAchievementBuiltIn, apiName)) return std::nullopt;
  return AchievementDef{value, "", "", apiName};
}

void Achievements::checkCounters(CounterSlots& slots, int32_t count) {
  for (std::optional<AchievementDef>& slot : slots) {
    // The test is equality, not a threshold: a count that steps from 8 to 12 skips CLUMSY at 10
    // and leaves it pending.
    if (!slot || slot->value != count) continue;
    report(slot->apiName);
    activatedNames.push_back(slot->apiName);
    // Emptying the slot keeps the counter from being reported again in this process.
    slot.reset();
  }
  save();
}

const std::vector<AchievementDef>* Achievements::getDefinitions(AchievementKind kind) const {
  auto it = definitions.find(kind);
  return it == definitions.end() ? nullptr : &it->second;
}

// Thresholds are compared in 64 bits: a range end near the 32-bit limits
// (a rating minus its gain, a value in hundreds) must not wrap.
void Achievements::reportCrossed(AchievementKind kind, int64_t low, int64_t high, int64_t scale) const {
  const std::vector<AchievementDef>* list = getDefinitions(kind);
  if (!list) return;
  for (const AchievementDef& definition : *list) {
    const int64_t threshold = int64_t(definition.value) * scale;
    // The range is half-open: a rating of 10 after a gain of 3 gives (7, 10], which reports
    // thresholds 8, 9 and 10 but not 7. Nothing is remembered.
    if (low < threshold && threshold <= high) report(definition.apiName);
  }
}

template <typename Reached>
void Achievements::unlockWhere(AchievementKind kind, Reached reached) {
  auto it = definitions.find(kind);
  if (it == definitions.end()) return;
  std::vector<AchievementDef>& list = it->second;
  for (size_t i = 0; i < list.size();) {
    if (!reached(list[i])) {
      ++i;
      continue;
    }
    report(list[i].apiName);
    activatedNames.push_back(list[i].apiName);
    // The walk goes on with the definition that takes its place.
    list.erase(list.begin() + std::ptrdiff_t(i));
    save();
  }
}

void Achievements::checkZone(const std::string& locationName) {
  const AchievementKind* kind = kindOf(kZoneKinds, locationName);
  if (!kind) return;
  // A location name not in kZoneKinds does nothing.
  unlockWhere(*kind, [&](const AchievementDef& definition) {
    const int32_t code = definition.value;
    return code >= 1 && code <= int32_t(std::size(kZoneTests)) && kZoneTests[code - 1](locationName);
  });
}

// ---- hooks ----
// The hooks that read or change the active record do nothing while no
// profile is active.

void Achievements::onRunFinished(int32_t gainedStars, std::string locationName) {
  const UserRecord* record = UserRecord::current();
  if (!record) return;
  Achievements* self = instance();
  const int32_t rating = record->getRating();
  // Reports the star thresholds above the old rating, up to and including the new one.
  self->reportCrossed(kAchievementStar, int64_t(rating) - gainedStars, rating);
  self->checkZone(locationName);
  // Pure fires only if no collision move was seen since the last resetTrickChain; once reached,
  // its slot stays empty.
  if (self->cleanRunAchievement && self->cleanRunAchievement->value == 0) {
    report(self->cleanRunAchievement->apiName);
    self->activatedNames.push_back(self->cleanRunAchievement->apiName);
    self->cleanRunAchievement.reset();
  }
  self->save();
}

void Achievements::onCoinsSpent(int32_t amount) {
  UserRecord* record = UserRecord::current();
  if (!record) return;
  Achievements* self = instance();
  // The total saturates rather than wrapping negative; only what it really
  // rose by is tested.
  const int32_t before = record->coinsSpent;
  // For example, 2147483000 spent plus 1000 saturates at 2147483647, and only the real rise of 647
  // is tested.
  record->coinsSpent = saturateToInt32(int64_t(before) + amount);
  self->reportCrossed(kAchievementSpendCoins, before, record->coinsSpent);
  self->save();
}

void Achievements::onDistanceChanged(int32_t oldDistance, int32_t newDistance) {
  // There is no record check and no save. A definition's value counts hundreds of meters, so value
  // 5 is reported when the distance goes from 450 to 520.
  instance()->reportCrossed(kAchievementRunMeters, oldDistance, newDistance, 100);
}

void Achievements::onDeath() {
  const UserRecord* record = UserRecord::current();
  if (!record) return;
  Achievements* self = instance();
  // The run's statistics add this death to the record later.
  self->deathCount = saturateToInt32(int64_t(record->deaths) + 1);
  if (const std::vector<AchievementDef>* list = self->getDefinitions(kAchievementDieSomeTimes)) {
    for (const AchievementDef& definition : *list)
      if (definition.value == self->deathCount) report(definition.apiName);
  }
  self->save();
}

void Achievements::onBoneBreakDeath() {
  const UserRecord* record = UserRecord::current();
  if (!record) return;
  Achievements* self = instance();
  // Adds this death to the record's bone-break count, saturated, and tests it against targets 10,
  // 25 and 50.
  self->boneBreakDeathCount = saturateToInt32(int64_t(record->deathBoneBreak) + 1);
  self->checkCounters(self->boneBreakAchievements, self->boneBreakDeathCount);
  self->save();
}

void Achievements::onGlassBroken(int32_t count) {
  const UserRecord* record = UserRecord::current();
  if (!record) return;
  Achievements* self = instance();
  // Adds this run's count so far to the record's total; each call recomputes from the record
  // rather than from the last glassCount.
  self->glassCount = saturateToInt32(int64_t(record->glassBroken) + count);
  ccLog("userBrokenGlass %i", self->glassCount);
  self->checkCounters(self->glassAchievements, self->glassCount);
  self->save();
}

void Achievements::resetTrickChain() {
  Achievements* self = instance();
  // Returns the run to clean; nothing happens once Pure was reached and its slot emptied.
  if (self->cleanRunAchievement) self->cleanRunAchievement->value = 0;
}

void Achievements::onTrick(const std::string& moveName) {
  Achievements* self = instance();
  std::optional<AchievementDef>& pure = self->cleanRunAchievement;
  if (!pure || pure->value != 0) return;
  const std::vector<std::string>& moves = self->collisionMoves;
  // Move names compare exactly; once spoiled, the flag stays 1 until the next reset.
  if (std::find(moves.begin(), moves.end(), moveName) != moves.end()) pure->value = 1;
}

void Achievements::onItemBought(std::string group) {
  UserRecord* record = UserRecord::current();
  if (!record) return;
  const std::vector<AchievementDef>* list = instance()->getDefinitions(kAchievementAllBuy);
  if (!list) return;
  for (const AchievementDef& definition : *list)
    if (definition.valueText == group && hasAllOfGroup(*record, group)) report(definition.apiName);
}

void Achievements::onLocationUnlocked(std::string locationName) {
  const AchievementKind* kind = kindOf(kCompletedByPurchase, locationName);
  if (!kind) return;
  // Only the code-4 definitions of the location before it are unlocked; no active record is
  // needed.
  instance()->unlockWhere(*kind, [](const AchievementDef& definition) { return definition.value == kNextLocationOpen; });
}

// Each named built-in is reported and saved once; later calls find it reached and do nothing.
void Achievements::unlockDamn() { unlockNamed("Damn"); }
void Achievements::unlockFriendship() { unlockNamed("Friendship"); }
void Achievements::unlockLazy() { unlockNamed("Lazy"); }
void Achievements::unlockFlash() { unlockNamed("Flash"); }
void Achievements::unlockHypnotic() { unlockNamed("Hypnotic"); }
