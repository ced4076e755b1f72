/*
 * Maps each child of a Stars section to its condition class by element name, and counts how many
 * of a track's conditions a run meets.
 */
#include "module/game/services/conditions/star_condition.h"

#include <cstring>

#include "module/game/services/conditions/star_condition_bonuses.h"
#include "module/game/services/conditions/star_condition_completed.h"
#include "module/game/services/conditions/star_condition_points.h"
#include "module/game/services/conditions/star_condition_time.h"
#include "module/game/services/conditions/star_condition_tricks.h"

namespace {

template <typename Condition>
std::unique_ptr<StarCondition> make(const pugi::xml_node& element) {
  return std::make_unique<Condition>(element);
}

struct Kind {
  const char* element;
  std::unique_ptr<StarCondition> (*create)(const pugi::xml_node&);
};

// The names are distinct, so the first match in this table is the only one.
constexpr Kind kConditionKinds[] = {
    {"Completed", make<StarConditionCompleted>}, {"Bonuses", make<StarConditionBonuses>},
    {"Tricks", make<StarConditionTricks>},       {"Points", make<StarConditionPoints>},
    {"Time", make<StarConditionTime>},
};

}  // namespace

std::unique_ptr<StarCondition> createStarCondition(const pugi::xml_node& element) {
  // strcmp is case-sensitive: "time" or "TIME" matches nothing.
  for (const Kind& kind : kConditionKinds)
    if (std::strcmp(element.name(), kind.element) == 0) return kind.create(element);
  // Callers must expect null; TrackData skips it.
  return nullptr;
}

int32_t countStarsEarned(const std::vector<std::unique_ptr<StarCondition>>& conditions, const RunResult& result) {
  int32_t stars = 0;
  // Every condition is checked with no early exit; an empty list gives 0.
  for (const auto& condition : conditions)
    if (condition->check(result)) ++stars;
  return stars;
}
