// Calls a member function of an object (retained while the action lives)
// at one instant.
#pragma once

#include <cstdint>

#include "module/framework/actions/cc_action_instant.h"

namespace scene2d {

// A member function of the selector target taking no argument.
using ccCallFuncSelector = void (CCObject::*)();

template <class Target>
constexpr ccCallFuncSelector ccCallFuncSel(void (Target::*selector)()) {
  return static_cast<ccCallFuncSelector>(selector);
}

class CCCallFunc : public CCActionInstant {
 public:
  CCCallFunc() = default;
  // Releases the selector target.
  ~CCCallFunc() override;

  static CCCallFunc* create(CCObject* target, ccCallFuncSelector selector);
  template <class Target>
  static CCCallFunc* create(Target* target, void (Target::*selector)()) {
    return create(target, ccCallFuncSel(selector));
  }

  CCObject* duplicate() const override;
  // execute.
  void update(float progress) override;
  // Slot 9: holds the selector target. True.
  virtual bool initWithTarget(CCObject* target);
  // Slot 10: the selector on its target, when both are set.
  virtual void execute();

  ccCallFuncSelector getSelector() const { return selector_; }

 private:
  friend struct CCCallFuncTestAccess;
  CCObject* selectorTarget_ = nullptr;
  int32_t scriptHandler_ = 0;
  ccCallFuncSelector selector_ = nullptr;
};

}  // namespace scene2d
