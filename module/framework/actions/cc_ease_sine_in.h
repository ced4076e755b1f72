// An ease along a quarter sine wave.
// Starts slowly and ends at full speed: 1 - cos(t π/2).
#pragma once

#include "module/framework/actions/cc_action_ease.h"

namespace scene2d {

class CCEaseSineIn : public CCActionEase {
 public:
  CCEaseSineIn() = default;

  // Null for a null action.
  static CCEaseSineIn* create(CCActionInterval* action);

  CCObject* duplicate() const override;
  void update(float progress) override;
  // A CCEaseSineOut over the inner action reversed; null when it has none.
  CCFiniteTimeAction* reverse() const override;
};

}  // namespace scene2d
