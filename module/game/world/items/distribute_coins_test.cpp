// The coins a run shows, over many seeds of the C library's generator.
#include "module/game/world/items/distribute_coins.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/game/test/game_fixture.h"
#include "module/game/test/item_runner_access.h"
#include "module/game/world/items/coin_runner.h"

namespace {

// Builds real coins from XML elements in a document the fixture owns.
class DistributeCoinsTest : public GameTest {
 protected:
  // Coins of (value, group), off as after a restart.
  void makeCoins(const std::vector<std::pair<int, int>>& coins) {
    // Each call starts from an empty document and a fresh list; earlier coins are destroyed.
    document_.reset();
    coins_.clear();
    for (const auto& [value, group] : coins) {
      pugi::xml_node item = document_.append_child("Item");
      item.append_attribute("Type") = 1;
      item.append_attribute("Score") = value;
      item.append_attribute("GroupId") = group;
      coins_.push_back(std::make_unique<CoinRunner>(item));
      // Restart leaves each coin off and taken, the state distributeCoins expects.
      coins_.back()->restart();
    }
  }
  std::vector<CoinRunner*> coins() const {
    std::vector<CoinRunner*> list;
    for (const auto& coin : coins_) list.push_back(coin.get());
    return list;
  }
  // The values shown, in list order.
  std::vector<int> shown() const {
    std::vector<int> values;
    for (const auto& coin : coins_)
      if (coin->isActive()) {
        // A shown coin must have been put back as takeable.
        EXPECT_FALSE(ItemRunnerTestAccess::isTaken(*coin)) << "a shown coin can be taken";
        values.push_back(coin->value());
      }
    return values;
  }
  static int sum(const std::vector<int>& values) {
    int total = 0;
    for (int v : values) total += v;
    return total;
  }

  pugi::xml_document document_;
  std::vector<std::unique_ptr<CoinRunner>> coins_;
};

TEST_F(DistributeCoinsTest, TheGroupingKeepsTheGroupsInOrderOfFirstAppearance) {
  // Group -1 sorts first in the map but comes third in ids, proving first-appearance order.
  makeCoins({{1, 7}, {2, 3}, {3, 7}, {4, -1}, {5, 3}});
  const CoinGrouping grouping(coins());
  EXPECT_EQ(grouping.ids, (std::vector<int32_t>{7, 3, -1}));
  // Within a group, coins keep their list order.
  EXPECT_EQ(grouping.groups.at(7), (std::vector<CoinRunner*>{coins()[0], coins()[2]}));
  EXPECT_EQ(grouping.groups.at(3), (std::vector<CoinRunner*>{coins()[1], coins()[4]}));
}

TEST_F(DistributeCoinsTest, TheShownValuesMeetTheTargetOverManySeeds) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> coins;
    int target;
    // Compared as whole sets, so a missing outcome or an extra one both fail.
    std::set<std::vector<int>> outcomes;  // exactly the outcomes seen over the seeds
  };
  // The 20 exceeds 15 and never shows. One group of three 1s needs three passes, one coin each.
  // After a 7 of the two 7s, 3 remains and the other stays off.
  const Case cases[] = {
      {"target 0 shows none", {{5, 1}, {5, 2}, {10, 3}}, 0, {{}}},
      {"a negative target shows none", {{5, 1}}, -5, {{}}},
      {"5, 5, 10 in three groups to 10: the 10 or both 5s", {{5, 1}, {5, 2}, {10, 3}}, 10, {{10}, {5, 5}}},
      {"a target above the sum shows all", {{5, 1}, {5, 2}, {10, 3}, {3, 3}}, 100, {{5, 5, 10, 3}}},
      {"a 20 never while less than 20 remains", {{20, 1}, {5, 2}, {5, 3}}, 15, {{5, 5}}},
      {"one group fills up pass by pass", {{1, 4}, {1, 4}, {1, 4}}, 3, {{1, 1, 1}}},
      {"a coin too large for what is left stays off", {{7, 1}, {7, 2}}, 10, {{7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::set<std::vector<int>> seen;
    // Two hundred seeds, each with freshly made coins.
    for (unsigned seed = 1; seed <= 200; ++seed) {
      makeCoins(c.coins);
      // Seeded just before the distribution.
      qkcrt::srand(seed);
      distributeCoins(c.target, coins());
      seen.insert(shown());
    }
    EXPECT_EQ(seen, c.outcomes);
  }
}

TEST_F(DistributeCoinsTest, TheSameSeedChoosesTheSameCoins) {
  makeCoins({{5, 1}, {5, 2}, {10, 3}});
  qkcrt::srand(42);
  distributeCoins(10, coins());
  std::vector<bool> first;
  for (const auto& coin : coins_) first.push_back(coin->isActive());
  makeCoins({{5, 1}, {5, 2}, {10, 3}});
  qkcrt::srand(42);
  distributeCoins(10, coins());
  // The index is streamed so a failure names the coin.
  for (size_t i = 0; i < coins_.size(); ++i) EXPECT_EQ(coins_[i]->isActive(), first[i]) << i;
}

}  // namespace
