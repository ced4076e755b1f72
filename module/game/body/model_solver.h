// The physics of one body: position-Verlet integration under gravity, then
// one pass that pulls every edge and muscle back to its rest length. While
// the body is animated by moves the solver is inactive and only cloth
// nodes swing; a ragdoll's solver is active and moves every node that is
// not fixed.
#pragma once

#include <cstdint>

#include "module/game/body/model_object.h"

class ModelEdge;
class ModelNode;
struct Point3D;

// Points per frame squared, shared by every body and the thrown particles;
// each solver's init stores it.
extern double gravity;

class ModelSolver {
 public:
  // One constraint pass, gravity 0.4, inactive; the body's node and
  // constraint lists.
  void init(ModelObject* body);

  // integrate, relax, then, only while active, the DetectorH, DetectorV,
  // "Camera" and COM nodes re-seated on the pivot.
  void step();
  void activate() { active_ = true; }
  void deactivate() { active_ = false; }
  bool isActive() const { return active_; }

  // Every node that is not fixed (inactive: every cloth node) one step
  // under gravity / time factor, the factor read now.
  void integrate();
  void relax();
  // Both corrected ends from the current positions, then written. While
  // inactive an edge without a cloth end is left alone; ends that
  // coincide are not corrected this step.
  void solveConstraint(ModelEdge& edge, bool active);
  // Only into an ordinary point mass ("Node") that is not fixed, and only
  // while active or into a cloth node; the previous position stays.
  static void writeEnd(ModelNode& node, const Point3D& corrected, bool active);

 private:
  int32_t iterations_ = 1;
  ModelObject* body_ = nullptr;
  bool active_ = false;
  const NodeList* nodes_ = nullptr;
  const EdgeList* constraints_ = nullptr;
};
