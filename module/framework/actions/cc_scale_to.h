// Scales its node to a scale from the one it had at the start.
#pragma once

#include "module/framework/actions/cc_action_interval.h"

namespace scene2d {

class CCScaleTo : public CCActionInterval {
 public:
  CCScaleTo() = default;

  // The same end scale on both axes.
  static CCScaleTo* create(float duration, float scale);
  bool initWithDuration(float duration, float scaleX, float scaleY);

  CCObject* duplicate() const override;
  void startWithTarget(CCObject* target) override;
  void update(float progress) override;

 private:
  friend struct CCScaleToTestAccess;
  float startX_ = 0.0f;
  float startY_ = 0.0f;
  float endX_ = 0.0f;
  float endY_ = 0.0f;
  float deltaX_ = 0.0f;
  float deltaY_ = 0.0f;
};

}  // namespace scene2d
