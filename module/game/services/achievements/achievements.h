// Stand-in of the achievement tracker until the achievements are built: it
// only records the calls the run makes on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Achievements {
 public:
  // Made on first use, never destroyed.
  static Achievements* instance();

  // One more death of the player's body, whatever ended the run.
  void onDeath();
  // `count`: the broken glass of this run so far.
  void onGlassBroken(int32_t count);

  // ---- stand-in only ----
  // Each call as "operation argument", in order.
  std::vector<std::string> calls;
};
