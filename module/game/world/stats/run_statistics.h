// What one body does in one run. Stand-in until the run statistics are
// built: each count is recorded, in order, with what it counted; the
// totals the profile takes are set by tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "module/game/world/base/point3d.h"

class CoinRunner;
class Gadjet;
class ItemRunner;
class Move;
class TriggerRunner;
class TriggerRunnerTrick;

class RunStatistics {
 public:
  void countMove(const Move* move) { calls.emplace_back("countMove", move); }
  void countTrigger(const TriggerRunner* trigger) { calls.emplace_back("countTrigger", trigger); }
  void countBonus(const ItemRunner* item) { calls.emplace_back("countBonus", item); }
  void countTrick(const TriggerRunnerTrick* trick) { calls.emplace_back("countTrick", trick); }
  void countCoin(const CoinRunner* coin) { calls.emplace_back("countCoin", coin); }
  void countEnd(int32_t code) { ends.push_back(code); }
  void countGadgetUse(const Gadjet* gadget) { calls.emplace_back("countGadgetUse", gadget); }
  void addDistance(const Point3D& point) { distancePoints.push_back(point); }

  float getDistance() const { return distance; }
  int32_t getJumps() const { return jumps; }
  int32_t getSlides() const { return slides; }
  int32_t getBonuses() const { return bonuses; }
  int32_t getCoins() const { return coins; }
  int32_t getTricks() const { return tricks; }
  int32_t getDeaths() const { return deaths; }
  int32_t getDeathsFromHunter() const { return deathsFromHunter; }
  int32_t getDeathBoneBreak() const { return deathBoneBreak; }
  int32_t getKilledHunter() const { return killedHunter; }
  int32_t getGlassBroken() const { return glassBroken; }

  // ---- stand-in only ----
  std::vector<std::pair<std::string, const void*>> calls;
  std::vector<int32_t> ends;
  std::vector<Point3D> distancePoints;
  float distance = 0.0f;
  int32_t jumps = 0, slides = 0, bonuses = 0, coins = 0, tricks = 0, deaths = 0, deathsFromHunter = 0,
          deathBoneBreak = 0, killedHunter = 0, glassBroken = 0;
};
