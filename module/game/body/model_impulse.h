// Turns a hit on one edge of a body into a change of velocity of the
// edge's two nodes: every collisible node first loses half its velocity,
// then each end is shifted by its share of the force (the share of the
// end farther from the hit point is smaller), divided by its mass and by
// the square root of the time factor. The shift acts as a velocity from
// the next step on.
#pragma once

#include "module/game/body/model_hit.h"
#include "module/game/body/model_object.h"

class Model;

class ModelImpulse {
 public:
  // The model's body and its collisible nodes.
  explicit ModelImpulse(Model* model);

  void halveVelocities();
  // A fixed end is never moved, nor an end of mass 0; a hit on an edge
  // whose ends coincide is shared equally.
  void apply(const ModelHit& hit);

 private:
  Model* model_;
  ModelObject* body_;
  const NodeList* collisibleNodes_;
};
