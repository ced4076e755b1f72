// Changes its node's opacity to a value from the one it had at the start;
// nodes without a colour part are left alone.
#pragma once

#include <cstdint>

#include "module/framework/actions/cc_action_interval.h"

namespace scene2d {

class CCFadeTo : public CCActionInterval {
 public:
  CCFadeTo() = default;

  static CCFadeTo* create(float duration, uint8_t opacity);
  bool initWithDuration(float duration, uint8_t opacity);

  CCObject* duplicate() const override;
  void startWithTarget(CCObject* target) override;
  void update(float progress) override;

 private:
  friend struct CCFadeToTestAccess;
  uint8_t toOpacity_ = 0;
  uint8_t fromOpacity_ = 0;
};

}  // namespace scene2d
