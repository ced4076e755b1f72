// What tests read of the moves library's registries beyond their face.
#pragma once

#include <cstddef>

#include "module/game/body/moves/move_registry.h"

// The transition of that id (its index in the registry); null past the end.
MoveTransition* moveTransitionAt(size_t index);
