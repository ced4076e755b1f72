// One registration with the touch dispatcher: a delegate and its priority
// (lower values are served first).
#pragma once

#include <cstdint>

#include "module/framework/base/cc_object.h"

namespace scene2d {

class CCTouchDelegate;

class CCTouchHandler : public CCObject {
 public:
  CCTouchHandler() = default;
  // Releases the delegate.
  ~CCTouchHandler() override;

  // Slot 4: keeps the delegate (retained when it is an object). True.
  virtual bool initWithDelegate(CCTouchDelegate* delegate, int32_t priority);

  CCTouchDelegate* getDelegate() const { return delegate_; }
  int32_t getPriority() const { return priority_; }

 private:
  CCTouchDelegate* delegate_ = nullptr;
  int32_t priority_ = 0;
  int32_t enabledSelectors_ = 0;
};

}  // namespace scene2d
