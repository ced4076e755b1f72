// A gadget that plays a prepared move on the player's body. Nothing
// prepares one, and its use test always refuses, so in play it never
// activates.
#pragma once

#include "module/game/world/gadgets/gadjet.h"

class ModelHuman;
class MoveTransition;
class RunScene;

class Gadjet_Reaction : public Gadjet {
 public:
  // Of the current gameplay scene, with its player body; no name.
  Gadjet_Reaction();

  // Forgets the prepared move and refuses.
  bool canUse() override;
  // Starts the prepared move's target at its first frame and flag.
  void activate() override;
  void deactivate() override;
  void bind() override;

  ModelHuman* human;
  RunScene* scene;
  // Not owned.
  MoveTransition* pendingMove = nullptr;
};
