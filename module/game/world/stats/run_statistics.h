// What one body does in one run. Stand-in until the run statistics are
// built: each count is recorded, in order, with what it counted.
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
class TriggerRunnerTrick;

class RunStatistics {
 public:
  void countMove(const Move* move) { calls.emplace_back("countMove", move); }
  void countBonus(const ItemRunner* item) { calls.emplace_back("countBonus", item); }
  void countTrick(const TriggerRunnerTrick* trick) { calls.emplace_back("countTrick", trick); }
  void countCoin(const CoinRunner* coin) { calls.emplace_back("countCoin", coin); }
  void countEnd(int32_t code) { ends.push_back(code); }
  void countGadgetUse(const Gadjet* gadget) { calls.emplace_back("countGadgetUse", gadget); }
  void addDistance(const Point3D& point) { distancePoints.push_back(point); }

  // ---- stand-in only ----
  std::vector<std::pair<std::string, const void*>> calls;
  std::vector<int32_t> ends;
  std::vector<Point3D> distancePoints;
};
