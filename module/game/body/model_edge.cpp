/*
 * Distance constraint between two nodes. The constructor snapshots both ends and caches the
 * inverse of their mass sum. solve then scales a point about the ends' mass-weighted centre so
 * that the edge would reach its rest length.
 */
#include "module/game/body/model_edge.h"

#include "module/game/base/geometry.h"
#include "module/game/body/model_node.h"

ModelEdge::ModelEdge(ModelNode* first, ModelNode* second) : first_(first), second_(second) {
  positions_.init(first->position(), second->position());
  previousPositions_.init(first->previousPosition(), second->previousPosition());
  const double massSum = first->mass() + second->mass();
  // A zero mass sum stores 0, which solve reads as the sign to turn about the plain midpoint
  // instead.
  inverseMass_ = massSum != 0.0 ? 1.0 / massSum : 0.0;
}

// Going through the constructor retakes the snapshots and the inverse mass from the nodes as they
// are now, and leaves collisible at its default false.
std::unique_ptr<ModelEdge> ModelEdge::clone() const {
  auto copy = std::make_unique<ModelEdge>(first_, second_);
  copy->name_ = name_;
  copy->type_ = type_;
  copy->width_ = width_;
  copy->colour_ = colour_;
  copy->restLength_ = restLength_;
  copy->startFraction_ = startFraction_;
  copy->endFraction_ = endFraction_;
  return copy;
}

double ModelEdge::currentLength() const { return distance3D(first_->position(), second_->position()); }

Point3D ModelEdge::midpoint() const {
  Point3D middle;
  return ::midpoint(middle, first_->position(), second_->position());
}

Point3D ModelEdge::solve(const Point3D& point) const {
  const Point3D& p0 = first_->position();
  const Point3D& p1 = second_->position();
  const double length = distance3D(p0, p1);
  // Coinciding ends would divide by zero below, so the point is answered unchanged.
  if (length == 0.0) return point;
  Point3D centre;
  if (inverseMass_ != 0.0) {
    const double m0 = first_->mass();
    const double m1 = second_->mass();
    centre.set((p0.x * m0 + p1.x * m1) * inverseMass_, (p0.y * m0 + p1.y * m1) * inverseMass_,
               (p0.z * m0 + p1.z * m1) * inverseMass_);
  } else {
    ::midpoint(centre, p0, p1);
  }
  // Example: rest length 2, ends at x 0 and 4 with mass 1 each, so the centre is 2 and the factor
  // is 0.5. The point x=4 then goes to 2 + 2 × 0.5 = 3.
  const double factor = restLength_ / length;
  return Point3D{centre.x + (point.x - centre.x) * factor, centre.y + (point.y - centre.y) * factor,
                 centre.z + (point.z - centre.z) * factor};
}
