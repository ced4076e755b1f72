// Raises its node's opacity from 0 to 255; nodes without a colour part
// are left alone.
#pragma once

#include "module/framework/actions/cc_action_interval.h"

namespace scene2d {

class CCFadeIn : public CCActionInterval {
 public:
  CCFadeIn() = default;

  static CCFadeIn* create(float duration);

  CCObject* duplicate() const override;
  void update(float progress) override;
  // A fade out of the same duration.
  CCFiniteTimeAction* reverse() const override;
};

}  // namespace scene2d
