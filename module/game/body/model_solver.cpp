/*
 * Advances one body by a frame. init binds the solver to the body's node and constraint lists.
 * Each step integrates the nodes under gravity, then relaxes every edge whose two ends are
 * present, and then, only while active, re-seats four auxiliary nodes on the pivot. While the
 * solver is inactive, both phases touch only cloth nodes.
 */
#include "module/game/body/model_solver.h"

#include "module/game/body/camera_target.h"
#include "module/game/body/model_edge.h"
#include "module/game/body/model_node.h"
#include "module/game/stage/game_settings.h"

// Every solver shares this value, and each init resets it to 0.4.
double gravity = 0.4;

void ModelSolver::init(ModelObject* body) {
  iterations_ = 1;
  gravity = 0.4;
  active_ = false;
  body_ = body;
  nodes_ = &body->nodes();
  constraints_ = &body->constraints();
}

void ModelSolver::step() {
  integrate();
  relax();
  if (!active_) return;
  body_->reseatOnPivot(body_->detectorNodeH());
  body_->reseatOnPivot(body_->detectorNodeV());
  body_->reseatOnPivot(body_->cameraTarget()->node());
  body_->reseatOnPivot(body_->comNode());
}

void ModelSolver::integrate() {
  // The time factor is read on every call, so a change takes effect from the next step; at factor
  // 1 a node starting from rest falls 0.4, then 1.2 in total.
  const double g = gravity / double(GameSettings::instance()->timeFactor);
  for (ModelNode* node : *nodes_) {
    if (node->isFixed()) continue;
    if (!active_ && !node->isCloth()) continue;
    node->step(g);
  }
}

void ModelSolver::relax() {
  for (int32_t pass = 0; pass < iterations_; ++pass)
    for (ModelEdge* edge : *constraints_)
      if (edge->firstNode() && edge->secondNode()) solveConstraint(*edge, active_);
}

void ModelSolver::solveConstraint(ModelEdge& edge, bool active) {
  ModelNode& first = *edge.firstNode();
  ModelNode& second = *edge.secondNode();
  if (!active && !first.isCloth() && !second.isCloth()) return;
  if (edge.currentLength() == 0.0) return;
  const Point3D firstCorrected = edge.solve(first.position());
  const Point3D secondCorrected = edge.solve(second.position());
  writeEnd(first, firstCorrected, active);
  writeEnd(second, secondCorrected, active);
}

void ModelSolver::writeEnd(ModelNode& node, const Point3D& corrected, bool active) {
  if (!node.isNode() || node.isFixed()) return;
  if (active || node.isCloth()) node.setPosition(corrected);
}
