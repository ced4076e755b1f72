/*
 * Bonus-item star: met when bonusesTaken reaches bonusesTotal less Mistakes, and satisfy writes
 * exactly that threshold.
 */
#include "module/game/services/conditions/star_condition_bonuses.h"

#include "module/game/base/xml_attributes.h"

StarConditionBonuses::StarConditionBonuses(const pugi::xml_node& element)
    : mistakes_(readInt(element.attribute("Mistakes"))) {}

bool StarConditionBonuses::check(const RunResult& result) const {
  // Mistakes 2 with 10 bonuses gives a threshold of 8: taking 8 passes, taking 7 fails.
  return result.bonusesTaken >= wrappingSubtract(result.bonusesTotal, mistakes_);
}

void StarConditionBonuses::satisfy(RunResult& result) const {
  result.bonusesTaken = wrappingSubtract(result.bonusesTotal, mistakes_);
}
