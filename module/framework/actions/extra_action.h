// An action of no duration that does nothing: what a sequence or a spawn
// of one action pairs it with.
#pragma once

#include "module/framework/actions/cc_finite_time_action.h"

namespace scene2d {

class ExtraAction : public CCFiniteTimeAction {
 public:
  ExtraAction() = default;

  static ExtraAction* create();

  CCObject* duplicate() const override;
  void update(float progress) override;
  bool isDone() const override;
  void step(float dt) override;
  // A new one.
  CCFiniteTimeAction* reverse() const override;
};

}  // namespace scene2d
