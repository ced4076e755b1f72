// What tests read of Credits beyond its public face.
#pragma once

#include "module/game/screens/menus/credits.h"

struct CreditsTestAccess {
  static const RunResult& result(const Credits& self) { return self.result_; }
  static const std::string& fileName(const Credits& self) { return self.fileName_; }
  static RunContainer* roll(const Credits& self) { return self.roll_; }
};
