// What tests read and reset of CheatConsole beyond its public face.
#pragma once

#include "module/game/screens/menus/cheat_console.h"

struct CheatConsoleTestAccess {
  // The index of the next expected step.
  static int16_t position(const CheatConsole& self) { return self.position_; }
  // Back to the state of a new process.
  static void reset() {
    delete CheatConsole::instance_;
    CheatConsole::instance_ = nullptr;
  }
};
