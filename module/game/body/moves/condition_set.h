// The conditions of one move transition that test one contact: "H" the
// horizontal detector's, "V" the vertical detector's, "C" the event's own.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "module/game/body/moves/move_condition.h"

class BodyContact;

class ConditionSet {
 public:
  // The children of the transition element whose Type is `name`, in
  // document order; each child's element name is its metric.
  ConditionSet(std::string name, const pugi::xml_node& transition);

  const std::string& name() const { return name_; }
  const std::vector<MoveCondition>& conditions() const { return conditions_; }
  // An empty set holds; any other needs the contact and every condition.
  bool evaluate(const BodyContact* contact, int32_t direction, const Point3D& velocity) const;

 private:
  std::string name_;
  std::vector<MoveCondition> conditions_;
};
