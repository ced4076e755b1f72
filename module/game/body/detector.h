// A contact probe of a body: a short segment through its "DetectorH" node
// ("horizontal", across x) or its "DetectorV" node ("vertical", across y),
// rebuilt every frame. The body's detector pair tests it against the
// platforms to learn when it starts or stops touching one.
#pragma once

#include <string>

#include "module/game/base/point3d.h"
#include "module/game/base/segment3d.h"
#include "module/game/stage/probe_segments.h"

class ModelNode;

class Detector {
 public:
  // Zero delta; all three segments at the node's position.
  Detector(ModelNode* node, std::string name);

  // This frame's probe, node -/+ delta in the play plane; last frame's is
  // kept, and each end of this one is projected onto the line of last
  // frame's probe through the matching end (the sweep).
  void rebuild();

  // The half-extent a move gives the probe: x on the horizontal probe, y on
  // the vertical one, rounded to 1e-7; a probe of another name keeps its.
  void setDelta(double value);
  bool isVertical() const { return name_ == "vertical"; }
  std::string directionName() const { return name_; }
  // Set from the SafeH / SafeV flag of the last transition taken: a hit by
  // the platform this probe stands on is then absorbed.
  void setSafe(bool safe) { safe_ = safe; }
  const Point3D& nodePosition() const;
  // Moves the node by the displacement without giving it velocity.
  void moveBy(const Point3D& displacement);

  ModelNode* node() const { return node_; }
  const std::string& name() const { return name_; }
  const Point3D& delta() const { return delta_; }
  bool isSafe() const { return safe_; }
  // This frame's probe, last frame's and the sweep, as the platforms read
  // them.
  ProbeSegments segments() const;

 private:
  ModelNode* node_;
  std::string name_;
  // Half-extent: x for the horizontal probe, y for the vertical one.
  Point3D delta_;
  bool safe_ = false;
  Segment3D probe_;
  Segment3D previousProbe_;
  Segment3D sweep_;
};
