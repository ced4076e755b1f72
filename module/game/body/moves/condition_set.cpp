/*
 * Builds, from one transition element, the conditions whose Type equals the set's name, then tests
 * a contact against them in order and stops at the first one that fails.
 */
#include "module/game/body/moves/condition_set.h"

#include <utility>

#include "module/game/base/unset_value.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/base/xml_elements.h"

ConditionSet::ConditionSet(std::string name, const pugi::xml_node& transition) : name_(std::move(name)) {
  for (const pugi::xml_node& child : elementChildren(transition)) {
    if (name_ != readText(child.attribute("Type"))) continue;
    Point3D range;
    // A missing Min or Max becomes kUnsetValue; the range is carried in x and y of a Point3D, with
    // z left at 0.
    range.set(readDouble(child.attribute("Min"), kUnsetValue), readDouble(child.attribute("Max"), kUnsetValue), 0.0);
    conditions_.emplace_back(child.name(), name_, int16_t(readInt(child.attribute("SubType"))), range,
                             int16_t(readInt(child.attribute("Corner"), -1)));
  }
}

bool ConditionSet::evaluate(const BodyContact* contact, int32_t direction, const Point3D& velocity) const {
  if (conditions_.empty()) return true;
  if (!contact) return false;
  for (const MoveCondition& condition : conditions_)
    if (!condition.evaluate(*contact, direction, velocity)) return false;
  return true;
}
