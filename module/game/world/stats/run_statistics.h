// What one body does in one run, kept as tallies per thing counted (which
// move, which trigger, which coin...), so that one set of raw counts gives
// several statistics: jumps and slides are moves of two kinds, deaths from
// hunters are two kinds of run end, broken glass is the triggers marked
// "Glass". The keys are references the tallies do not own; the sums read
// one field of them, so the bodies go before the world and the gadgets.
#pragma once

#include <cstdint>
#include <map>

#include "module/game/base/point3d.h"

class CoinRunner;
class Gadjet;
class ItemRunner;
class Move;
class TriggerRunner;
class TriggerRunnerTrick;
class UserRecord;

// The Statistic text of a trigger whose panes count as broken glass.
extern const char* const kGlassStatistic;

class RunStatistics {
 public:
  // Each adds 1 to its key's count.
  void countMove(const Move* move);
  // A trigger marked "Glass" exactly also reports the run's glass so far.
  void countTrigger(const TriggerRunner* trigger);
  void countBonus(const ItemRunner* item);
  void countTrick(const TriggerRunnerTrick* trick);
  void countCoin(const CoinRunner* coin);
  // Every end, whatever its code, is one more death for the achievements.
  void countEnd(int32_t code);
  void countGadgetUse(const Gadjet* gadget);

  // Adds |x - last x| and remembers x. Last x starts at 0, so the first
  // call adds the start's distance from x = 0.
  void addDistance(const Point3D& point);

  int32_t getJumps() const;
  int32_t getSlides() const;
  int32_t getBonuses() const;
  // Each coin's value (its Score truncated toward zero, as the profile is
  // credited) times its count; the sum stops at the 32-bit limits.
  int32_t getCoins() const;
  int32_t getTricks() const;
  int32_t getDeaths() const;
  // Caught (4) or tasered (8).
  int32_t getDeathsFromHunter() const;
  // Run-end code 2, the body's own death.
  int32_t getDeathBoneBreak() const;
  // Uses of the gadget that knocks a hunter out (type 2).
  int32_t getKilledHunter() const;
  int32_t getGlassBroken() const;

  // Adds the run to the player's lifetime totals, which stop at their
  // limits as the coins do, tells the achievements the new distance and
  // saves the record.
  void addTo(UserRecord& record) const;

 private:
  friend struct RunStatisticsTestAccess;
  int32_t movesOfSubType(int16_t subType) const;

  std::map<const Move*, int32_t> moves_;
  std::map<const TriggerRunner*, int32_t> triggers_;
  std::map<const ItemRunner*, int32_t> bonuses_;
  std::map<const TriggerRunnerTrick*, int32_t> tricks_;
  std::map<const CoinRunner*, int32_t> coins_;
  std::map<int32_t, int32_t> endCodes_;
  std::map<const Gadjet*, int32_t> gadgetUses_;
  float distance_ = 0.0f;
  float lastX_ = 0.0f;
};

// Deletes the saved-statistics file "Stats.dat" (the console's clear-data
// command); whether it existed does not matter.
void deleteStatsFile();
