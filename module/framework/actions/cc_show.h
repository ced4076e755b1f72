// Makes its node visible; the reverse of a hide.
#pragma once

#include "module/framework/actions/cc_action_instant.h"

namespace scene2d {

class CCShow : public CCActionInstant {
 public:
  CCShow() = default;

  static CCShow* create();

  CCObject* duplicate() const override;
  void update(float progress) override;
  // A hide.
  CCFiniteTimeAction* reverse() const override;
};

}  // namespace scene2d
