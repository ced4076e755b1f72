/*
 * Chooses which coins a run shows. The coins are grouped by id, and the group order is shuffled
 * once. Passes then repeat while some value remains and some coin that is still off fits into it.
 * In each pass every group is shuffled, and only its first coin that is still off is looked at.
 * That coin is shown when its value fits.
 */
#include "module/game/world/items/distribute_coins.h"

#include <utility>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/game/world/items/coin_runner.h"

namespace {

// for i = 1 .. n-1: swap i with rand() % (i + 1).
template <class T>
void shuffle(std::vector<T>& list) {
  // Lists of zero or one element are left unchanged; the same rand seed gives the same order.
  for (size_t i = 1; i < list.size(); ++i) std::swap(list[i], list[size_t(qkcrt::rand()) % (i + 1)]);
}

// Stops the loop once no coin that is still off fits, in any group.
bool anyOffWithin(const CoinGrouping& grouping, int32_t remaining) {
  for (const auto& [id, coins] : grouping.groups)
    for (const CoinRunner* coin : coins)
      if (!coin->isActive() && coin->value() <= remaining) return true;
  return false;
}

}  // namespace

CoinGrouping::CoinGrouping(const std::vector<CoinRunner*>& coins) {
  for (CoinRunner* coin : coins) {
    auto [group, added] = groups.try_emplace(coin->groupId());
    // Records an id only when it is first seen, so ids keeps first-appearance order.
    if (added) ids.push_back(coin->groupId());
    group->second.push_back(coin);
  }
}

void distributeCoins(int32_t target, const std::vector<CoinRunner*>& coins) {
  CoinGrouping grouping(coins);
  shuffle(grouping.ids);
  int32_t remaining = target;
  while (remaining > 0 && anyOffWithin(grouping, remaining)) {
    for (int32_t id : grouping.ids) {
      if (remaining < 0) break;
      std::vector<CoinRunner*>& group = grouping.groups[id];
      // Shuffled on every pass, so a different coin can come first next time.
      shuffle(group);
      for (CoinRunner* coin : group) {
        if (coin->isActive()) continue;
        // Target 10, groups {5}, {5}, {10}: in order 3, 1, 2 the 10 is shown, leaving 0; in order
        // 1, 3, 2 a 5 is shown, the 10 no longer fits, and the second 5 ends at 0.
        if (coin->value() <= remaining) {
          coin->putOnShow();
          remaining -= coin->value();
        }
        // The first coin that is still off ends the group's turn, shown or not.
        break;  // one look a group per pass
      }
    }
  }
}
