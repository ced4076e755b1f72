/*
 * Ties a gadget to the current scene's player body. canUse clears any pending move and refuses,
 * activate starts a pending move if there is one, deactivate clears it, and bind rereads the
 * player body from the stored scene.
 */
#include "module/game/world/gadgets/gadjet_reaction.h"

#include "module/game/body/human/model_human.h"
#include "module/game/body/moves/move_transition.h"
#include "module/game/world/run/run_scene.h"

Gadjet_Reaction::Gadjet_Reaction()
    : Gadjet("", kGadgetDoubleJump), human(RunScene::current ? RunScene::current->playerBody() : nullptr),
      scene(RunScene::current) {}

bool Gadjet_Reaction::canUse() {
  pendingMove = nullptr;
  return false;
}

void Gadjet_Reaction::activate() {
  active = true;
  if (human && pendingMove)
    human->startMove(pendingMove->targetMove(), pendingMove->reverse(), pendingMove->firstFrame());
}

void Gadjet_Reaction::deactivate() {
  active = false;
  pendingMove = nullptr;
}

void Gadjet_Reaction::bind() { human = scene ? scene->playerBody() : nullptr; }
