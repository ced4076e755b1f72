// How a body meets the level and other bodies each frame: trigger areas
// entered, detector contacts, nodes held out of solid quads, platform hits
// that may kill a runner, strikes on level objects (with an impulse on the
// object) and, between humans, the pursuers' taser.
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
class ModelHuman;
class QuadRunner;
class TaserEffect;
struct Segment3D;

// Where one of another body's edges crosses a segment.
struct EdgeCrossing {
  ModelEdge* edge;
  Point3D point;
};

class ModelInteraction {
 public:
  // The owner's kind, body and collision lists; a human also gets the
  // detector pair on its body's two detectors and the taser.
  explicit ModelInteraction(Model* owner);
  ~ModelInteraction();
  ModelInteraction(const ModelInteraction&) = delete;
  ModelInteraction& operator=(const ModelInteraction&) = delete;

  // A restart: both detectors standing on nothing, the taser cleared.
  void resetForRun();
  // Runners that left the body's area leave the detectors' lists.
  void forgetRunner(const std::vector<QuadRunner*>& runners);
  // A human meets a level runner whose rectangle meets its bounds: a
  // trigger goes to its dispatcher; a platform is probed and its edges
  // tested while the body plays moves, or holds the nodes of a ragdoll.
  void touchRunner(QuadRunner& runner);
  // The same for a level object's contact pass, triggers aside.
  void touchRunnerAsObject(QuadRunner& runner);
  // Each collision node that moved into the quad is put back where the
  // quad lets it rest.
  void collideNodes(QuadRunner& runner);
  // The first collision edge that crosses the quad's outline is a hit on
  // the human (slot 7); one per runner and frame.
  void collideEdges(QuadRunner& runner);
  // A human's edges against a level object's: each crossing pushes the
  // object by the pivot's last move and is a contact for the human.
  void touchModel(Model* other);
  // A level object whose bounds meet the owner's.
  void touchPrimitive(Model* primitive);
  // The taser between this human and another (null: only the paralysis
  // sprites follow their nodes).
  void checkTaser(Model* other);
  // The first of the other body's collision edges that crosses the
  // segment, with the crossing point.
  std::optional<EdgeCrossing> findCrossingEdge(Model* other, const Segment3D& segment) const;

  int32_t kind() const { return kind_; }
  Model* owner() const { return owner_; }
  ModelObject* body() const { return body_; }
  const NodeList* collisionNodes() const { return collisionNodes_; }
  const EdgeList* collisionEdges() const { return collisionEdges_; }
  // Null for a level object.
  DetectorPair* detectors() const { return detectors_.get(); }
  TaserEffect* taser() const { return taser_.get(); }

 private:
  void touch(QuadRunner& runner, bool triggers);

  int32_t kind_;
  Model* owner_;
  ModelObject* body_;
  const NodeList* collisionNodes_;
  const EdgeList* collisionEdges_;
  // The owner as a human body; null for any other.
  ModelHuman* human_;
  std::unique_ptr<DetectorPair> detectors_;
  std::unique_ptr<TaserEffect> taser_;
};
