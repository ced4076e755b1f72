// A transition through a colour: the colour covers the screen over the
// first half of the duration, the scenes swap under it, and it fades away
// over the second half.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_color.h"
#include "module/framework/transitions/cc_transition_scene.h"

namespace scene2d {

// The tag of the colour layer a fade puts over its scenes.
constexpr int32_t kSceneFade = int32_t(0xFADEFADE);

class CCTransitionFade : public CCTransitionScene {
 public:
  CCTransitionFade() = default;

  // Through black, autoreleased; null for no scene.
  static CCTransitionFade* create(float seconds, CCScene* scene);

  // Slot 70: the colour layer (z order 2) starts its fade in, swap, fade
  // out and finish.
  void onEnterScene() override;
  // Slot 72: the colour layer goes, without clean-up.
  void onExitScene() override;
  // Slot 86: through black.
  bool initWithDuration(float seconds, CCScene* scene) override;
  // Slot 88: through the colour.
  virtual bool initWithDurationColor(float seconds, CCScene* scene, const ccColor3B& color);

 private:
  friend struct CCTransitionFadeTestAccess;
  ccColor4B color_ = {0, 0, 0, 0};
};

}  // namespace scene2d
