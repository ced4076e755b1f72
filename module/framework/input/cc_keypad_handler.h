// One registration with the keypad dispatcher.
#pragma once

#include "module/framework/base/cc_object.h"

namespace scene2d {

class CCKeypadDelegate;

class CCKeypadHandler : public CCObject {
 public:
  CCKeypadHandler() = default;
  // Releases the delegate.
  ~CCKeypadHandler() override;

  // A new autoreleased handler.
  static CCKeypadHandler* create(CCKeypadDelegate* delegate);
  // Slot 4: keeps the delegate (retained when it is an object). True.
  virtual bool initWithDelegate(CCKeypadDelegate* delegate);

  CCKeypadDelegate* getDelegate() const { return delegate_; }

 private:
  CCKeypadDelegate* delegate_ = nullptr;
};

}  // namespace scene2d
