// What tests read of the moves library's transition registry beyond its face.
#pragma once

#include <cstddef>

#include "module/game/body/moves/move_registry.h"

struct MoveTransitionRegistryTestAccess {
  // The shared registry's transition of that id (its index); null past the end.
  static MoveTransition* at(size_t index) {
    const MoveTransitionRegistry& registry = MoveTransitionRegistry::shared();
    return index < registry.size() ? registry.transitions_[index].get() : nullptr;
  }
};
