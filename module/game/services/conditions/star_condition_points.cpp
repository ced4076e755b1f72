/*
 * Points star: met when points reach pointsTotal less Mistakes; satisfy writes exactly that
 * threshold, so Mistakes 50 of 1000 needs 950.
 */
#include "module/game/services/conditions/star_condition_points.h"

#include "module/game/base/xml_attributes.h"

StarConditionPoints::StarConditionPoints(const pugi::xml_node& element)
    : mistakes_(readInt(element.attribute("Mistakes"))) {}

bool StarConditionPoints::check(const RunResult& result) const {
  return result.points >= wrappingSubtract(result.pointsTotal, mistakes_);
}

void StarConditionPoints::satisfy(RunResult& result) const {
  result.points = wrappingSubtract(result.pointsTotal, mistakes_);
}
