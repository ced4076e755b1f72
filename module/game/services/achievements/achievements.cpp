#include "module/game/services/achievements/achievements.h"

Achievements* Achievements::instance() {
  static Achievements* tracker = new Achievements;
  return tracker;
}

void Achievements::onDeath() { calls.push_back("onDeath"); }

void Achievements::onGlassBroken(int32_t count) { calls.push_back("onGlassBroken " + std::to_string(count)); }
