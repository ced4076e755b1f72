// A clipped view that scrolls a stack of layers vertically by dragging,
// flinging and the mouse wheel, each layer at its own speed factor, with
// bounds, a bounce back and an optional thumb on a track. It takes
// touches as a targeted handler that does not swallow them, so the
// buttons under it still work; a drag past the threshold cancels their
// press.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "module/framework/base/cc_point.h"
#include "module/framework/base/cc_rect.h"
#include "module/framework/nodes/cc_layer.h"

namespace scene2d {
class CCSprite;
class CCTouch;
}  // namespace scene2d

struct ScrollerLayer {
  scene2d::CCNode* node = nullptr;
  float factor = 1;
};

class VerticalScroller : public scene2d::CCLayer {
 public:
  VerticalScroller(std::vector<ScrollerLayer> layers, float minimum, float maximum);

  void update(float dt) override;
  void renderTree() override;
  // With clipping on: the scroller's own box in the window.
  bool treeScissor(int32_t box[4]) override;
  void registerWithTouchDispatcher() override;
  bool touchBegan(scene2d::CCTouch* touch, scene2d::CCEvent* event) override;
  void touchMoved(scene2d::CCTouch* touch, scene2d::CCEvent* event) override;
  void touchEnded(scene2d::CCTouch* touch, scene2d::CCEvent* event) override;
  void touchCancelled(scene2d::CCTouch* touch, scene2d::CCEvent* event) override;

  // A non-zero size clips to (0, 0, width, height); zero turns it off.
  void setViewSize(float width, float height);
  void setupIndicators(const std::string& thumbFrame, const std::string& trackFrame, float x);
  // Turns thumb and track upright.
  void rotateIndicators();
  void setIndicatorsVisible(bool visible);
  // Touch and keypad together.
  void setInputEnabled(bool enabled);
  scene2d::CCNode* getLayer(int i) const { return layers_[size_t(i)].node; }
  // Every layer by factor * dy; with `clamp` kept within the bounds.
  void moveLayers(float dy, bool clamp);
  // A glide by dy; `fast` hides the scroller until it ends.
  void scrollBy(float dy, bool fast);
  void onScrollFinished();
  void sampleVelocity(float dt);
  void updateIndicator();

 protected:
  friend struct VerticalScrollerTestAccess;

  // The touch's screen point with y corrected for the scales.
  scene2d::CCPoint corrected(const scene2d::CCTouch* touch) const;
  // The upper bound's extra room: the margin when the plates overfill
  // the view, else minus it.
  float extra() const;
  float viewHeight() const;
  void cancelTouchForOthers(scene2d::CCTouch* touch);
  void glideAll(float duration, float dy);
  void bounceTo(float end);

  std::vector<ScrollerLayer> layers_;
  float minimum_, maximum_, margin_ = 0;
  float glideDuration_ = 0.5f;
  float dragThreshold_ = 20;
  bool inputDisabled_ = false;
  bool cancellingForOthers_ = false;
  int32_t dragState_ = 0;
  scene2d::CCTouch* activeTouch_ = nullptr;
  bool startedInside_ = false;
  scene2d::CCPoint start_, current_, previous_, touchPoint_, end_;
  std::array<int32_t, 6> samples_{};
  size_t sampleIndex_ = 0;
  scene2d::CCPoint lastSampled_;
  bool clipping_ = false;
  scene2d::CCRect view_;
  scene2d::CCSprite* thumb_ = nullptr;
  scene2d::CCSprite* track_ = nullptr;
  float thumbX_ = 0, thumbMinY_ = 0;
  bool thumbDrag_ = false;
  int32_t plateCount_ = 0;
  float plateHeight_ = 0;
};
