// What tests read of Achievements beyond its public face.
#pragma once

#include "module/game/services/achievements/achievements.h"

struct AchievementsTestAccess {
  // One-shot API names reached, in the order reached; what "ach.sou" holds.
  static const std::vector<std::string>& getActivatedNames(const Achievements& self) { return self.activatedNames; }
  // "Pure" (its value is the run's clean-run flag); null once reached.
  static const AchievementDef* getCleanRunAchievement(const Achievements& self) {
    return self.cleanRunAchievement ? &*self.cleanRunAchievement : nullptr;
  }
};
