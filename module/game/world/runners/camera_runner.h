// A point of the track read from a Camera element: a spawn point of its
// own kind (9); the first one gives the camera its start.
#pragma once

#include "module/game/world/runners/spawn_runner.h"

class CameraRunner : public SpawnRunner {
 public:
  explicit CameraRunner(const pugi::xml_node& element);
};
