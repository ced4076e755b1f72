#include "module/game/services/conditions/star_condition_time.h"

#include "module/game/base/xml_attributes.h"

StarConditionTime::StarConditionTime(const pugi::xml_node& element) : max_(readInt(element.attribute("Max"))) {}

bool StarConditionTime::check(const RunResult& result) const { return result.timeMs <= max_; }

void StarConditionTime::satisfy(RunResult& result) const { result.timeMs = wrappingSubtract(max_, 100); }
