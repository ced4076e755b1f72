// One named observer of the notification centre: a member function of a
// target. Nothing posts notifications, so observers are only kept.
#pragma once

#include "module/framework/base/cc_object.h"

namespace scene2d {

// A member function of the target taking the notification's object.
using ccNotificationSelector = void (CCObject::*)(CCObject*);

template <class Target>
constexpr ccNotificationSelector ccNotificationSel(void (Target::*selector)(CCObject*)) {
  return static_cast<ccNotificationSelector>(selector);
}

class CCNotificationObserver : public CCObject {
 public:
  // Keeps its own copy of the name; target and object are not retained.
  CCNotificationObserver(CCObject* target, ccNotificationSelector selector, const char* name, CCObject* object);
  ~CCNotificationObserver() override;

  virtual CCObject* getTarget() const;
  virtual ccNotificationSelector getSelector() const;
  virtual const char* getName() const;
  virtual CCObject* getObject() const;

 private:
  CCObject* target_;
  ccNotificationSelector selector_;
  char* name_;
  CCObject* object_;
};

}  // namespace scene2d
