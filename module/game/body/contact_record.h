// A meeting of one of a body's edges with something: a level runner it hit
// (a platform hit) or another body it touched. Handed by value to the
// body's contact slot and, for platform hits, inside a hit record.
#pragma once

#include "module/game/base/point3d.h"
#include "module/game/body/model_edge.h"

class Model;
class QuadRunner;

struct ContactRecord {
  // A copy of the edge that was crossed.
  ModelEdge edge;
  // Where it was crossed.
  Point3D point;
  // The platform that was hit; null for a contact between bodies.
  QuadRunner* runner = nullptr;
  // The other body of a contact; for a platform hit, the model itself.
  Model* other = nullptr;
};
