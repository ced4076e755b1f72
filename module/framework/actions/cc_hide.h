// Hides its node.
#pragma once

#include "module/framework/actions/cc_action_instant.h"

namespace scene2d {

class CCHide : public CCActionInstant {
 public:
  CCHide() = default;

  static CCHide* create();

  CCObject* duplicate() const override;
  void update(float progress) override;
  // A show.
  CCFiniteTimeAction* reverse() const override;
};

}  // namespace scene2d
