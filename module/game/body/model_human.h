// The body of the runner and of the pursuers. Only what the game settings
// name of it is declared so far; the body model builds it out.
#pragma once

#include <string>

class ModelHuman {
 public:
  // A copy of the Name of the body's participant.
  std::string descriptorName() const;
};
