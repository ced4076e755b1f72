// Stand-in of the achievement tracker until it is built: its hooks only
// record that they were called ("onCoinsSpent 150", in order), and a test
// may watch each call as it happens.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Achievements {
 public:
  // A body's move controller was made: the clean-run trick chain starts over.
  static void resetTrickChain();
  // The player's body started the move.
  static void onTrick(const std::string& moveName);
  // The player stayed near another body long enough.
  static void unlockFriendship();
  static void onCoinsSpent(int32_t amount);
  static void onDistanceChanged(int32_t oldDistance, int32_t newDistance);
  static void onItemBought(std::string group);
  static void onLocationUnlocked(std::string locationName);
  // One more death of the player's body, whatever ended the run.
  static void onDeath();
  // `count`: the broken glass of this run so far.
  static void onGlassBroken(int32_t count);

  // ---- stand-in only ----
  static std::vector<std::string>& calls();
  static std::function<void(const std::string&)>& onCall();
};
