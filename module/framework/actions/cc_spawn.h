// Two actions at the same time over the longer one's duration; the
// shorter one is followed by a wait, so it holds its end for the rest.
// Longer lists nest to the left.
#pragma once

#include <cstdarg>

#include "module/framework/actions/action_pair.h"
#include "module/framework/actions/cc_action_interval.h"

namespace scene2d {

class CCSpawn : public CCActionInterval {
 public:
  CCSpawn() = default;

  // The actions, ending with null; null when the first is null. One
  // action is paired with an ExtraAction.
  static CCSpawn* create(CCFiniteTimeAction* first, ...) __attribute__((sentinel));
  static CCSpawn* createWithList(CCFiniteTimeAction* first, va_list rest);
  // Null when either is null.
  static CCSpawn* createWithTwo(CCFiniteTimeAction* one, CCFiniteTimeAction* two);
  bool initWithTwo(CCFiniteTimeAction* one, CCFiniteTimeAction* two);

  CCObject* duplicate() const override;
  void startWithTarget(CCObject* target) override;
  void stop() override;
  void update(float progress) override;
  // Both reversed; null when either has no reverse.
  CCFiniteTimeAction* reverse() const override;

 private:
  friend struct CCSpawnTestAccess;

  ActionPair actions_;
};

}  // namespace scene2d
