#include "module/game/services/achievements/achievements.h"

std::vector<std::string>& Achievements::calls() {
  static std::vector<std::string> recorded;
  return recorded;
}

void Achievements::resetTrickChain() { calls().push_back("resetTrickChain"); }

void Achievements::unlockFriendship() { calls().push_back("unlockFriendship"); }

void Achievements::onTrick(const std::string& moveName) { calls().push_back("onTrick " + moveName); }
