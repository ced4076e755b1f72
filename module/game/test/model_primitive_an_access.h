// What tests read of ModelPrimitiveAN beyond its public face.
#pragma once

#include "module/game/body/moves/model_primitive_an.h"

struct ModelPrimitiveANTestAccess {
  static const PlayRecord* pendingRequest(const ModelPrimitiveAN& self) { return self.pending_.get(); }
};
