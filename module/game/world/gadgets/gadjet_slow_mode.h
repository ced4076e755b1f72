// Slow motion: the game's time factor goes to 10 for three seconds of
// frames, then back to 1 by itself.
#pragma once

#include "module/game/world/gadgets/gadjet.h"

class RunScene;

class Gadjet_SlowMode : public Gadjet {
 public:
  // Of the current gameplay scene; no name.
  Gadjet_SlowMode();

  // While active: past durationSeconds * 60 frames it deactivates; the
  // counter grows after that check, so it ends at 1.
  void update() override;
  // Not while slow motion is on, nor once the player's run has ended.
  bool canUse() override;
  void activate() override;
  void deactivate() override;

  RunScene* scene;
  int32_t frameCounter = 0;
  int32_t durationSeconds = 3;
};
