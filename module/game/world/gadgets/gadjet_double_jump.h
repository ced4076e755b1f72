// The double jump: a reaction gadget that keeps the bodies it was made
// with across restarts.
#pragma once

#include "module/game/world/gadgets/gadjet_reaction.h"

class Gadjet_DoubleJump : public Gadjet_Reaction {
 public:
  // Binds nothing.
  void bind() override;
};
