/*
 * Implements the point mass's setters and its position-Verlet step. Position lives in
 * points_.start and the previous position in points_.end, so their difference is the velocity. The
 * rounded setters all route through setRounded, while stop and the exact setter write the segment
 * directly.
 */
#include "module/game/body/model_node.h"

ModelNode::ModelNode(const Point3D& point, std::unique_ptr<MacroNodeData> macro) : macro_(std::move(macro)) {
  points_.init(point, point);
}

namespace {

void setRounded(Point3D& point, double x, double y, double z) {
  point.setXRounded(x);
  point.setYRounded(y);
  point.setZRounded(z);
}

}  // namespace

void ModelNode::setPositionXYZ(double x, double y, double z) { setRounded(points_.start, x, y, z); }
void ModelNode::setPosition(const Point3D& point) { setRounded(points_.start, point.x, point.y, point.z); }
void ModelNode::setPositionFromPoint(const Point3F& point) { setRounded(points_.start, point.x, point.y, point.z); }
void ModelNode::setPreviousXYZ(double x, double y, double z) { setRounded(points_.end, x, y, z); }
void ModelNode::setPreviousPosition(const Point3D& point) { setRounded(points_.end, point.x, point.y, point.z); }
void ModelNode::setPositionXYZExact(double x, double y, double z) { points_.start.set(x, y, z); }
void ModelNode::stop() { points_.end = points_.start; }

void ModelNode::assign(const ModelNode& other) {
  if (&other == this) return;
  points_ = other.points_;
  name_ = other.name_;
  index_ = other.index_;
  fixed_ = other.fixed_;
  kind_ = other.kind_;
  cloth_ = other.cloth_;
  mass_ = other.mass_;
  attenuation_ = other.attenuation_;
  type_ = other.type_;
  // Deep-copies the macro data, so the two nodes never share one MacroNodeData; a source without
  // macro data leaves this node without it too.
  macro_ = other.macro_ ? std::make_unique<MacroNodeData>(*other.macro_) : nullptr;
  collisible_ = other.collisible_;
  contact_ = other.contact_;
}

void ModelNode::step(double g) {
  Point3D velocity;
  // Velocity is position minus previous position. For example, position (20, 30) and previous (10,
  // 30) give (10, 0). A cloth node with attenuation 0.1 scales that to (9, 0), giving next (29,
  // 30), and g 0.4 makes it (29, 30.4).
  points_.start.subtract(velocity, points_.end);
  if (cloth_) velocity.scale(1.0 - attenuation_);
  Point3D next;
  points_.start.add(next, velocity);
  next.y += g;
  // The old position becomes the previous one before the new one is written, so the next step sees
  // this step's displacement; setPosition rounds the result.
  points_.end = points_.start;
  setPosition(next);
}
