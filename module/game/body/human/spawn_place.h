// Where a human body is born: a point of the track and the move it starts
// with. The level's spawn points are such places; a body needs no more of
// them.
#pragma once

#include "module/game/base/point3d.h"

class MoveTransition;

class SpawnPlace {
 public:
  virtual const Point3D& spawnPoint() const = 0;
  // Null: the body starts with no move.
  virtual MoveTransition* startMove() const = 0;

 protected:
  ~SpawnPlace() = default;
};
