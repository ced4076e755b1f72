// What tests read of ModelPrimitive beyond its public face.
#pragma once

#include "module/game/body/model_primitive.h"

struct ModelPrimitiveTestAccess {
  static int32_t lifeCountdown(const ModelPrimitive& self) { return self.lifeCountdown_; }
  static bool isPlaced(const ModelPrimitive& self) { return self.placed_; }
  static bool isInitialised(const ModelPrimitive& self) { return self.initialised_; }
};
