// The camera of a run: a lone point mass that follows a target node with
// inertia. Each frame it keeps its own motion, takes over the target's
// last motion and closes 15 % of the remaining gap, changing its velocity
// by at most cameraStepLimit and never moving more than 50 units in one
// frame. Its position and zoom go every frame to one link per track layer,
// which scales and places the layer's node by the layer's parallax factor.
//
// The camera in use is the last one made or activated; the triggers and
// the run's end reach it through current(), the bodies' moves through
// CameraView::current().
#pragma once

#include <memory>
#include <vector>

#include "module/game/body/camera_view.h"
#include "module/game/body/model_node.h"

class CameraTarget;
class LayerCameraLink;

namespace scene2d {
class CCNode;
}

// The longest correction the camera makes per frame; zoom triggers change
// it, and leaving one restores the default.
extern float cameraStepLimit;
constexpr float defaultCameraStepLimit = 2.0f;

class GameCamera final : public CameraView {
 public:
  // At the origin, zoom 1, no target, not following; the current camera.
  GameCamera();
  // Frees an owned target and the links; no longer current.
  ~GameCamera();
  GameCamera(const GameCamera&) = delete;
  GameCamera& operator=(const GameCamera&) = delete;

  // The camera last made or activated; null when there is none.
  static GameCamera* current();

  // No attenuation; the current camera; following.
  void activate();
  // A link that places the layer node by its parallax factor.
  void addLayer(scene2d::CCNode* node, float factor);
  // One link per layer, in order, with the layer's node and factor.
  template <class Layers>
  void addLayers(const Layers& layers) {
    for (const auto* layer : layers) addLayer(layer->node(), layer->factor());
  }
  void clearLayers();
  // An owned old target is freed first. None: the camera heads for the
  // origin.
  void setTarget(CameraTarget* target, bool owned);
  // Stands at the point without motion, following a fixed point there.
  void setPosition(const Point3D& point);
  // Follows the fixed point where the target would be 20 frames on at its
  // last frame's speed.
  void detachTarget();
  // At the origin at rest, following nothing; the layers follow.
  void reset();
  // The follow step; nothing unless following.
  void update();
  // Clamped to [0.1, 1.3] and handed to every layer; a zoom equal to the
  // current one changes nothing.
  void setZoom(float zoom, bool immediate);
  // Every layer follows the camera's point (narrowed to float); then the
  // scene hears where the camera is.
  void pushToLayers();

  float zoom() const override { return zoom_; }
  // What it follows; null for none.
  CameraTarget* target() const override { return target_; }
  const ModelNode& node() const { return node_; }
  // The camera point itself, for tools that place it with a motion.
  ModelNode& node() { return node_; }

 private:
  friend struct GameCameraTestAccess;
  std::vector<std::unique_ptr<LayerCameraLink>> layerLinks_;
  float zoom_ = 1.0f;
  ModelNode node_;
  CameraTarget* target_ = nullptr;
  bool ownsTarget_ = false;
  bool following_ = false;
};
