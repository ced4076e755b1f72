// The action manager runs every action of every target. It keeps one entry
// per target (which it retains while the entry exists) in the order the
// targets came, steps their running actions once per frame, stops and drops
// finished ones, and copes with actions and targets being removed while it
// is stepping them.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_object.h"

namespace scene2d {

class CCAction;
struct ccActionTargetEntry;

class CCActionManager : public CCObject {
 public:
  CCActionManager() = default;
  // Every entry goes, in table order, as removeAllActionsFromTarget does.
  ~CCActionManager() override;

  // Appends the action to the target's entry and starts it on the target
  // at once. `paused` applies to a target that has no entry yet.
  void addAction(CCAction* action, CCObject* target, bool paused);
  void removeAllActionsFromTarget(CCObject* target);
  void removeAction(CCAction* action);
  // The first action of the target with the tag that was started on it.
  void removeActionByTag(int32_t tag, CCObject* target);
  CCAction* getActionByTag(int32_t tag, CCObject* target) const;
  void pauseTarget(CCObject* target);
  void resumeTarget(CCObject* target);

  // Slot 3: one step of every running action of every target that is not
  // paused.
  void update(float dt) override;

 private:
  ccActionTargetEntry* entryOf(CCObject* target) const;
  void removeActionAtIndex(uint32_t index, ccActionTargetEntry* entry);
  void deleteEntry(ccActionTargetEntry* entry);

  ccActionTargetEntry* targets_ = nullptr;
  ccActionTargetEntry* currentTarget_ = nullptr;
  bool currentTargetSalvaged_ = false;
};

}  // namespace scene2d
