// What the game camera follows: a node, which the holder may own (a fixed
// point the camera builds) or not (a body's "Camera" node). A target
// without a node stands at the origin.
#pragma once

#include "module/game/base/point3d.h"

class ModelNode;

class CameraTarget {
 public:
  CameraTarget() = default;
  // Releases the node when owned.
  ~CameraTarget() { release(); }
  CameraTarget(const CameraTarget&) = delete;
  CameraTarget& operator=(const CameraTarget&) = delete;

  // Both fields; the node, when there is one, becomes a camera target
  // (kind 8).
  void init(ModelNode* node, bool owned);
  // The node's position or previous position; the zero point without one.
  Point3D getPosition() const;
  Point3D getPreviousPosition() const;
  // Destroys the node when owned; the target then holds none.
  void release();

  ModelNode* node() const { return node_; }

 private:
  friend struct CameraTargetTestAccess;
  ModelNode* node_ = nullptr;
  bool owned_ = false;
};
