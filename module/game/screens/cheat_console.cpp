/*
 * Records each touch count fed and counts sequence resets, in function-local statics created on
 * first use.
 */
#include "module/game/screens/cheat_console.h"

void CheatConsole::feedTouchCount(int32_t count) { fedCounts().push_back(count); }
void CheatConsole::resetFirstSequence() { ++resets(); }

std::vector<int32_t>& CheatConsole::fedCounts() {
  static auto* counts = new std::vector<int32_t>;
  return *counts;
}

int& CheatConsole::resets() {
  static int count = 0;
  return count;
}
