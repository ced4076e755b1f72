/*
 * Rebuilds a detector's segments each frame from its node: the current probe becomes the previous
 * one, a new probe is laid at node ± delta in the z=0 plane, and its ends are projected onto the
 * previous probe's line to form the sweep. segments() hands all three to the platforms, with an
 * axis taken from the name.
 */
#include "module/game/body/detector.h"

#include "module/game/base/geometry.h"
#include "module/game/body/model_node.h"

Detector::Detector(ModelNode* node, std::string name) : node_(node), name_(std::move(name)) {
  const Point3D& at = node_->position();
  probe_.init(at, at);
  previousProbe_.init(at, at);
  sweep_.init(at, at);
}

void Detector::rebuild() {
  const Point3D& at = node_->position();
  Point3D a{at.x, at.y, 0.0};
  a.subtractInPlace(delta_);
  Point3D b;
  at.add(b, delta_);
  b.z = 0.0;

  // The old probe must be saved before it is overwritten on the next line.
  previousProbe_.set(probe_.start, probe_.end);
  probe_.set(a, b);

  const Point3D& from = previousProbe_.start;
  const Point3D& to = previousProbe_.end;
  Point3D forward;
  to.subtract(forward, from);
  Point3D backward;
  from.subtract(backward, to);
  Point3D first;
  Point3D second;
  // The start is projected using the direction from the previous start, the end using the reverse
  // direction from the previous end.
  projectOnLine(first, probe_.start, from, forward);
  projectOnLine(second, probe_.end, to, backward);
  sweep_.set(first, second);
}

ProbeSegments Detector::segments() const {
  // Any name other than "vertical" or "horizontal" gets no axis.
  const ProbeAxis axis = name_ == "vertical" ? ProbeAxis::kVertical
                         : name_ == "horizontal" ? ProbeAxis::kHorizontal
                                                 : ProbeAxis::kNone;
  return ProbeSegments{probe_, previousProbe_, sweep_, axis};
}

void Detector::setDelta(double value) {
  if (name_ == "horizontal")
    delta_.setXRounded(value);
  else if (name_ == "vertical")
    delta_.setYRounded(value);
}

const Point3D& Detector::nodePosition() const { return node_->position(); }

void Detector::moveBy(const Point3D& displacement) {
  Point3D moved;
  node_->position().add(moved, displacement);
  node_->setPosition(moved);
  node_->stop();
}
