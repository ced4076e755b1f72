// A star for reaching the finish.
#pragma once

#include "module/game/services/conditions/star_condition.h"

class StarConditionCompleted : public StarCondition {
 public:
  // Needs nothing from the element, and takes one only so the factory builds every kind the same
  // way.
  explicit StarConditionCompleted(const pugi::xml_node& element) {}
  bool check(const RunResult& result) const override;
  void satisfy(RunResult& result) const override;
};
