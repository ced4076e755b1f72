// A star for points collected: points at least pointsTotal less the allowed
// shortfall (Mistakes, 0 when absent).
#pragma once

#include "module/game/services/conditions/star_condition.h"

class StarConditionPoints : public StarCondition {
 public:
  explicit StarConditionPoints(const pugi::xml_node& element);
  bool check(const RunResult& result) const override;
  void satisfy(RunResult& result) const override;

 private:
  int32_t mistakes_;
};
