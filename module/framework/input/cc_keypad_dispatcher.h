// The keypad dispatcher: every key the view receives goes to every
// registered delegate, in registration order. Registrations changed from
// inside a dispatch wait until it has finished, and end as they would
// have ended at once. A delegate registered twice gets every key twice.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_object.h"

namespace scene2d {

class CCArray;
class CCKeypadDelegate;
struct ccValueArray;

// The key codes the delegates get as back and menu keys.
constexpr int32_t kCCKeypadBack = 1;
constexpr int32_t kCCKeypadMenu = 2;

class CCKeypadDispatcher : public CCObject {
 public:
  CCKeypadDispatcher();
  ~CCKeypadDispatcher() override;

  // Nothing for null.
  void addDelegate(CCKeypadDelegate* delegate);
  void removeDelegate(CCKeypadDelegate* delegate);
  // The first handler of the delegate goes.
  void forceRemoveDelegate(CCKeypadDelegate* delegate);
  // Code 1 to keyBackClicked, 2 to keyMenuClicked, any other to keyDown.
  bool dispatchKey(int32_t code);

 private:
  friend struct CCKeypadDispatcherTestAccess;
  CCArray* handlers_;
  bool locked_ = false;
  bool toAdd_ = false;
  bool toRemove_ = false;
  ccValueArray* delegatesToAdd_;
  ccValueArray* delegatesToRemove_;
};

}  // namespace scene2d
