// A spawn point of the track, where bodies are born with their first move.
// Stand-in until the spawn runners are built: the point and the move only.
#pragma once

#include <memory>

#include "module/game/body/moves/move_transition.h"
#include "module/game/world/base/point3d.h"

class SpawnRunner {
 public:
  SpawnRunner(const Point3D& point, std::unique_ptr<MoveTransition> startMove)
      : spawnPoint_(point), startMove_(std::move(startMove)) {}
  const Point3D& spawnPoint() const { return spawnPoint_; }
  // Null when the spawn has no Animation.
  MoveTransition* startMove() const { return startMove_.get(); }

 private:
  Point3D spawnPoint_;
  std::unique_ptr<MoveTransition> startMove_;
};
