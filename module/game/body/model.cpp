#include "module/game/body/model.h"

#include "module/game/body/model_impulse.h"
#include "module/game/body/model_object.h"
#include "module/game/body/model_solver.h"

Model::~Model() {
  if (body_) body_->dispose();
  delete solver_;
  delete impulse_;
}

void Model::activate() {
  if (solver_) solver_->activate();
}

void Model::applyImpulse(ModelHit hit) {
  if (impulse_) impulse_->apply(hit);
}
