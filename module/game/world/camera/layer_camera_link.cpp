/*
 * Scales and places one layer node so it follows the camera. setZoom turns the camera zoom into
 * this layer's scale through its parallax factor, either at once or as a 30-frame ease. follow()
 * advances that ease one frame per call, then places the node from the camera point. The window
 * half-sizes are read only in init.
 */
#include "module/game/world/camera/layer_camera_link.h"

#include "module/framework/director/cc_director.h"
#include "module/framework/nodes/cc_node.h"
#include "module/game/base/rounding.h"

namespace {

constexpr float kEasingFrames = 30.0f;

}  // namespace

// Resets every field, including frame and easing, so a reused link starts idle.
void LayerCameraLink::clear() { *this = LayerCameraLink(); }

void LayerCameraLink::init(scene2d::CCNode* layerNode, float factor) {
  const scene2d::CCSize window = scene2d::CCDirector::shared()->getWinSize();
  halfWidth_ = window.width * 0.5f;
  halfHeight_ = window.height * 0.5f;
  layerNode_ = layerNode;
  factor_ = factor;
  targetScale_ = startScale_ = 1.0f;
  duration_ = kEasingFrames;
  if (layerNode_) layerNode_->setScale(1.0f);
}

void LayerCameraLink::setZoom(float zoom, bool immediate) {
  const float divisor = (1.0f / zoom - 1.0f) * factor_ + 1.0f;
  // Returning here keeps the current scale, target and any running ease untouched.
  if (divisor == 0.0f) return;
  frame_ = 0;
  const float scale = roundToFraction(1.0f / divisor, 10.0f);
  if (immediate) {
    startScale_ = targetScale_ = scale;
    if (layerNode_) layerNode_->setScale(easedScale());
  } else {
    startScale_ = targetScale_;
    targetScale_ = scale;
    easing_ = true;
  }
}

float LayerCameraLink::easedScale() const {
  const float t = float(frame_);
  const float d = duration_;
  const float q = 2.0f * t / d;
  const float a = q * q;
  // An in-out curve: f = q² in the first half and 8t/d − q² − 2 after, running from 0 to 2; the
  // 0.5 maps that to the full change.
  const float f = t < d / 2.0f ? a : 8.0f * t / d - a - 2.0f;
  return startScale_ + f * (targetScale_ - startScale_) * 0.5f;
}

void LayerCameraLink::follow(float x, float y) {
  if (!layerNode_) return;
  if (easing_) {
    ++frame_;
    layerNode_->setScale(easedScale());
    // Ends once frame reaches the duration, where easedScale equals the target exactly.
    if (duration_ <= float(frame_)) easing_ = false;
  }
  const float scale = layerNode_->getScale();
  layerNode_->setPosition(
      scene2d::CCPoint(halfWidth_ - x * scale * factor_, factor_ * y * scale - halfHeight_ * scale));
}
