#include "module/game/body/moves/human_move_owner.h"

#include "module/game/body/model.h"

// Finds a model's human move owner by kind, then by dynamic cast.
HumanMoveOwner* humanMoveOwnerOf(Model* model) {
  if (!model || model->kind() != kModelHuman) return nullptr;
  return dynamic_cast<HumanMoveOwner*>(model);
}
