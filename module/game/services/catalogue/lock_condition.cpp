/*
 * Maps a Conditions child to its lock by its exact, case-sensitive element name.
 */
#include "module/game/services/catalogue/lock_condition.h"

#include <cstring>

#include "module/game/services/catalogue/lc_star.h"

std::unique_ptr<LockCondition> createLockCondition(const pugi::xml_node& element) {
  if (std::strcmp(element.name(), "Stars") == 0) return std::make_unique<LC_Star>(element);
  return nullptr;
}
