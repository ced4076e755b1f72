// Removes its node from its parent, with clean-up, the moment it starts:
// run on its own it acts when it is added, inside a sequence when the
// sequence reaches it.
#pragma once

#include "module/framework/actions/cc_action_instant.h"

namespace scene2d {

class CCRemoveFromParent : public CCActionInstant {
 public:
  CCRemoveFromParent() = default;

  static CCRemoveFromParent* create();

  CCObject* duplicate() const override;
  void startWithTarget(CCObject* target) override;
  // Nothing: the work was done at the start.
  void update(float progress) override;
};

}  // namespace scene2d
