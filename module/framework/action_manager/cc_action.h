// The base of every action: an object that changes its target over time or
// at one instant. The action manager starts it on its target, steps it every
// frame until it is done, then stops and drops it.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_object.h"

namespace scene2d {

// Tag of an action nobody tagged.
constexpr int32_t kCCActionTagInvalid = -1;

class CCNode;

class CCAction : public CCObject {
 public:
  CCAction() = default;

  // Slot 0: a new action with the same tag, not started.
  CCObject* duplicate() const override;
  // Slot 3: progress from 0 to 1.
  void update(float progress) override;
  // Slot 4.
  virtual bool isDone() const;
  // Slot 5: first target and target become `target`.
  virtual void startWithTarget(CCObject* target);
  // Slot 6: the target is cleared; the first target stays.
  virtual void stop();
  // Slot 7: one frame of dt seconds.
  virtual void step(float dt);

  // The object the action was first started on (not retained).
  CCObject* getFirstTarget() const { return firstTarget_; }
  // The object it runs on now, null once stopped (not retained).
  CCObject* getTarget() const { return target_; }
  void setTarget(CCObject* target) { target_ = target; }
  // The target as the node it is: actions run on nodes (CCNode::runAction).
  // Defined with the node (nodes/cc_node.cpp), which stands on the actions'
  // base and their manager.
  CCNode* getTargetNode() const;
  int32_t getTag() const { return tag_; }
  void setTag(int32_t tag) { tag_ = tag; }

 protected:
  // A copy made by duplicate, given this action's tag.
  template <class Action>
  Action* tagged(Action* copy) const {
    copy->setTag(tag_);
    return copy;
  }

 private:
  CCObject* firstTarget_ = nullptr;
  CCObject* target_ = nullptr;
  int32_t tag_ = kCCActionTagInvalid;
};

}  // namespace scene2d
