/*
 * Completion star: check and satisfy touch only the completed field.
 */
#include "module/game/services/conditions/star_condition_completed.h"

bool StarConditionCompleted::check(const RunResult& result) const { return result.isCompleted(); }

void StarConditionCompleted::satisfy(RunResult& result) const { result.completed = 1; }
