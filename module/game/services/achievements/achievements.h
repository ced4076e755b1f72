// Decides when the player earns an achievement. Stand-in until the
// achievements are built: its hooks only record what they were told.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Achievements {
 public:
  // A body's move controller was made: the clean-run trick chain starts over.
  static void resetTrickChain();
  // The player's body started the move.
  static void onTrick(const std::string& moveName);
  // One more death of the player's body, whatever ended the run.
  static void onDeath();
  // `count`: the broken glass of this run so far.
  static void onGlassBroken(int32_t count);

  // ---- stand-in only ----
  // Each hook called, as "operation argument", in order.
  static std::vector<std::string>& calls();
};
