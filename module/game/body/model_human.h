// The body of the runner and of the pursuers. Only what the game settings
// and the skin name of it is declared so far; the body model builds it out.
#pragma once

#include <string>

#include "module/game/body/model.h"

class ModelHuman : public Model {
 public:
  // A copy of the Name of the body's participant.
  std::string descriptorName() const;

  // The body takes part in the run; its skin shows only then.
  bool isInPlay() const { return inPlay_; }
  void setInPlay(bool inPlay) { inPlay_ = inPlay; }
  bool isSkinShown() const override { return inPlay_; }

 private:
  bool inPlay_ = false;
};
