// The base of every simulated body: it owns the body object, its solver
// and its impulse object. Declared here with what the body, its physics
// and its skin use; building it from the description list (init), the
// ragdoll switch, hits, contacts and the frame update come with the rest
// of the model base.
#pragma once

#include <cstdint>

#include "module/game/body/model_hit.h"

class ModelImpulse;
class ModelObject;
class ModelSolver;

// Body kinds.
constexpr int32_t kModelHuman = 1;
constexpr int32_t kModelPrimitive = 2;

class Model {
 public:
  Model() = default;
  // Deletes what it owns.
  virtual ~Model();
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  ModelObject* body() const { return body_; }
  ModelSolver* solver() const { return solver_; }
  ModelImpulse* impulse() const { return impulse_; }
  int32_t kind() const { return kind_; }

  // Slot 1: the body becomes a ragdoll: its solver simulates every node
  // that is not fixed.
  virtual void activate();
  // Slot 2: hands the hit to the impulse object, when there is one.
  virtual void applyImpulse(ModelHit hit);

  // Whether the body's skin is shown now: a level object always shows it;
  // a human only while it is in play.
  virtual bool isSkinShown() const { return true; }

 protected:
  ModelObject* body_ = nullptr;
  ModelSolver* solver_ = nullptr;
  ModelImpulse* impulse_ = nullptr;
  int32_t kind_ = 0;
};
