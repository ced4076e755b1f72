// An ease along half a sine wave.
// Starts and ends slowly: -(cos(π t) - 1) / 2.
#pragma once

#include "module/framework/actions/cc_action_ease.h"

namespace scene2d {

class CCEaseSineInOut : public CCActionEase {
 public:
  CCEaseSineInOut() = default;

  // Null for a null action.
  static CCEaseSineInOut* create(CCActionInterval* action);

  CCObject* duplicate() const override;
  void update(float progress) override;
  // A CCEaseSineInOut over the inner action reversed; null when it has none.
  CCFiniteTimeAction* reverse() const override;
};

}  // namespace scene2d
