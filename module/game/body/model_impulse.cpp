/*
 * Applies a hit to an edge by moving its two end nodes, after halving the velocity of every
 * collisible node by moving each previous position halfway toward the current one. The push writes
 * only current positions, so the gap it opens to the unchanged previous position is what carries
 * on as velocity.
 */
#include "module/game/body/model_impulse.h"

#include <cmath>

#include "module/game/base/geometry.h"
#include "module/game/body/model.h"
#include "module/game/body/model_edge.h"
#include "module/game/body/model_node.h"
#include "module/game/stage/game_settings.h"

ModelImpulse::ModelImpulse(Model* model)
    : model_(model), body_(model->body()), collisibleNodes_(&body_->collisibleNodes()) {}

void ModelImpulse::halveVelocities() {
  for (ModelNode* node : *collisibleNodes_) {
    const Point3D& previous = node->previousPosition();
    const Point3D& position = node->position();
    // Halving the gap halves the implied velocity: previous -2 and position 0 give a new previous
    // of -1.
    node->setPreviousXYZ(0.5 * previous.x + 0.5 * position.x, 0.5 * previous.y + 0.5 * position.y,
                         0.5 * previous.z + 0.5 * position.z);
  }
}

namespace {

// Shifts the node from `from` by its share of the force; z becomes 0.
void push(ModelNode& node, const Point3D& from, const Point3D& force, double share, double root) {
  // A mass of 0 is skipped before the division by it.
  if (node.isFixed() || node.mass() == 0.0) return;
  const double mass = node.mass();
  node.setPositionXYZ(from.x + force.x * share / root / mass, from.y + force.y * share / root / mass, 0.0);
}

}  // namespace

void ModelImpulse::apply(const ModelHit& hit) {
  halveVelocities();
  ModelNode& a = *hit.edge->firstNode();
  ModelNode& b = *hit.edge->secondNode();
  if (a.isFixed() && b.isFixed()) return;
  Point3D p0 = a.position();
  Point3D p1 = b.position();
  Point3D at = hit.point;
  // Shares and new positions are taken in the z = 0 plane, so both ends land with z 0.
  p0.z = p1.z = at.z = 0.0;
  const double span = distance3D(p0, p1);
  // t is the hit's fraction of the way from the first node, and the first node takes 1 - t: a hit
  // 25 along a 100-long edge gives t = 0.25, so it takes 0.75 of the force.
  const double t = span != 0.0 ? distance3D(p0, at) / span : 0.5;
  // With a time factor of 1 the divisor is 1; the slow mode in the tests divides by the root of
  // 10.
  const double root = std::sqrt(double(GameSettings::instance()->timeFactor));
  push(a, p0, hit.force, 1.0 - t, root);
  push(b, p1, hit.force, t, root);
}
