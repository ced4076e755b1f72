/*
 * Turns per-key tallies into run totals and folds them into the player's lifetime record. Each
 * count method adds 1 to a map entry keyed by a pointer or an end code, and each getter walks one
 * map and sums it. Some getters keep only entries whose key matches a field: move sub-type,
 * trigger statistic text, gadget type or end code. countTrigger and countEnd also tell the
 * achievements at once. addTo runs at the end and adds every getter's total to a UserRecord before
 * saving it.
 */
#include "module/game/world/stats/run_statistics.h"

#include <cmath>

#include "module/engine/api/api_stubs.h"
#include "module/game/base/rounding.h"
#include "module/game/body/moves/move.h"
#include "module/game/services/achievements/achievements.h"
#include "module/game/services/player/user_record.h"
#include "module/game/world/gadgets/gadjet.h"
#include "module/game/world/items/coin_runner.h"
#include "module/game/world/triggers/trigger_runner.h"

const char* const kGlassStatistic = "Glass";

namespace {

// Run-end codes of the arbiter.
constexpr int32_t kEndDeath = 2;
constexpr int32_t kEndCaught = 4;
constexpr int32_t kEndTasered = 8;

// Adds every count whatever the key; an empty tally gives 0.
template <class Key>
int32_t sumOf(const std::map<Key, int32_t>& tally) {
  int32_t sum = 0;
  for (const auto& entry : tally) sum += entry.second;
  return sum;
}

}  // namespace

// The key is only compared here, so counting the same Move again just raises its entry.
void RunStatistics::countMove(const Move* move) { ++moves_[move]; }

void RunStatistics::countTrigger(const TriggerRunner* trigger) {
  ++triggers_[trigger];
  // The count goes up first, so the total reported includes this trigger: the first glass trigger
  // reports 1, the second 2.
  if (trigger->getStatistic() == kGlassStatistic) Achievements::onGlassBroken(getGlassBroken());
}

void RunStatistics::countBonus(const ItemRunner* item) { ++bonuses_[item]; }

void RunStatistics::countTrick(const TriggerRunnerTrick* trick) { ++tricks_[trick]; }

void RunStatistics::countCoin(const CoinRunner* coin) { ++coins_[coin]; }

void RunStatistics::countEnd(int32_t code) {
  ++endCodes_[code];
  // Reported for any code, including ones that neither getDeathsFromHunter nor getDeathBoneBreak
  // counts (code 3 shows only in getDeaths).
  Achievements::onDeath();
}

void RunStatistics::countGadgetUse(const Gadjet* gadget) { ++gadgetUses_[gadget]; }

void RunStatistics::addDistance(const Point3D& point) {
  const float x = float(point.x);
  // Only x counts, and steps backward add their size too: x of 300, 310, then 305 gives 300 + 10 +
  // 5 = 315.
  distance_ += std::fabs(x - lastX_);
  lastX_ = x;
}

// Separate Move objects of one sub-type all count: one jump counted twice plus another counted
// once gives 3.
int32_t RunStatistics::movesOfSubType(int16_t subType) const {
  int32_t sum = 0;
  for (const auto& [move, count] : moves_)
    if (move->subType() == subType) sum += count;
  return sum;
}

// Jumps and slides share one tally and are split by sub-type 1 and 2; other sub-types count in
// neither.
int32_t RunStatistics::getJumps() const { return movesOfSubType(1); }

int32_t RunStatistics::getSlides() const { return movesOfSubType(2); }

int32_t RunStatistics::getBonuses() const { return sumOf(bonuses_); }

// A coin counted n times adds n times its value.
int32_t RunStatistics::getCoins() const {
  // The value the profile was credited with (saturated at 32 bits), summed
  // in 64 bits: two coins that each fit can still overflow together.
  int64_t sum = 0;
  // The product is taken in 64 bits too: a value of 1e9 counted 3 times gives 3e9 before the cut.
  for (const auto& [coin, count] : coins_) sum += int64_t(coin->value()) * count;
  // 3e9 ends at INT32_MAX; 2147483647 + (-2147483648) gives -1.
  return saturateToInt32(sum);
}

int32_t RunStatistics::getTricks() const { return sumOf(tricks_); }

int32_t RunStatistics::getDeaths() const { return sumOf(endCodes_); }

int32_t RunStatistics::getDeathsFromHunter() const {
  // find keeps the const map unchanged, and a code never seen reads as 0.
  const auto countOf = [this](int32_t code) {
    const auto found = endCodes_.find(code);
    return found == endCodes_.end() ? 0 : found->second;
  };
  // Code 4 twice and code 8 once give 3.
  return countOf(kEndCaught) + countOf(kEndTasered);
}

int32_t RunStatistics::getDeathBoneBreak() const {
  const auto found = endCodes_.find(kEndDeath);
  return found == endCodes_.end() ? 0 : found->second;
}

// Matches on the gadget's type field, so each use of any KillBot gadget counts, two uses of one
// gadget as 2.
int32_t RunStatistics::getKilledHunter() const {
  int32_t sum = 0;
  for (const auto& [gadget, count] : gadgetUses_)
    if (gadget->gadgetType == kGadgetKillBot) sum += count;
  return sum;
}

// Walks the whole tally on every call; countTrigger calls it once per glass trigger counted.
int32_t RunStatistics::getGlassBroken() const {
  int32_t sum = 0;
  for (const auto& [trigger, count] : triggers_)
    if (trigger->getStatistic() == kGlassStatistic) sum += count;
  return sum;
}

void RunStatistics::addTo(UserRecord& record) const {
  // Read before the update so the achievements get both the old and the new whole distance.
  const int32_t oldDistance = truncateToInt32(record.distance);
  // A NaN run leaves the lifetime distance as it was (10 stays 10). Otherwise the sum is taken in
  // double and clamped, so an infinite run ends at kMaxDistance.
  if (!std::isnan(distance_)) record.distance = UserRecord::clampDistance(double(record.distance) + distance_);
  // Each field adds its getter's total with saturation, so a record near its limit stays there
  // instead of wrapping.
  record.jumps = saturatedAdd(record.jumps, getJumps());
  record.slides = saturatedAdd(record.slides, getSlides());
  record.bonuses = saturatedAdd(record.bonuses, getBonuses());
  record.statCoins = saturatedAdd(record.statCoins, getCoins());
  record.tricks = saturatedAdd(record.tricks, getTricks());
  record.deaths = saturatedAdd(record.deaths, getDeaths());
  record.killedHunter = saturatedAdd(record.killedHunter, getKilledHunter());
  record.glassBroken = saturatedAdd(record.glassBroken, getGlassBroken());
  record.deathsFromHunter = saturatedAdd(record.deathsFromHunter, getDeathsFromHunter());
  record.deathBoneBreak = saturatedAdd(record.deathBoneBreak, getDeathBoneBreak());
  // Called after the distance update; both values are truncated to int32.
  Achievements::onDistanceChanged(oldDistance, truncateToInt32(record.distance));
  // Saved once, after every field has been added.
  record.save();
}

// The file name is fixed; the clear-data path calls this without checking that the file exists.
void deleteStatsFile() { qkapi::qvoFileDelete("Stats.dat"); }
