// How a body meets the level and other bodies each frame: detector
// contacts, nodes held out of solid quads and strikes on level objects
// (with an impulse on the object). What only a human does on meeting a
// runner (entering triggers, platform hits that may kill it) is the body's
// own, through Model::meetRunner.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "module/game/base/point3d.h"
#include "module/game/body/model_edge.h"
#include "module/game/body/model_object.h"

class DetectorPair;
class Model;
class QuadRunner;
struct Segment3D;

// Where one of another body's edges crosses a segment.
struct EdgeCrossing {
  ModelEdge* edge;
  Point3D point;
};

class ModelInteraction {
 public:
  // The owner's kind, body and collision lists; a human also gets the
  // detector pair on its body's two detectors.
  explicit ModelInteraction(Model* owner);
  ~ModelInteraction();
  ModelInteraction(const ModelInteraction&) = delete;
  ModelInteraction& operator=(const ModelInteraction&) = delete;

  // A restart: both detectors standing on nothing.
  void resetForRun();
  // Runners that left the body's area leave the detectors' lists.
  void forgetRunner(const std::vector<QuadRunner*>& runners);
  // The body meets a level runner whose rectangle meets its bounds: the
  // body takes it when it will (a human enters a trigger, or probes a
  // platform while it plays moves); otherwise a trigger is passed by and
  // any other quad holds the body's nodes out.
  void touchRunner(QuadRunner& runner);
  // The same for a level object's contact pass, where a trigger is a quad
  // like any other.
  void touchRunnerAsObject(QuadRunner& runner);
  // Each collision node that moved into the quad is put back where the
  // quad lets it rest.
  void collideNodes(QuadRunner& runner);
  // A human's edges against a level object's: each crossing pushes the
  // object by the pivot's last move and is a contact for the human.
  void touchModel(Model* other);
  // A level object whose bounds meet the owner's.
  void touchPrimitive(Model* primitive);
  // The first of the other body's collision edges that crosses the
  // segment, with the crossing point.
  std::optional<EdgeCrossing> findCrossingEdge(Model* other, const Segment3D& segment) const;

  int32_t kind() const { return kind_; }
  Model* owner() const { return owner_; }
  ModelObject* body() const { return body_; }
  const EdgeList* collisionEdges() const { return collisionEdges_; }
  // Null for a level object.
  DetectorPair* detectors() const { return detectors_.get(); }

 private:
  friend struct ModelInteractionTestAccess;
  void touch(QuadRunner& runner, bool triggers);

  int32_t kind_;
  Model* owner_;
  ModelObject* body_;
  const NodeList* collisionNodes_;
  const EdgeList* collisionEdges_;
  std::unique_ptr<DetectorPair> detectors_;
};
