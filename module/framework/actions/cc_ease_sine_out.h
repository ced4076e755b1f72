// An ease along a quarter sine wave.
// Starts at full speed and ends slowly: sin(t π/2).
#pragma once

#include "module/framework/actions/cc_action_ease.h"

namespace scene2d {

class CCEaseSineOut : public CCActionEase {
 public:
  CCEaseSineOut() = default;

  // Null for a null action.
  static CCEaseSineOut* create(CCActionInterval* action);

  CCObject* duplicate() const override;
  void update(float progress) override;
  // A CCEaseSineIn over the inner action reversed; null when it has none.
  CCFiniteTimeAction* reverse() const override;
};

}  // namespace scene2d
