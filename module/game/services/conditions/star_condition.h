// A rule that rates a finished run: the run earns one star for each
// condition of its track that it meets. Read from the catalogue's Stars
// elements and owned by the track.
#pragma once

#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <vector>

#include "module/game/services/conditions/run_result.h"

class StarCondition {
 public:
  virtual bool check(const RunResult& result) const = 0;
  // Changes the result just enough that check holds.
  virtual void satisfy(RunResult& result) const = 0;
  virtual ~StarCondition() = default;
};

// The star condition of one child of a Stars element, by its element name
// (Completed, Bonuses, Tricks, Points, Time; exact case); none for others.
std::unique_ptr<StarCondition> createStarCondition(const pugi::xml_node& element);

// How many of the conditions the run meets. Each counts on its own: a run
// may meet a later condition and miss an earlier one.
int32_t countStarsEarned(const std::vector<std::unique_ptr<StarCondition>>& conditions, const RunResult& result);

// a − b as a plain 32-bit subtraction: extreme values wrap around instead
// of overflowing, as the conditions' comparisons expect.
inline int32_t wrappingSubtract(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
