// Moves its node by an offset. Moves made by others meanwhile are kept:
// each step adds what they moved to its own starting point.
#pragma once

#include "module/framework/actions/cc_action_interval.h"
#include "module/framework/base/cc_point.h"

namespace scene2d {

class CCMoveBy : public CCActionInterval {
 public:
  CCMoveBy() = default;

  static CCMoveBy* create(float duration, const CCPoint& offset);
  bool initWithDuration(float duration, const CCPoint& offset);

  CCObject* duplicate() const override;
  void startWithTarget(CCObject* target) override;
  void update(float progress) override;
  // A move by the opposite offset.
  CCFiniteTimeAction* reverse() const override;

  const CCPoint& getOffset() const { return offset_; }

 protected:
  void setOffset(const CCPoint& offset) { offset_ = offset; }

 private:
  CCPoint offset_;
  CCPoint start_;
  CCPoint previous_;
};

}  // namespace scene2d
