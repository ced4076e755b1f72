// Waits its duration and does nothing: padding in sequences and spawns.
#pragma once

#include "module/framework/actions/cc_action_interval.h"

namespace scene2d {

class CCDelayTime : public CCActionInterval {
 public:
  CCDelayTime() = default;

  static CCDelayTime* create(float duration);

  CCObject* duplicate() const override;
  void update(float progress) override;
  // The same wait.
  CCFiniteTimeAction* reverse() const override;
};

}  // namespace scene2d
