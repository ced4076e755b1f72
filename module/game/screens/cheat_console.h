// Stand-in of the hidden developer console until it is built: it records
// the touches the main menu feeds it.
#pragma once

#include <cstdint>
#include <vector>

class CheatConsole {
 public:
  // The number of touches of one touch-began event.
  static void feedTouchCount(int32_t count);
  // A single touch ended.
  static void resetFirstSequence();

  // ---- stand-in only ----
  static std::vector<int32_t>& fedCounts();
  static int& resets();
};
