// What tests read of ModelInteraction beyond its public face.
#pragma once

#include "module/game/body/model_interaction.h"

struct ModelInteractionTestAccess {
  static const NodeList* collisionNodes(const ModelInteraction& self) { return self.collisionNodes_; }
};
