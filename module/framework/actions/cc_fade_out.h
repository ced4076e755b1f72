// Lowers its node's opacity from 255 to 0; nodes without a colour part
// are left alone.
#pragma once

#include "module/framework/actions/cc_action_interval.h"

namespace scene2d {

class CCFadeOut : public CCActionInterval {
 public:
  CCFadeOut() = default;

  static CCFadeOut* create(float duration);

  CCObject* duplicate() const override;
  void update(float progress) override;
  // A fade in of the same duration.
  CCFiniteTimeAction* reverse() const override;
};

}  // namespace scene2d
