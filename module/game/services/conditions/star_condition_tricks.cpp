#include "module/game/services/conditions/star_condition_tricks.h"

#include "module/game/base/xml_attributes.h"

StarConditionTricks::StarConditionTricks(const pugi::xml_node& element)
    : mistakes_(readInt(element.attribute("Mistakes"))) {}

bool StarConditionTricks::check(const RunResult& result) const {
  return result.tricksDone >= wrappingSubtract(result.tricksTotal, mistakes_);
}

void StarConditionTricks::satisfy(RunResult& result) const {
  result.tricksDone = wrappingSubtract(result.tricksTotal, mistakes_);
}
