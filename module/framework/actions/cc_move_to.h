// Moves its node to a position: a move by the distance from where the
// node is when the action starts.
#pragma once

#include "module/framework/actions/cc_move_by.h"

namespace scene2d {

class CCMoveTo : public CCMoveBy {
 public:
  CCMoveTo() = default;

  static CCMoveTo* create(float duration, const CCPoint& position);
  bool initWithDuration(float duration, const CCPoint& position);

  CCObject* duplicate() const override;
  // The offset becomes the end position less the node's.
  void startWithTarget(CCObject* target) override;

 private:
  friend struct CCMoveToTestAccess;
  CCPoint end_;
};

}  // namespace scene2d
