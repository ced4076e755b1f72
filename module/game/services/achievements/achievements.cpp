#include "module/game/services/achievements/achievements.h"

namespace {

void record(const std::string& call) {
  Achievements::calls().push_back(call);
  if (Achievements::onCall()) Achievements::onCall()(call);
}

}  // namespace

std::vector<std::string>& Achievements::calls() {
  static std::vector<std::string> calls;
  return calls;
}

std::function<void(const std::string&)>& Achievements::onCall() {
  static std::function<void(const std::string&)> watcher;
  return watcher;
}

void Achievements::resetTrickChain() { record("resetTrickChain"); }

void Achievements::onTrick(const std::string& moveName) { record("onTrick " + moveName); }

void Achievements::onCoinsSpent(int32_t amount) { record("onCoinsSpent " + std::to_string(amount)); }

void Achievements::onDistanceChanged(int32_t oldDistance, int32_t newDistance) {
  record("onDistanceChanged " + std::to_string(oldDistance) + " " + std::to_string(newDistance));
}

void Achievements::onItemBought(std::string group) { record("onItemBought " + group); }

void Achievements::onLocationUnlocked(std::string locationName) { record("onLocationUnlocked " + locationName); }

void Achievements::unlockFriendship() { record("unlockFriendship"); }

void Achievements::onDeath() { record("onDeath"); }

void Achievements::onGlassBroken(int32_t count) { record("onGlassBroken " + std::to_string(count)); }
