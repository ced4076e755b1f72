/*
 * Handles a body's contacts each frame. Against a level runner the owner first gets the chance to
 * take it, and otherwise the collision nodes are pushed back out of the quad; against a level
 * object each of the owner's collision edges is tested for a crossing with the object's edges, and
 * each crossing strikes the object. The node and edge lists are held as pointers to the body's own
 * lists. Only a human owner that is also a DetectorPairBody gets a detector pair, cleared on
 * restart and told of runners that leave.
 */
#include "module/game/body/model_interaction.h"

#include <string>
#include <utility>

#include "module/game/base/geometry.h"
#include "module/game/body/detector_pair.h"
#include "module/game/body/detector_pair_body.h"
#include "module/game/body/model.h"
#include "module/game/body/model_node.h"
#include "module/game/world/runners/quad_runner.h"
#include "module/game/world/runners/runner_kind.h"

ModelInteraction::ModelInteraction(Model* owner)
    : kind_(owner->kind()),
      owner_(owner),
      body_(owner->body()),
      collisionNodes_(&body_->collisibleNodes()),
      collisionEdges_(&body_->collisibleEdges()) {
  // Any other kind, or a human not derived from DetectorPairBody, keeps a null detector pair,
  // which every detector call below checks for.
  if (kind_ != kModelHuman) return;
  // The detector pair reports to the body.
  if (auto* notified = dynamic_cast<DetectorPairBody*>(owner))
    detectors_ = std::make_unique<DetectorPair>(*notified, body_->horizontalDetector(), body_->verticalDetector());
}

ModelInteraction::~ModelInteraction() = default;

void ModelInteraction::resetForRun() {
  if (detectors_) detectors_->clear();
}

void ModelInteraction::forgetRunner(const std::vector<QuadRunner*>& runners) {
  if (detectors_) detectors_->forget(runners);
}

void ModelInteraction::touchRunner(QuadRunner& runner) { touch(runner, true); }

void ModelInteraction::touchRunnerAsObject(QuadRunner& runner) { touch(runner, false); }

void ModelInteraction::touch(QuadRunner& runner, bool triggers) {
  if (!runner.bounds().intersects(owner_->bounds())) return;
  // touchRunnerAsObject passes false, so for it a trigger falls through to node collision like any
  // quad.
  const bool trigger = triggers && runner.getKind() == kRunnerTrigger;
  // A trigger is an area, not a surface: only a body that enters it has a
  // use for it.
  if (owner_->meetRunner(runner, trigger) || trigger) return;
  collideNodes(runner);
}

void ModelInteraction::collideNodes(QuadRunner& runner) {
  for (ModelNode* node : *collisionNodes_) {
    const std::optional<Segment3D> result = runner.collideSegment(node->previousPosition(), node->position());
    if (!result) continue;
    // At rest where the quad lets it; its previous position at the contact
    // point, so what is left of its velocity runs along the surface.
    const double z = node->position().z;
    const double previousZ = node->previousPosition().z;
    // Only x and y come from the contact segment: its start is the rest point and its end the new
    // previous position, while both z values are kept.
    node->setPositionXYZ(result->start.x, result->start.y, z);
    node->setPreviousXYZ(result->end.x, result->end.y, previousZ);
  }
}

std::optional<EdgeCrossing> ModelInteraction::findCrossingEdge(Model* other, const Segment3D& segment) const {
  if (!other || !other->interaction()) return std::nullopt;
  // Edges are tried in list order and the first crossing is returned; later ones are not tested.
  for (ModelEdge* edge : *other->interaction()->collisionEdges()) {
    const std::optional<Point3D> point = intersectSegments(segment.start, segment.end, edge->firstNode()->position(),
                                                           edge->secondNode()->position());
    if (point) return EdgeCrossing{edge, *point};
  }
  return std::nullopt;
}

void ModelInteraction::touchModel(Model* other) {
  // Only level objects are struck; another human, or the owner itself, gets neither impulse nor
  // contact.
  if (!other || other == owner_ || other->kind() != kModelPrimitive) return;
  const ModelNode* pivot = body_->pivotNode();
  for (ModelEdge* edge : *collisionEdges_) {
    Segment3D segment;
    segment.set(edge->firstNode()->position(), edge->secondNode()->position());
    const std::optional<EdgeCrossing> crossing = findCrossingEdge(other, segment);
    if (!crossing) continue;
    Point3D force;
    // The force is the pivot's displacement over its last step, current position minus previous.
    if (pivot) pivot->position().subtract(force, pivot->previousPosition());
    // One impulse and one contact per crossing edge of the owner, so two owner edges crossing the
    // same object edge strike it twice.
    other->applyImpulse(ModelHit{crossing->edge, crossing->point, force});
    owner_->onContact(ContactRecord{*crossing->edge, crossing->point, nullptr, other});
  }
}

void ModelInteraction::touchPrimitive(Model* primitive) {
  if (primitive && primitive->bounds().intersects(owner_->bounds())) touchModel(primitive);
}
