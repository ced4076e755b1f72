// Turns its node by an angle (degrees, clockwise) from where it started.
#pragma once

#include "module/framework/actions/cc_action_interval.h"

namespace scene2d {

class CCRotateBy : public CCActionInterval {
 public:
  CCRotateBy() = default;

  // The same angle about both rotations.
  static CCRotateBy* create(float duration, float angle);
  static CCRotateBy* createXY(float duration, float angleX, float angleY);
  bool initWithDuration(float duration, float angleX, float angleY);

  CCObject* duplicate() const override;
  void startWithTarget(CCObject* target) override;
  void update(float progress) override;
  // The opposite angles.
  CCFiniteTimeAction* reverse() const override;

 private:
  friend struct CCRotateByTestAccess;
  float angleX_ = 0.0f;
  float startX_ = 0.0f;
  float angleY_ = 0.0f;
  float startY_ = 0.0f;
};

}  // namespace scene2d
