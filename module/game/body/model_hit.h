// A hit on one edge of a body, handed by value to the body's impulse
// object: where it struck and how hard (x and y of the force are used).
#pragma once

#include "module/game/base/point3d.h"

class ModelEdge;

struct ModelHit {
  ModelEdge* edge = nullptr;
  Point3D point;
  Point3D force;
};
