// A star for tricks done: tricksDone at least tricksTotal less the allowed
// shortfall (Mistakes, 0 when absent).
#pragma once

#include "module/game/services/conditions/star_condition.h"

class StarConditionTricks : public StarCondition {
 public:
  explicit StarConditionTricks(const pugi::xml_node& element);
  bool check(const RunResult& result) const override;
  void satisfy(RunResult& result) const override;

 private:
  int32_t mistakes_;
};
