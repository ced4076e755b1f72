#include "module/game/services/achievements/achievements.h"

std::vector<std::string>& Achievements::calls() {
  static std::vector<std::string> recorded;
  return recorded;
}

void Achievements::resetTrickChain() { calls().push_back("resetTrickChain"); }

void Achievements::onTrick(const std::string& moveName) { calls().push_back("onTrick " + moveName); }

void Achievements::onDeath() { calls().push_back("onDeath"); }

void Achievements::onGlassBroken(int32_t count) { calls().push_back("onGlassBroken " + std::to_string(count)); }
