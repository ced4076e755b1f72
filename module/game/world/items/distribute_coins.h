// Which coins a run shows: group by group, in a random order, one coin a
// group per pass, until the shown values add up to the track's coin target
// or no coin still off fits into what remains.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class CoinRunner;

// The coins by group id, and the ids in order of first appearance.
struct CoinGrouping {
  std::map<int32_t, std::vector<CoinRunner*>> groups;
  std::vector<int32_t> ids;

  explicit CoinGrouping(const std::vector<CoinRunner*>& coins);
};

// Shows coins worth `target` at most (every coin when the target exceeds
// their sum; none for a target of 0 or less). The coins were reset before,
// so all are off. Draws on the C library's rand.
void distributeCoins(int32_t target, const std::vector<CoinRunner*>& coins);
