// How a body meets the level and other bodies: which of its nodes and
// edges take part in contacts and, for a human, the detector pair that
// tells the move controller when its probes come on or off a platform.
#pragma once

#include <cstdint>
#include <memory>

#include "module/game/body/model_object.h"

class DetectorPair;
class Model;

class ModelInteraction {
 public:
  // The owner's kind, body and collision lists; a human (one that takes
  // detector notices) also gets the detector pair on its body's two
  // detectors.
  explicit ModelInteraction(Model* owner);
  ~ModelInteraction();
  ModelInteraction(const ModelInteraction&) = delete;
  ModelInteraction& operator=(const ModelInteraction&) = delete;

  int32_t kind() const { return kind_; }
  Model* owner() const { return owner_; }
  ModelObject* body() const { return body_; }
  // The nodes tested against solid quads.
  const NodeList* collisionNodes() const { return collisionNodes_; }
  // The edges tested against platforms and other bodies.
  const EdgeList* collisionEdges() const { return collisionEdges_; }
  // Null for a level object.
  DetectorPair* detectors() const { return detectors_.get(); }

 private:
  int32_t kind_;
  Model* owner_;
  ModelObject* body_;
  const NodeList* collisionNodes_;
  const EdgeList* collisionEdges_;
  std::unique_ptr<DetectorPair> detectors_;
};
