// A star for finishing within a time: timeMs at most Max milliseconds (0
// when absent, which only a run of no time meets).
#pragma once

#include "module/game/services/conditions/star_condition.h"

class StarConditionTime : public StarCondition {
 public:
  explicit StarConditionTime(const pugi::xml_node& element);
  bool check(const RunResult& result) const override;
  // A tenth of a second inside the limit.
  void satisfy(RunResult& result) const override;

 private:
  int32_t max_;
};
