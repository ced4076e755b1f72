// What the camera does to one track layer: scales the layer's node by the
// zoom as its parallax factor sees it (factor 1 takes the camera's zoom,
// factor 0 keeps scale 1), easing zoom changes in and out over 30 frames,
// and places the node so that the camera's point, seen through the
// factor, is in the middle of the window.
#pragma once

#include <cstdint>

namespace scene2d {
class CCNode;
}

class LayerCameraLink {
 public:
  // Every field 0, not easing, no node.
  void clear();
  // Half the window, the node and factor; scale 1 and 30 frames of easing.
  void init(scene2d::CCNode* layerNode, float factor);
  // The layer's scale for the zoom, to 1/10: at once, or eased from the
  // scale it was going to. A factor that gives no scale for the zoom
  // (its divisor is 0) keeps the scale it had.
  void setZoom(float zoom, bool immediate);
  // The scale `frame` frames into the easing: a quadratic ease in and out
  // from startScale to targetScale.
  float easedScale() const;
  // One frame of the camera at (x, y): the easing steps, then the node's
  // position follows from its scale.
  void follow(float x, float y);

  float factor() const { return factor_; }
  int32_t frame() const { return frame_; }
  float duration() const { return duration_; }
  scene2d::CCNode* layerNode() const { return layerNode_; }

 private:
  friend struct LayerCameraLinkTestAccess;
  float factor_ = 0.0f;
  float targetScale_ = 0.0f;
  float startScale_ = 0.0f;
  bool easing_ = false;
  int32_t frame_ = 0;
  float duration_ = 0.0f;
  scene2d::CCNode* layerNode_ = nullptr;
  float halfWidth_ = 0.0f;
  float halfHeight_ = 0.0f;
};
