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
  static void onCoinsSpent(int32_t amount);
  static void onDistanceChanged(int32_t oldDistance, int32_t newDistance);
  static void onItemBought(std::string group);
  static void onLocationUnlocked(std::string locationName);

  // ---- stand-in only ----
  static std::vector<std::string>& calls();
  static std::function<void(const std::string&)>& onCall();
};
