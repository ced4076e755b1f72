// A star for bonus items taken: bonusesTaken at least bonusesTotal less the allowed
// shortfall (Mistakes, 0 when absent).
#pragma once

#include "module/game/services/conditions/star_condition.h"

class StarConditionBonuses : public StarCondition {
 public:
  explicit StarConditionBonuses(const pugi::xml_node& element);
  bool check(const RunResult& result) const override;
  void satisfy(RunResult& result) const override;

 private:
  int32_t mistakes_;
};
